#pragma once
// The few operations on files and folders that the file edge needs, one file per
// operating system: platform_posix.cpp and platform_win32.cpp. What the placing of a set
// of outputs does with them (output_set.cpp) and how a job is looked up (job.cpp) is
// written once, above this header.
//
// An OpenFile is held by the run that made it: a temporary output, an earlier file kept
// aside, the record of a set being placed, a lock. While it is held, no other run's
// sweep takes it (on POSIX an exclusive lock; on Windows a handle that does not share
// deletion), and it is renamed and removed through its holder.
//
// Calls return a Status with the system's own error number (errno; on Windows the
// value of GetLastError()); Error() turns one into the FileError the user reads.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/file_error.h"

namespace polnex::platform {

struct Status {
  int code = 0;
  bool ok() const { return code == 0; }
};

bool AlreadyExists(Status status);
bool NotFound(Status status);

// The error a user reads: "Cannot <operation> "<path>": <reason> (error <number>...)".
// `reason` replaces the plain reason the error number has, when given.
FileError Error(const std::string& operation, const std::string& path, Status status,
                const std::string& reason = "");

// The folder part of a path with its separator ("" for a bare name).
std::string FolderOf(const std::string& path);

// Which file it is: the same device and index for two names of one file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

class OpenFile {
 public:
  OpenFile() = default;
  ~OpenFile() { Close(); }
  OpenFile(OpenFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
  OpenFile& operator=(OpenFile&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = other.handle_;
      other.handle_ = kNone;
    }
    return *this;
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  bool IsOpen() const { return handle_ != kNone; }
  void Close() noexcept;

  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;  // a file descriptor, or a HANDLE
};

// --- Outputs being written ---

// A new hidden file of this exact name, held; AlreadyExists when the name is taken.
Status CreateHeld(const std::string& name, OpenFile& file);
// A new file in `folder` that has no name until it is given one (Linux, where the file
// system allows it); any other status when the system cannot.
Status CreateNameless(const std::string& folder, OpenFile& file);
// Gives a nameless file its first name; AlreadyExists when the name is taken.
Status GiveName(OpenFile& file, const std::string& name);
Status Write(OpenFile& file, const char* data, std::size_t size);
// The bytes written at [offset, offset + size) start on their way to the disk now,
// without waiting for them: the sync that ends the output then has only the last of
// them left to wait for. A hint only (nothing where the system has no such call, and
// a failure is the sync's to report).
void StartWriteback(OpenFile& file, std::uint64_t offset, std::uint64_t size);
// Every byte written is on the disk.
Status Sync(OpenFile& file);
// The renames and removals done in `folder` are on the disk (nothing on Windows, where
// the file system keeps its folders' changes in its journal).
Status SyncFolder(const std::string& folder);
Status Identity(OpenFile& file, FileIdentity& identity);
// Which file `name` is now; NotFound when none is there.
Status IdentityOf(const std::string& name, FileIdentity& identity);
// The whole of a held file, read from its start.
Status ReadAll(OpenFile& file, std::string& text);

// Tests only: the platform behaves as on a file system without hard links and without
// nameless files (a FAT memory card's), so that the moving aside is what runs.
void SimulateNoHardLinksForTest(bool on);

// --- The file an output replaces ---

// The file an output at `path` writes to: `path`, or where the symbolic link `path`
// leads. A link in a folder every user may write to is followed only when it is the
// user's own or the folder owner's (as the system itself follows such links); another
// user's fails, naming it. Throws FileError.
std::string FollowLinks(const std::string& path);

// The permission bits of the earlier file at `target`, if any, given to its replacement at
// once, so that a private file stays private while its replacement is written.
void TakeOverPermissions(const std::string& target, OpenFile& replacement);

enum class Found { kNothing, kFile };

// What is at `target` now (`path` is the output's name in messages); throws FileError
// for what is no regular file.
Found Look(const std::string& target, const std::string& path, const std::string& operation);

// The checks that the earlier file at `target` can be replaced, done before anything is
// replaced (read-only, protected against changes, open in another program), and takes
// its permissions over to `replacement`. Where the system needs it (Windows), `earlier`
// then holds the earlier file, so that it can be moved aside through its holder.
// Throws FileError naming `path`.
void MakeReplaceable(const std::string& target, const std::string& path, OpenFile& replacement,
                     OpenFile& earlier);

// A second name for the earlier file, kept aside; false where the file system has no
// hard links (or the platform moves earlier files aside instead): then MoveAside.
bool LinkAside(const std::string& target, const std::string& aside, OpenFile& held);
// Renames the earlier file at `target` (held by `earlier` where the system needs it) to
// `aside`, never replacing.
Status MoveAside(OpenFile& earlier, const std::string& target, const std::string& aside);
// Renames the held file `from` to `to`, replacing what is there.
Status Replace(OpenFile& file, const std::string& from, const std::string& to);
// Puts the held file `from` at `to` only if nothing is there: AlreadyExists then.
Status PlaceIfAbsent(OpenFile& file, const std::string& from, const std::string& to);
// Removes the held file's name `name` (a temporary or kept-aside file, or a new output
// taken back).
Status Remove(OpenFile& file, const std::string& name);
// Removes a file by its name alone.
Status RemoveName(const std::string& name);
// Renames a file by its name alone, replacing what is at `to`.
Status Rename(const std::string& from, const std::string& to);

// --- Other runs ---

// Removes `name` when no running conversion holds it (its writer was killed): true
// when it went.
bool RemoveIfAbandoned(const std::string& name);
// Opens `name` when no running conversion holds it, and holds it; false otherwise.
bool HoldIfAbandoned(const std::string& name, OpenFile& file);

// A lock taken by creating `name`, waited for while another run holds it, and given up
// by removing it; a lock left by a killed run is taken over.
//
// The holder may leave a note in the lock file: a holder that is killed leaves the
// file behind, and the next holder reads the note (Previous()) to mend what the killed
// one left half done.
class NameLock {
 public:
  explicit NameLock(std::string name);  // waits; throws FileError
  ~NameLock();
  NameLock(const NameLock&) = delete;
  NameLock& operator=(const NameLock&) = delete;

  // Without waiting: nullptr while another run holds it.
  static std::unique_ptr<NameLock> TryTake(const std::string& name);

  // What the killed holder before noted; "" when the lock was let go as it should be.
  const std::string& Previous() const { return previous_; }
  void Note(const std::string& text);

 private:
  NameLock(std::string name, bool wait);
  std::string name_;
  OpenFile file_;
  std::string previous_;
  bool taken_ = false;
};

// While one lives, Ctrl-C and the other stop signals wait (POSIX; nothing on Windows),
// so that a set is not left half replaced by the signal's handler.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  alignas(8) unsigned char previous_[256];
};

// --- Reading ---

// The whole file as big as it is when opened; nullopt when no file of the name exists.
// Throws FileError (a folder, a device, too large for memory).
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path);
bool Exists(const std::string& path);
// The names in `folder` ("" for the current folder), in the order the system lists them;
// false when it cannot be listed.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);

}  // namespace polnex::platform
