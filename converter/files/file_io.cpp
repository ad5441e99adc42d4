#include "files/file_io.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "files/file_error.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace polnex {

namespace {

#ifdef _WIN32
int WindowsErrorToErrno(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EIO;
  }
}

// Job paths are text in the ANSI code page, as the crews type them; std::filesystem
// would read a narrow path as UTF-8 and miss every folder with an accented letter.
// So on Windows the narrow file API answers, and directories are cut off as text.
DWORD Attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }

bool IsDirectory(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Exists(const std::string& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }
#else
bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}
#endif

// A fresh, exclusively created file beside `path`, opened for binary writing.
std::FILE* CreateTempBeside(const std::string& path, std::string& temp_path) {
#ifdef _WIN32
  // "C:name" lies in drive C's current folder, so the drive colon ends a folder too.
  const std::size_t cut = path.find_last_of("\\/:");
  const std::size_t name_start = cut == std::string::npos ? 0 : cut + 1;
  const std::string dir = path.substr(0, name_start);
  const std::string stem = "." + path.substr(name_start) + ".tmp-";
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    temp_path = dir + stem + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(GetTickCount() + attempt);
    const int fd = _open(temp_path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                         _S_IREAD | _S_IWRITE);
    if (fd >= 0) {
      std::FILE* file = _fdopen(fd, "wb");
      if (file) return file;
      const int error = errno;
      _close(fd);
      std::remove(temp_path.c_str());
      throw FileError("write", path, error);
    }
    if (errno != EEXIST) break;
  }
  throw FileError("create a file beside", path, errno);
#else
  const std::filesystem::path target(path);
  const std::string dir = target.has_parent_path() ? target.parent_path().string() + "/" : "";
  const std::string stem = "." + target.filename().string() + ".tmp-";
  std::string pattern = dir + stem + "XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw FileError("create a file beside", path, errno);
  temp_path = pattern;
  // A finished output gets the mode of a newly created file, not the private mode of
  // a temporary one.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, static_cast<mode_t>(0666 & ~mask));
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    const int error = errno;
    close(fd);
    std::remove(temp_path.c_str());
    throw FileError("write", path, error);
  }
  return file;
#endif
}

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  if (IsDirectory(path)) throw FileError("read", path, EISDIR);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw FileError("open", path, errno);
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (got < sizeof chunk) break;
  }
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) throw FileError("read", path, error ? error : EIO);
  return bytes;
}

bool FileExists(const std::string& path) { return Exists(path); }

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
  if (IsDirectory(path_)) throw FileError("write", path_, EISDIR);
  file_ = CreateTempBeside(path_, temp_path_);
}

AtomicFile::~AtomicFile() {
  if (!committed_) Discard();
}

void AtomicFile::Discard() noexcept {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_path_.empty()) std::remove(temp_path_.c_str());
}

void AtomicFile::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    throw FileError("write", path_, errno ? errno : EIO);
  }
}

void AtomicFile::Commit() {
  if (std::fflush(file_) != 0) throw FileError("write", path_, errno ? errno : EIO);
#ifdef _WIN32
  if (_commit(_fileno(file_)) != 0) throw FileError("write", path_, errno);
#else
  if (fsync(fileno(file_)) != 0) throw FileError("write", path_, errno);
#endif
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) throw FileError("write", path_, errno ? errno : EIO);
#ifdef _WIN32
  if (!MoveFileExA(temp_path_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    throw FileError("replace", path_, WindowsErrorToErrno(GetLastError()));
  }
#else
  if (std::rename(temp_path_.c_str(), path_.c_str()) != 0) throw FileError("replace", path_, errno);
#endif
  committed_ = true;
}

}  // namespace polnex
