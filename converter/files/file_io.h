#pragma once
// Reading job files and writing outputs safely. An output is written to a temporary
// file in its own folder and renamed over the old file only when complete, so a run
// that fails (a full disk, a killed process) leaves the earlier file as it was.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/output_sink.h"

namespace polnex {

// The whole file; throws FileError (also for a directory or a missing file).
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

bool FileExists(const std::string& path);

// An output file under construction. Write() goes to the temporary file; Commit()
// makes it the file at `path`, with the permissions a newly created file gets. Without
// Commit() the destructor removes the temporary file and the old file stays.
class AtomicFile final : public OutputSink {
 public:
  explicit AtomicFile(std::string path);  // throws FileError
  ~AtomicFile() override;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void Write(std::string_view bytes) override;  // throws FileError
  void Commit();                                // throws FileError
  const std::string& Path() const { return path_; }
  const std::string& TempPath() const { return temp_path_; }

 private:
  void Discard() noexcept;

  std::string path_;
  std::string temp_path_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

}  // namespace polnex
