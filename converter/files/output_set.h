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
// A set of several outputs first writes a record of itself (".polnex-XXXXXXXX.set",
// synced, held by the run, named in the job's lock), so that a run killed while it
// puts the set in place leaves enough for the next run in the folder (its sweep) or of
// the job (its lock): that one finishes the set when all of it is in place and otherwise
// puts every earlier file back, and says which in Committed::mended.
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
class OpenFile;
}  // namespace platform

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
  friend struct Mending;
  OutputLock(std::string lock_name, bool wait);
  // Without waiting: nullptr while another run holds it.
  static std::unique_ptr<OutputLock> TryTake(const std::string& lock_name);
  // The note a killed holder left ("" when none, or when this thread held it already).
  std::string Previous() const;
  void Note(const std::string& text);
  bool taken_ = true;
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
    // What the set found of a conversion killed while it put its outputs in place, and
    // finished or undid before its own (a sentence each, for the user's warnings).
    std::vector<std::string> mended;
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
  // then every earlier file is as it was. When an earlier file cannot be put back
  // either, the message says which outputs are new, which earlier, and where the earlier
  // copy is kept (a later run in the folder finishes putting it back).
  Committed Commit();

  // Called with an output's index just before it is put in place, after every check:
  // lets a test make that step fail.
  void BeforePlacingForTest(std::function<void(std::size_t)> hook) {
    before_placing_ = std::move(hook);
  }
  // Called after each step of putting the set in place (the record written, each file
  // kept aside, each put in place, the folder synced, each kept-aside file removed, the
  // record removed): lets a test kill the run there.
  void AfterEachStepForTest(std::function<void()> hook) { after_step_ = std::move(hook); }

  struct Entry;

 private:
  Committed PutAllInPlace();
  void Step() {
    if (after_step_) after_step_();
  }
  void Mend(const std::string& folder);

  std::vector<std::unique_ptr<Entry>> entries_;
  JobFolders* folders_ = nullptr;
  std::vector<std::string> swept_folders_;
  bool committed_ = false;
  std::function<void(std::size_t)> before_placing_;
  std::function<void()> after_step_;
  std::vector<std::string> mended_;
  // The record of the set while it is put in place (.polnex-XXXXXXXX.set), held.
  std::unique_ptr<platform::OpenFile> record_;
  std::string record_name_;
};

// Finishes or undoes the sets of conversions killed while they put them in place in
// `folder` ("" is the current folder), from their records, and removes their temporary
// files and locks; a file whose writer still runs is never touched, and nothing but
// the names this program makes (".polnex-...") is. Returns what it mended, a sentence
// for the user each.
std::vector<std::string> SweepDeadTemporaryFiles(const std::string& folder);

}  // namespace polnex
