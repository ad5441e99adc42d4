#include "files/output_set.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>

#include "files/file_error.h"
#include "files/interrupt.h"

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif
#endif

namespace polnex {

namespace {

constexpr std::size_t kBufferBytes = 1 << 16;
constexpr const char* kPrefix = ".polnex-";
constexpr std::size_t kIdLength = 8;

// The folder part of a path with its separator ("" for a bare name).
std::string FolderOf(const std::string& path) {
#ifdef _WIN32
  const std::size_t cut = path.find_last_of("\\/:");
#else
  const std::size_t cut = path.rfind('/');
#endif
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string RandomId() {
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 generator{
      std::random_device{}() ^ (static_cast<std::uint64_t>(std::random_device{}()) << 32)};
  std::string id(kIdLength, 'a');
  for (char& c : id) c = kDigits[generator() % 36];
  return id;
}

// A name of ours: ".polnex-" eight letters or digits ".tmp" or ".old".
bool IsOurName(const char* name) {
  const std::size_t prefix = std::strlen(kPrefix);
  if (std::strncmp(name, kPrefix, prefix) != 0) return false;
  if (std::strlen(name) != prefix + kIdLength + 4) return false;
  for (std::size_t i = prefix; i < prefix + kIdLength; ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  const char* end = name + prefix + kIdLength;
  return std::strcmp(end, ".tmp") == 0 || std::strcmp(end, ".old") == 0;
}

// Earlier versions named an unfinished output ".NAME.tmp-XXXXXX" beside it (on
// Windows ".NAME.tmp-PROCESS-TICKS").
bool IsEarlierVersionsName(const std::string& name) {
  const std::size_t tail = name.rfind(".tmp-");
  if (tail == std::string::npos || tail < 2 || name[0] != '.') return false;
  const std::string id = name.substr(tail + 5);
#ifdef _WIN32
  const std::size_t dash = id.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == id.size()) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    if (i != dash && !(id[i] >= '0' && id[i] <= '9')) return false;
  }
#else
  if (id.size() != 6) return false;
  for (const char c : id) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
#endif
  const std::string output = name.substr(1, tail - 1);
  for (const char* extension : {".obs", ".TRV", ".pf", ".ini", ".pvx"}) {
    const std::size_t length = std::strlen(extension);
    if (output.size() > length && output.compare(output.size() - length, length, extension) == 0)
      return true;
  }
  return false;
}

#ifndef _WIN32
// Earlier versions held no lock on their unfinished files. One is dead when nobody
// has it open, which a write lease tells: the system grants one only to the file's
// sole opener.
void RemoveIfNobodyHasItOpen(const std::string& path) {
#ifdef F_SETLEASE
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
    unlink(path.c_str());
    fcntl(fd, F_SETLEASE, F_UNLCK);
  }
  close(fd);
#else
  (void)path;
#endif
}

// The file a path names, following symbolic links: an output that is a link is written
// through to the file it leads to.
std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t got = readlink(current.c_str(), target.data(), target.size());
    if (got < 0) return current;
    target.resize(static_cast<std::size_t>(got));
    current = !target.empty() && target[0] == '/' ? target : FolderOf(current) + target;
  }
  throw FileError("write", path, ELOOP);
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

// Links an open file that has no name yet to `name`.
int LinkOpenFile(int fd, const std::string& name) {
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno == EEXIST) return -1;
#ifdef AT_EMPTY_PATH
  const int first_error = errno;
  if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno != EEXIST) errno = first_error;
#endif
  return -1;
}

// rename() that never replaces; false with EEXIST when `to` exists.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(SYS_renameat2)
  if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
              1u /* RENAME_NOREPLACE */) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // A file system without either way: check, then rename (not atomic, the best it has).
  struct stat st {};
  if (lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Set protected by chattr: immutable or append-only.
bool IsProtected(const std::string& path) {
#if defined(__linux__) && defined(FS_IOC_GETFLAGS)
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  int flags = 0;
  const bool got = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  close(fd);
  return got && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
#else
  (void)path;
  return false;
#endif
}

// Two runs of one job that finish at the same moment put their sets in place one
// after the other, so that the outputs in place always come from one run.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

// The stop signals wait while outputs are put in place, so that a Ctrl-C cannot leave
// half of a set replaced.
class StopSignalsHeld {
 public:
  StopSignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};
#else
std::string FollowLinks(const std::string& path) { return path; }
int WindowsErrorToErrno(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_WRITE_PROTECT: return EROFS;
    default: return EIO;
  }
}
struct StopSignalsHeld {};
struct FolderLock {
  explicit FolderLock(const std::string&) {}
};
#endif

}  // namespace

struct OutputSet::Entry final : OutputSink {
  std::string path;    // as the run names it, for messages and the result
  std::string target;  // the file replaced: `path`, or where a symbolic link leads
  std::string folder;
  Placement placement = Placement::kReplace;
  int fd = -1;
  bool nameless = false;
  std::string id;
  std::string temp;  // the temporary file's name while it has one
  int temp_slot = -1;
  std::string backup;  // the replaced file, kept aside until every output is in place
  int backup_slot = -1;
  int backup_fd = -1;     // holds the lock that keeps a sweep off the kept-aside file
  bool stranded = false;  // could not be put back: the kept-aside file is all there is
  bool had_earlier = false;
  bool kept = false;
  bool placed = false;
  std::string buffer;

  // A hidden file of this output in its folder under its current id: the temporary
  // file (".tmp") or the replaced file kept aside (".old").
  std::string HiddenName(const char* ending) const { return folder + kPrefix + id + ending; }

  void Write(std::string_view bytes) override {
    try {
      if (buffer.size() + bytes.size() > kBufferBytes) Flush();
      if (bytes.size() >= kBufferBytes) {
        WriteThrough(bytes.data(), bytes.size());
      } else {
        buffer.append(bytes);
      }
    } catch (const std::bad_alloc&) {
      throw FileError("write", path, ENOMEM);
    }
  }

  void Flush() {
    WriteThrough(buffer.data(), buffer.size());
    buffer.clear();
  }

  void WriteThrough(const char* data, std::size_t size) {
#ifdef _WIN32
    while (size > 0) {
      const unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
      const int done = _write(fd, data, chunk);
      if (done < 0) throw FileError("write", path, errno ? errno : EIO);
      data += done;
      size -= static_cast<std::size_t>(done);
    }
#else
    if (!WriteAll(fd, data, size)) throw FileError("write", path, errno ? errno : EIO);
#endif
  }

  void CloseFile() noexcept {
    if (fd >= 0) {
#ifdef _WIN32
      _close(fd);
#else
      close(fd);
#endif
      fd = -1;
    }
  }

  void ForgetTemp() noexcept {
    UnregisterTemporaryFile(temp_slot);
    temp_slot = -1;
    temp.clear();
  }

  void RemoveTemp() noexcept {
    if (!temp.empty()) {
      UnregisterTemporaryFile(temp_slot);
      temp_slot = -1;
      std::remove(temp.c_str());
      temp.clear();
    }
  }

  void RemoveBackup() noexcept {
    if (!backup.empty() && !stranded) {
      UnregisterTemporaryFile(backup_slot);
      backup_slot = -1;
      std::remove(backup.c_str());
      backup.clear();
    }
    ReleaseBackup();
  }

  void ReleaseBackup() noexcept {
#ifndef _WIN32
    if (backup_fd >= 0) close(backup_fd);
#endif
    backup_fd = -1;
  }
};

namespace {

using Entry = OutputSet::Entry;

// Creates the temporary file of `e` in its folder.
void OpenTemporary(Entry& e) {
#ifdef _WIN32
  for (int attempt = 0; attempt < 100; ++attempt) {
    e.id = RandomId();
    const std::string name = e.HiddenName(".tmp");
    const int fd = _open(name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                         _S_IREAD | _S_IWRITE);
    if (fd >= 0) {
      e.fd = fd;
      e.temp = name;
      e.temp_slot = RegisterTemporaryFile(name);
      return;
    }
    if (errno != EEXIST) break;
  }
  throw FileError("write", e.path, errno);
#else
#ifdef O_TMPFILE
  {
    const int fd =
        open(e.folder.empty() ? "." : e.folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      flock(fd, LOCK_EX);
      e.fd = fd;
      e.nameless = true;
      e.id = RandomId();
      return;
    }
  }
#endif
  for (int attempt = 0; attempt < 100; ++attempt) {
    e.id = RandomId();
    const std::string name = e.HiddenName(".tmp");
    const int fd = open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw FileError("write", e.path, errno);
    }
    // Locked while it is written: a sweep removes only unlocked ones. A sweep that
    // took the file between its creation and this lock has removed it; then try anew.
    const bool locked = flock(fd, LOCK_EX) == 0;
    struct stat st {};
    if (locked && fstat(fd, &st) == 0 && st.st_nlink == 0) {
      close(fd);
      continue;
    }
    e.fd = fd;
    e.temp = name;
    e.temp_slot = RegisterTemporaryFile(name);
    return;
  }
  throw FileError("write", e.path, EEXIST);
#endif
}

#ifndef _WIN32
// The checks before anything is replaced; false when a kCreateIfAbsent output finds
// a file there already.
bool Prepare(Entry& e) {
  struct stat st {};
  if (lstat(e.target.c_str(), &st) != 0) {
    if (errno != ENOENT) throw FileError("replace", e.path, errno);
    e.had_earlier = false;
  } else {
    if (!S_ISREG(st.st_mode)) {
      throw NotARegularFile("replace", e.path, st.st_mode);
    }
    if (e.placement == OutputSet::Placement::kCreateIfAbsent) return false;
    e.had_earlier = true;
    if ((st.st_mode & S_IWUSR) == 0)
      throw FileError("replace", e.path, EACCES, "the file is read-only");
    if (IsProtected(e.target)) {
      throw FileError("replace", e.path, EPERM, "the file is protected against changes");
    }
    // The new file takes the place of the earlier one with its permissions.
    if (fchown(e.fd, st.st_uid, st.st_gid) != 0) {
      // Not the owner's to give: the group alone, if the user is in it; else the
      // folder's rules decide it.
      [[maybe_unused]] const int group_kept = fchown(e.fd, static_cast<uid_t>(-1), st.st_gid);
    }
    // A file system without permission bits (a memory card's) refuses; nothing is lost.
    [[maybe_unused]] const int mode_kept = fchmod(e.fd, st.st_mode & 0777);
  }
  if (IsProtected(e.folder.empty() ? "." : e.folder)) {
    throw FileError("replace", e.path, EPERM, "its folder is protected against changes");
  }

  if (e.placement == OutputSet::Placement::kReplace && e.nameless) {
    // A replacing rename needs a name to rename from.
    for (int attempt = 0;; ++attempt) {
      const std::string name = e.HiddenName(".tmp");
      if (LinkOpenFile(e.fd, name) == 0) {
        e.temp = name;
        e.temp_slot = RegisterTemporaryFile(name);
        break;
      }
      if (errno != EEXIST || attempt == 100) throw FileError("write", e.path, errno);
      e.id = RandomId();
    }
  }
  if (e.had_earlier) {
    // The earlier file, kept aside by a second name until every output is in place.
    const std::string name = e.HiddenName(".old");
    if (link(e.target.c_str(), name.c_str()) == 0) {
      e.backup = name;
      e.backup_slot = -1;  // never removed by a stop signal: it may be put back
      // Without waiting: a lock someone else holds on the earlier file only leaves the
      // kept-aside name unguarded for the moment it exists.
      e.backup_fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
      if (e.backup_fd >= 0) flock(e.backup_fd, LOCK_EX | LOCK_NB);
    }
    // A file system without hard links: the earlier file is moved aside when its
    // replacement is put in place.
  }
  return true;
}

void PutInPlace(Entry& e) {
  if (e.placement == OutputSet::Placement::kReplace) {
    if (e.had_earlier && e.backup.empty()) {
      const std::string name = e.HiddenName(".old");
      if (std::rename(e.target.c_str(), name.c_str()) != 0)
        throw FileError("replace", e.path, errno);
      e.backup = name;
    }
    if (std::rename(e.temp.c_str(), e.target.c_str()) != 0) {
      const int error = errno;
      if (e.had_earlier && !e.backup.empty()) {
        struct stat st {};
        if (lstat(e.target.c_str(), &st) != 0) std::rename(e.backup.c_str(), e.target.c_str());
      }
      throw FileError("replace", e.path, error);
    }
    e.ForgetTemp();
    e.placed = true;
    return;
  }
  // Create only if absent, in one step.
  bool done = false;
  if (e.nameless) {
    done = LinkOpenFile(e.fd, e.target) == 0;
  } else {
    done = link(e.temp.c_str(), e.target.c_str()) == 0;
    if (done) {
      e.RemoveTemp();
    } else if (errno != EEXIST) {
      done = RenameNoReplace(e.temp, e.target);
      if (done) e.ForgetTemp();
    }
  }
  if (!done) {
    if (errno == EEXIST) {
      e.kept = true;
      return;
    }
    throw FileError("write", e.path, errno);
  }
  e.placed = true;
}

void TakeBack(Entry& e) noexcept {
  if (!e.placed) return;
  if (e.had_earlier && !e.backup.empty()) {
    if (std::rename(e.backup.c_str(), e.target.c_str()) == 0) {
      e.backup.clear();
      e.ReleaseBackup();
    } else {
      e.stranded = true;
    }
  } else if (!e.had_earlier) {
    unlink(e.target.c_str());
  }
  e.placed = false;
}
#else
bool Prepare(Entry& e) {
  const DWORD attributes = GetFileAttributesA(e.target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    e.had_earlier = false;
    return true;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw FileError("replace", e.path, EISDIR);
  if (e.placement == OutputSet::Placement::kCreateIfAbsent) return false;
  e.had_earlier = true;
  if (attributes & FILE_ATTRIBUTE_READONLY)
    throw FileError("replace", e.path, EACCES, "the file is read-only");
  return true;
}

void PutInPlace(Entry& e) {
  if (e.placement == OutputSet::Placement::kReplace) {
    if (e.had_earlier) {
      const std::string name = e.HiddenName(".old");
      if (!MoveFileExA(e.target.c_str(), name.c_str(), 0)) {
        throw FileError("replace", e.path, WindowsErrorToErrno(GetLastError()));
      }
      e.backup = name;
    }
    if (!MoveFileExA(e.temp.c_str(), e.target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      const int error = WindowsErrorToErrno(GetLastError());
      if (!e.backup.empty() && MoveFileExA(e.backup.c_str(), e.target.c_str(), 0)) e.backup.clear();
      throw FileError("replace", e.path, error);
    }
    e.ForgetTemp();
    e.placed = true;
    return;
  }
  if (!MoveFileExA(e.temp.c_str(), e.target.c_str(), 0)) {
    const int error = WindowsErrorToErrno(GetLastError());
    if (error == EEXIST) {
      e.kept = true;
      return;
    }
    throw FileError("write", e.path, error);
  }
  e.ForgetTemp();
  e.placed = true;
}

void TakeBack(Entry& e) noexcept {
  if (!e.placed) return;
  if (e.had_earlier && !e.backup.empty()) {
    if (MoveFileExA(e.backup.c_str(), e.target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      e.backup.clear();
    } else {
      e.stranded = true;
    }
  } else if (!e.had_earlier) {
    DeleteFileA(e.target.c_str());
  }
  e.placed = false;
}
#endif

}  // namespace

OutputSet::OutputSet() = default;

OutputSet::~OutputSet() {
  for (auto& e : entries_) {
    e->CloseFile();
    e->RemoveTemp();
    if (!committed_) {
      TakeBack(*e);
    }
    e->RemoveBackup();
  }
}

OutputSink& OutputSet::Add(const std::string& path, Placement placement) {
  auto e = std::make_unique<Entry>();
  e->path = path;
  e->placement = placement;
  e->target = FollowLinks(path);
  e->folder = FolderOf(e->target);
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesA(e->target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    throw FileError("write", path, EISDIR);
  }
#else
  struct stat st {};
  const bool earlier = stat(e->target.c_str(), &st) == 0;
  if (earlier && !S_ISREG(st.st_mode)) throw NotARegularFile("write", path, st.st_mode);
#endif
  if (std::find(swept_folders_.begin(), swept_folders_.end(), e->folder) == swept_folders_.end()) {
    SweepDeadTemporaryFiles(e->folder);
    swept_folders_.push_back(e->folder);
  }
  e->buffer.reserve(kBufferBytes);
  OpenTemporary(*e);
#ifndef _WIN32
  // A private earlier file stays private while its replacement is written.
  if (earlier) fchmod(e->fd, st.st_mode & 0777);
#endif
  entries_.push_back(std::move(e));
  return *entries_.back();
}

void OutputSet::Drop(const OutputSink& sink) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->get() == &sink) {
      (*it)->CloseFile();
      (*it)->RemoveTemp();
      entries_.erase(it);
      return;
    }
  }
}

OutputSet::Committed OutputSet::Commit() {
  try {
    return PutAllInPlace();
  } catch (...) {
    // A failed set leaves nothing of its own behind, at once.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) TakeBack(**it);
    for (auto& e : entries_) {
      e->CloseFile();
      e->RemoveTemp();
      e->RemoveBackup();
    }
    throw;
  }
}

OutputSet::Committed OutputSet::PutAllInPlace() {
  // Every byte on disk first: a full disk fails here, before anything is replaced.
  for (auto& e : entries_) {
    e->Flush();
#ifdef _WIN32
    if (_commit(e->fd) != 0) throw FileError("write", e->path, errno);
#else
    if (fsync(e->fd) != 0) throw FileError("write", e->path, errno);
#endif
  }
  [[maybe_unused]] StopSignalsHeld held;
  [[maybe_unused]] PlacingOutputs placing;
  [[maybe_unused]] const FolderLock folder(entries_.empty() ? std::string()
                                                            : entries_.front()->folder);
#ifdef _WIN32
  for (auto& e : entries_) e->CloseFile();  // a file still open cannot be renamed there
#endif
  for (auto& e : entries_) {
    if (!Prepare(*e)) e->kept = true;
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->kept) continue;
    if (before_placing_) before_placing_(i);
    PutInPlace(*entries_[i]);
  }
  committed_ = true;
  Committed result;
  for (auto& e : entries_) {
    if (e->placed) result.placed.push_back(e->path);
    if (e->kept) result.kept.push_back(e->path);
    e->CloseFile();
    e->RemoveTemp();
    e->RemoveBackup();
  }
  return result;
}

void SweepDeadTemporaryFiles(const std::string& folder) {
#ifdef _WIN32
  // A temporary file still open by its writer cannot be removed; a dead one can.
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((folder + kPrefix + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (IsOurName(found.cFileName) && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      DeleteFileA((folder + found.cFileName).c_str());
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  // Those of earlier versions, the same way.
  const HANDLE earlier = FindFirstFileA((folder + ".*.tmp-*").c_str(), &found);
  if (earlier == INVALID_HANDLE_VALUE) return;
  do {
    if (IsEarlierVersionsName(found.cFileName) &&
        !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      DeleteFileA((folder + found.cFileName).c_str());
    }
  } while (FindNextFileA(earlier, &found));
  FindClose(earlier);
#else
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    if (IsEarlierVersionsName(entry->d_name)) {
      RemoveIfNobodyHasItOpen(folder + entry->d_name);
      continue;
    }
    if (!IsOurName(entry->d_name)) continue;
    const std::string name = folder + entry->d_name;
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat held {
    }, named{};
    // Only an unlocked file is dead; where locks do not work, nothing is removed.
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        lstat(name.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
        named.st_dev == held.st_dev) {
      unlink(name.c_str());
    }
    close(fd);
  }
  closedir(dir);
#endif
}

}  // namespace polnex
