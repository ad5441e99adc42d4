/*
 * Turns system error numbers into sentences a user can read and carries them in FileError. The
 * shorter constructors fill in what the caller left out and pass it on to the last one, which
 * builds the message and keeps the parts.
 */
#include "files/file_error.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace polnex {

namespace {

bool IsWriting(const std::string& operation) {
  return operation == "write" || operation == "replace" || operation == "create";
}

// A full disk on Linux gives: Cannot write "A.pf": the disk is full (error 28). Any system text
// follows the number after a colon.
std::string Describe(const std::string& operation, const std::string& path, int error_number,
                     const std::string& reason, const std::string& system_text) {
  return "Cannot " + operation + " \"" + path + "\": " + reason + " (error " +
         std::to_string(error_number) + (system_text.empty() ? "" : ": " + system_text) + ")";
}

}  // namespace

std::string PlainReason(int error_number, bool writing) {
  switch (error_number) {
    // Writing can create a missing file, so there the same error points to the folder instead.
    case ENOENT: return writing ? "the folder does not exist" : "the file does not exist";
    case ENOTDIR: return "a part of the path is not a folder";
    case EISDIR: return "it is a folder, not a file";
    case EACCES: return "you do not have permission";
    case EPERM: return "the file or its folder is protected against changes";
    case EROFS: return "the folder is read-only";
    case ENOSPC: return "the disk is full";
#ifdef EDQUOT
    case EDQUOT: return "your disk quota is used up";
#endif
    case EFBIG: return "the file would be larger than allowed";
    case ENAMETOOLONG: return "the name is too long";
    case ENOMEM: return "there is not enough memory";
    case EMFILE:
    case ENFILE: return "too many files are open";
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return "the file is in use";
    case EIO: return "the disk reported an error";
#ifdef ELOOP
    case ELOOP: return "it is a symbolic link that leads round in a circle";
#endif
    default: break;
  }
  std::string text = std::strerror(error_number);
  // The system's text lands in mid-sentence, so "Invalid argument" becomes "invalid argument". Two
  // leading capitals suggest an abbreviation and are left alone.
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' &&
      !(text.size() > 1 && text[1] >= 'A' && text[1] <= 'Z')) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

// The operation is copied, not moved, because IsWriting reads it in the same call and the order in
// which arguments are evaluated is not fixed.
FileError::FileError(std::string operation, std::string path, int error_number)
    : FileError(operation, path, error_number, PlainReason(error_number, IsWriting(operation))) {}

FileError::FileError(std::string operation, std::string path, int error_number, std::string reason)
    : FileError(std::move(operation), std::move(path), error_number, std::move(reason), "") {}

// The base class is initialised before the members, so Describe reads the strings before they are
// moved away. The system text survives only inside the message.
FileError::FileError(std::string operation, std::string path, int error_number, std::string reason,
                     std::string system_text)
    : std::runtime_error(Describe(operation, path, error_number, reason, system_text)),
      operation_(std::move(operation)),
      path_(std::move(path)),
      error_number_(error_number),
      reason_(std::move(reason)) {}

std::vector<std::uint8_t> BufferForFile(const std::string& path, std::uint64_t size) {
  // Tested before the cast below, which would cut a 64-bit size short where size_t has 32 bits.
  // Failed allocations are reported the same way, so callers meet only FileError.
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
// The mode holds a single file type, so at most one of these tests replaces the general wording. A
// folder gets EISDIR and everything else EINVAL; the reason is passed along explicitly, so
// PlainReason is not asked.
FileError NotARegularFile(std::string operation, std::string path, unsigned mode) {
  const char* what = "it is not a regular file";
  if (S_ISDIR(mode)) what = "it is a folder, not a file";
  if (S_ISFIFO(mode)) what = "it is a named pipe, not a file";
  if (S_ISSOCK(mode)) what = "it is a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) what = "it is a device, not a file";
  return FileError(std::move(operation), std::move(path), S_ISDIR(mode) ? EISDIR : EINVAL, what);
}
#endif

}  // namespace polnex
