#pragma once
// Reading job files and writing single outputs safely.
//
// A job file is read only when it is a regular file (a named pipe, a device, a socket
// or a folder is refused, naming it, and nothing waits on it), and only for the size
// it had when it was opened.
//
// An output is written to a temporary file in its own folder and put in place only
// when complete (see output_set.h, which does the same for several outputs at once),
// so a run that fails (a full disk, a killed process) leaves the earlier file as it was.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/output_set.h"
#include "formats/output_sink.h"

namespace polnex {

// The whole file; throws FileError (also for a missing file, a folder, a device, and
// when memory runs out).
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

// The same, but nullopt when no file of the name exists.
std::optional<std::vector<std::uint8_t>> ReadFileIfExists(const std::string& path);

bool FileExists(const std::string& path);

// One output under construction. Write() goes to the temporary file; Commit() makes it
// the file at `path` (keeping the earlier file's permissions, refusing one the user
// made read-only). Without Commit() the destructor removes the temporary file and the
// old file stays.
class AtomicFile final : public OutputSink {
 public:
  explicit AtomicFile(std::string path);  // throws FileError
  ~AtomicFile() override;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void Write(std::string_view bytes) override;  // throws FileError
  void Commit();                                // throws FileError
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::unique_ptr<OutputSet> set_;
  OutputSink* sink_ = nullptr;
};

}  // namespace polnex
