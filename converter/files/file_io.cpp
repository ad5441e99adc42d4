#include "files/file_io.h"

#include <cerrno>
#include <new>

#include "files/file_error.h"

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace polnex {

namespace {

// Room for the whole of a file of `size` bytes; a file too large for the memory there
// is is named in the message.
std::vector<std::uint8_t> BufferFor(const std::string& path, std::uint64_t size) {
  if (size > std::vector<std::uint8_t>().max_size()) throw FileError("read", path, ENOMEM);
  try {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    throw FileError("read", path, ENOMEM);
  } catch (const std::length_error&) {
    throw FileError("read", path, ENOMEM);
  }
}

#ifndef _WIN32
// nullopt when the file does not exist.
std::optional<std::vector<std::uint8_t>> Read(const std::string& path) {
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
  const auto size = static_cast<std::uint64_t>(st.st_size);
  std::vector<std::uint8_t> bytes = BufferFor(path, size);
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
#else
std::optional<std::vector<std::uint8_t>> Read(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return std::nullopt;
    if (code == ERROR_INVALID_NAME)
      throw FileError("open", path, EINVAL, "it is not a valid file name");
    throw FileError("open", path, code == ERROR_ACCESS_DENIED ? EACCES : EIO);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw FileError("read", path, EISDIR);
  const int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) throw FileError("open", path, errno);
  struct Closer {
    int fd;
    ~Closer() { _close(fd); }
  } closer{fd};
  struct _stat64 st {};
  if (_fstat64(fd, &st) != 0) throw FileError("read", path, errno);
  if ((st.st_mode & _S_IFMT) != _S_IFREG)
    throw FileError("read", path, EINVAL, "it is a device, not a file");
  std::vector<std::uint8_t> bytes = BufferFor(path, static_cast<std::uint64_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::size_t left = bytes.size() - got;
    const unsigned chunk = left > (1u << 30) ? (1u << 30) : static_cast<unsigned>(left);
    const int n = _read(fd, bytes.data() + got, chunk);
    if (n < 0) throw FileError("read", path, errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}
#endif

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::optional<std::vector<std::uint8_t>> bytes = Read(path);
  if (!bytes) throw FileError("open", path, ENOENT);
  return std::move(*bytes);
}

std::optional<std::vector<std::uint8_t>> ReadFileIfExists(const std::string& path) {
  return Read(path);
}

bool FileExists(const std::string& path) {
#ifdef _WIN32
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
#endif
}

AtomicFile::AtomicFile(std::string path)
    : path_(std::move(path)), set_(std::make_unique<OutputSet>()) {
  sink_ = &set_->Add(path_, OutputSet::Placement::kReplace);
}

AtomicFile::~AtomicFile() = default;

void AtomicFile::Write(std::string_view bytes) { sink_->Write(bytes); }

void AtomicFile::Commit() { set_->Commit(); }

}  // namespace polnex
