// The file edge's operations on POSIX systems (platform.h).
#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "files/platform.h"
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace polnex::platform {

namespace {

std::atomic<bool> g_no_hard_links{false};

int Fd(const OpenFile& file) { return static_cast<int>(file.handle_); }

Status Failed() { return Status{errno ? errno : EIO}; }
Status Result(bool ok) { return ok ? Status{} : Failed(); }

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

// Only an unlocked file is abandoned, and only while the name still leads to it; where
// locks do not work, nothing is.
int OpenIfAbandoned(const std::string& name) {
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat held {
  }, named{};
  if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      lstat(name.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
      named.st_dev == held.st_dev) {
    return fd;
  }
  close(fd);
  return -1;
}

}  // namespace

bool AlreadyExists(Status status) { return status.code == EEXIST; }
bool NotFound(Status status) { return status.code == ENOENT; }

FileError Error(const std::string& operation, const std::string& path, Status status,
                const std::string& reason) {
  if (reason.empty()) return FileError(operation, path, status.code);
  return FileError(operation, path, status.code, reason);
}

std::string FolderOf(const std::string& path) {
  const std::size_t cut = path.rfind('/');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

void OpenFile::Close() noexcept {
  if (handle_ != kNone) close(Fd(*this));
  handle_ = kNone;
}

Status CreateHeld(const std::string& name, OpenFile& file) {
  for (;;) {
    const int fd = open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return Failed();
    // Locked while it is held: a sweep removes only unlocked ones. A sweep that took the
    // file between its creation and this lock has removed it; then it is made anew.
    const bool locked = flock(fd, LOCK_EX) == 0;
    struct stat st {};
    if (locked && fstat(fd, &st) == 0 && st.st_nlink == 0) {
      close(fd);
      continue;
    }
    file.Close();
    file.handle_ = fd;
    return {};
  }
}

Status CreateNameless(const std::string& folder, OpenFile& file) {
#ifdef O_TMPFILE
  if (g_no_hard_links.load()) return Status{EOPNOTSUPP};
  const int fd =
      open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return Failed();
  flock(fd, LOCK_EX);
  file.Close();
  file.handle_ = fd;
  return {};
#else
  (void)folder;
  (void)file;
  return Status{ENOTSUP};
#endif
}

Status GiveName(OpenFile& file, const std::string& name) {
  return Result(LinkOpenFile(Fd(file), name) == 0);
}

Status Write(OpenFile& file, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(Fd(file), data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return Failed();
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return {};
}

void StartWriteback([[maybe_unused]] OpenFile& file, [[maybe_unused]] std::uint64_t offset,
                    [[maybe_unused]] std::uint64_t size) {
#ifdef __linux__
  sync_file_range(Fd(file), static_cast<off_t>(offset), static_cast<off_t>(size),
                  SYNC_FILE_RANGE_WRITE);
#endif
}

Status Sync(OpenFile& file) { return Result(fsync(Fd(file)) == 0); }

Status SyncFolder(const std::string& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failed();
  // A file system that cannot sync a folder (some network and FUSE ones) says EINVAL:
  // it has nothing more to give.
  const bool synced = fsync(fd) == 0 || errno == EINVAL;
  const Status status = Result(synced);
  close(fd);
  return status;
}

Status Identity(OpenFile& file, FileIdentity& identity) {
  struct stat st {};
  if (fstat(Fd(file), &st) != 0) return Failed();
  identity.device = static_cast<std::uint64_t>(st.st_dev);
  identity.index = static_cast<std::uint64_t>(st.st_ino);
  return {};
}

std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    // In a folder every user may write to, anybody may plant a link: the system follows
    // one there only when it is the follower's own or the folder owner's.
    const std::string folder = FolderOf(current);
    struct stat dir {};
    if (stat(folder.empty() ? "." : folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
        (dir.st_mode & S_IWOTH) && st.st_uid != geteuid() && st.st_uid != dir.st_uid) {
      throw FileError("write", path, EACCES,
                      current == path ? "it is a symbolic link another user made in a shared folder"
                                      : "it leads through a symbolic link another user made in a "
                                        "shared folder (\"" +
                                            current + "\")");
    }
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t got = readlink(current.c_str(), target.data(), target.size());
    if (got < 0) return current;
    target.resize(static_cast<std::size_t>(got));
    current = !target.empty() && target[0] == '/' ? target : folder + target;
  }
  throw FileError("write", path, ELOOP);
}

void TakeOverPermissions(const std::string& target, OpenFile& replacement) {
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) fchmod(Fd(replacement), st.st_mode & 0777);
}

Status IdentityOf(const std::string& name, FileIdentity& identity) {
  struct stat st {};
  if (lstat(name.c_str(), &st) != 0) return Failed();
  identity.device = static_cast<std::uint64_t>(st.st_dev);
  identity.index = static_cast<std::uint64_t>(st.st_ino);
  return {};
}

Status ReadAll(OpenFile& file, std::string& text) {
  text.clear();
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t got = pread(Fd(file), buffer, sizeof buffer, at);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failed();
    }
    if (got == 0) return {};
    text.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
}

void SimulateNoHardLinksForTest(bool on) { g_no_hard_links.store(on); }

Found Look(const std::string& target, const std::string& path, const std::string& operation) {
  struct stat st {};
  if (lstat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) throw FileError(operation, path, errno);
    return Found::kNothing;
  }
  if (!S_ISREG(st.st_mode)) throw NotARegularFile(operation, path, st.st_mode);
  return Found::kFile;
}

void MakeReplaceable(const std::string& target, const std::string& path, OpenFile& replacement,
                     OpenFile& earlier) {
  (void)earlier;  // renamed by its name: nothing needs to hold it
  struct stat st {};
  if (lstat(target.c_str(), &st) != 0) throw FileError("replace", path, errno);
  if ((st.st_mode & S_IWUSR) == 0)
    throw FileError("replace", path, EACCES, "the file is read-only");
  if (IsProtected(target)) {
    throw FileError("replace", path, EPERM, "the file is protected against changes");
  }
  const std::string folder = FolderOf(target);
  if (IsProtected(folder.empty() ? "." : folder)) {
    throw FileError("replace", path, EPERM, "its folder is protected against changes");
  }
  // The new file takes the place of the earlier one with its permissions.
  const int fd = Fd(replacement);
  if (fchown(fd, st.st_uid, st.st_gid) != 0) {
    // Not the owner's to give: the group alone, if the user is in it; else the folder's
    // rules decide it.
    [[maybe_unused]] const int group_kept = fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  }
  // A file system without permission bits (a memory card's) refuses; nothing is lost.
  [[maybe_unused]] const int mode_kept = fchmod(fd, st.st_mode & 0777);
}

bool LinkAside(const std::string& target, const std::string& aside, OpenFile& held) {
  if (g_no_hard_links.load()) return false;
  if (link(target.c_str(), aside.c_str()) != 0) return false;
  // Locked, without waiting: a lock someone else holds on the earlier file only leaves
  // the kept-aside name unguarded for the moment it exists.
  const int fd = open(aside.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) flock(fd, LOCK_EX | LOCK_NB);
  held.Close();
  held.handle_ = fd;
  return true;
}

Status MoveAside(OpenFile& earlier, const std::string& target, const std::string& aside) {
  if (!RenameNoReplace(target, aside)) return Failed();
  const int fd = open(aside.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) flock(fd, LOCK_EX | LOCK_NB);
  earlier.Close();
  earlier.handle_ = fd;
  return {};
}

Status Replace(OpenFile& file, const std::string& from, const std::string& to) {
  (void)file;
  return Result(std::rename(from.c_str(), to.c_str()) == 0);
}

Status PlaceIfAbsent(OpenFile& file, const std::string& from, const std::string& to) {
  if (from.empty()) return GiveName(file, to);
  if (!g_no_hard_links.load()) {
    if (link(from.c_str(), to.c_str()) == 0) {
      unlink(from.c_str());
      return {};
    }
    if (errno == EEXIST) return Failed();
  }
  return Result(RenameNoReplace(from, to));
}

Status Remove(OpenFile& file, const std::string& name) {
  (void)file;
  return Result(unlink(name.c_str()) == 0);
}

Status RemoveName(const std::string& name) { return Result(unlink(name.c_str()) == 0); }

Status Rename(const std::string& from, const std::string& to) {
  return Result(std::rename(from.c_str(), to.c_str()) == 0);
}

bool RemoveIfAbandoned(const std::string& name) {
  const int fd = OpenIfAbandoned(name);
  if (fd < 0) return false;
  const bool removed = unlink(name.c_str()) == 0;
  close(fd);
  return removed;
}

bool HoldIfAbandoned(const std::string& name, OpenFile& file) {
  const int fd = OpenIfAbandoned(name);
  if (fd < 0) return false;
  file.Close();
  file.handle_ = fd;
  return true;
}

NameLock::NameLock(std::string name) : NameLock(std::move(name), true) {}

std::unique_ptr<NameLock> NameLock::TryTake(const std::string& name) {
  std::unique_ptr<NameLock> lock(new NameLock(name, false));
  if (!lock->taken_) return nullptr;
  return lock;
}

NameLock::NameLock(std::string name, bool wait) : name_(std::move(name)) {
  for (;;) {
    // Written to for the note; another user's lock file in a shared folder is only read.
    int fd = open(name_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno == EACCES)
      fd = open(name_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && (errno == EACCES || errno == EPERM)) {
      // One the system does not let this user open at all: the whole folder is locked
      // instead, as one lock for every name.
      const std::string folder = FolderOf(name_);
      const int dir =
          open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir < 0) throw FileError("lock", name_, errno);
      int got;
      while ((got = flock(dir, wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
      }
      name_.clear();
      file_.handle_ = dir;
      taken_ = got == 0;
      return;
    }
    if (fd < 0) throw FileError("lock", name_, errno);
    int got;
    while ((got = flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (got != 0) {
      close(fd);
      return;
    }
    // The holder before removed the name as it let go: the lock is the file the name
    // leads to now.
    struct stat held {
    }, named{};
    if (fstat(fd, &held) == 0 && lstat(name_.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev) {
      file_.handle_ = fd;
      taken_ = true;
      ReadAll(file_, previous_);
      return;
    }
    close(fd);
  }
}

void NameLock::Note(const std::string& text) {
  if (name_.empty() || !taken_) return;
  const int fd = Fd(file_);
  if (ftruncate(fd, 0) != 0) return;
  [[maybe_unused]] const ssize_t done = pwrite(fd, text.data(), text.size(), 0);
}

NameLock::~NameLock() {
  // Removed while held, so that a run waiting for it sees that and takes it anew.
  if (taken_ && !name_.empty()) unlink(name_.c_str());
  file_.Close();
}

StopSignalsHeld::StopSignalsHeld() {
  static_assert(sizeof(sigset_t) <= sizeof(previous_));
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &set, reinterpret_cast<sigset_t*>(previous_));
}

StopSignalsHeld::~StopSignalsHeld() {
  pthread_sigmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(previous_), nullptr);
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throw FileError("open", path, errno);
  }
  // Refused before it is opened: opening a device can already do something.
  if (!S_ISREG(st.st_mode)) throw NotARegularFile("read", path, st.st_mode);
  // Not blocking, so that a named pipe put there meanwhile cannot hang the run.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw FileError("open", path, errno);
  }
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  if (fstat(fd, &st) != 0) throw FileError("read", path, errno);
  if (!S_ISREG(st.st_mode)) throw NotARegularFile("read", path, st.st_mode);

  // The size it has now; what is appended meanwhile belongs to a later run.
  std::vector<std::uint8_t> bytes = BufferForFile(path, static_cast<std::uint64_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError("read", path, errno);
    }
    if (n == 0) break;  // cut short meanwhile
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) names.emplace_back(name);
  }
  closedir(dir);
  return true;
}

}  // namespace polnex::platform

#endif  // !_WIN32
