#pragma once
// A file that nobody may change, rename or remove, not even its owner: the immutable
// flag (chattr +i), for tests of a replacement that the system refuses.

#include <fcntl.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include <filesystem>

namespace polnex::testing {

// Sets or clears the flag; false where the file system or the user's rights have none.
inline bool SetImmutable(const std::filesystem::path& path, bool on) {
#if defined(__linux__) && defined(FS_IOC_SETFLAGS)
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return ok;
#else
  (void)path;
  (void)on;
  return false;
#endif
}

}  // namespace polnex::testing
