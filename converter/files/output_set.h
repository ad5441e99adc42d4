#pragma once
// The outputs of one run, put in place together or not at all.
//
// Each output is written to a hidden temporary file in the folder of the file it
// replaces (for a symbolic link: of the file the link leads to, which is replaced and
// the link kept; a hard link is not kept). On Linux the temporary file has no name
// until it is complete where the file system allows it; otherwise it is named
// ".polnex-XXXXXXXX.tmp", locked by its writer, removed by the stop signals (see
// interrupt.h), and removed by any later run in that folder once its writer is gone.
//
// Commit() first makes every temporary file complete on disk and does every check
// that can fail (an output the user made read-only, a protected file, a folder) before
// the first output is replaced. While it puts them in place it keeps each replaced
// file under a hidden name; a failure then puts back what was replaced and removes
// what was new. A replaced output keeps the earlier file's permission bits, and its
// owner and group where the system allows it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/output_sink.h"

namespace polnex {

class OutputSet {
 public:
  enum class Placement {
    kReplace,         // replaces an earlier file of the name
    kCreateIfAbsent,  // put in place only if no file of the name exists at that moment
  };

  struct Committed {
    std::vector<std::string> placed;  // paths put in place, in the order added
    std::vector<std::string> kept;    // kCreateIfAbsent paths where a file already was
  };

  OutputSet();
  ~OutputSet();  // without Commit(), removes the temporary files; nothing else changes
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // A new output at `path`; its sink writes the temporary file and throws FileError.
  // Throws FileError when the output cannot be made (a folder of that name, a folder
  // that cannot be written).
  OutputSink& Add(const std::string& path, Placement placement);

  // Gives up an output before the commit: its temporary file goes, nothing else.
  void Drop(const OutputSink& sink);

  // Puts every output in place; throws FileError naming the output that failed, and
  // then every earlier file is as it was.
  Committed Commit();

  // Called with an output's index just before it is put in place, after every check:
  // lets a test make that step fail.
  void BeforePlacingForTest(std::function<void(std::size_t)> hook) {
    before_placing_ = std::move(hook);
  }

  struct Entry;

 private:
  Committed PutAllInPlace();

  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::string> swept_folders_;
  bool committed_ = false;
  std::function<void(std::size_t)> before_placing_;
};

// Removes the temporary and kept-aside files of conversions that are no longer running
// from `folder` ("" is the current folder). A file whose writer still runs is never
// touched.
// The unfinished outputs that earlier versions of the program left (".NAME.tmp-XXXXXX")
// go too, once nobody has them open.
void SweepDeadTemporaryFiles(const std::string& folder);

}  // namespace polnex
