#pragma once
// The outputs of one run, put in place together or not at all.
//
// Each output is written to a hidden temporary file in the folder of the file it
// replaces (for a symbolic link: of the file the link leads to, which is replaced and
// the link kept; a hard link is not kept). On Linux the temporary file has no name
// until it is complete where the file system allows it; otherwise it is named
// ".polnex-XXXXXXXX.tmp" and held by its writer until it is put in place (locked on
// POSIX, open without shared deletion on Windows), removed by the stop signals (see
// interrupt.h), and removed by any later run in that folder once its writer is gone.
//
// Commit() first makes every temporary file complete on disk and does every check
// that can fail (an output the user made read-only, a protected file, a file open in
// another program, a folder) before the first output is replaced. Sets with outputs of
// one name (a job's) are put in place one after the other, each under the lock of that
// name (".polnex-<16 letters or digits>.lck", there only while held); sets of other
// jobs in the same folder do not wait for each other. While a set is put in place each
// replaced file is kept under a hidden name (".polnex-XXXXXXXX.old"), held by the run; a
// failure then puts back what was replaced and removes what was new. A replaced output
// keeps the earlier file's permission bits, and its owner and group where the system
// allows it. The folder is synced once the set is in place.
//
// The platform's part (creating, holding, renaming, locking) is in platform.h.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/job_folders.h"
#include "formats/output_sink.h"

namespace polnex {

namespace platform {
class NameLock;
}

// While one lives, the outputs named like `path` in its folder (the same name up to its
// first dot, in any case: a job's SR12-A.obs, SR12-A.TRV and SR12-A.pf) are this
// thread's to put in place: another run's set of such outputs waits until it is gone,
// and a set this thread puts in place meanwhile does not wait for it. Throws FileError
// when the lock cannot be made (a folder that cannot be written).
class OutputLock {
 public:
  explicit OutputLock(const std::string& path);
  ~OutputLock();
  OutputLock(const OutputLock&) = delete;
  OutputLock& operator=(const OutputLock&) = delete;

 private:
  friend class OutputSet;
  OutputLock(std::string lock_name, int);
  std::string name_;
  std::unique_ptr<platform::NameLock> lock_;
  int slot_ = -1;
};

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
  // A set of a run of many jobs: each folder is swept once for the run (job_folders.h).
  explicit OutputSet(JobFolders* folders);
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
  JobFolders* folders_ = nullptr;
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
