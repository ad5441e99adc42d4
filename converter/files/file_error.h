#pragma once
// A file operation that failed, with what the user needs to act on it: what could not
// be done, the path, the reason in plain words and the platform's error number.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace polnex {

class FileError : public std::runtime_error {
 public:
  // `what` reads: Cannot <operation> "<path>": <reason> (error <number>), for example
  //   Cannot write "/data/jobs/SR12-A.TRV": the folder is read-only (error 30)
  // The reason is said in plain words for the errors a surveyor meets (a full disk, a
  // read-only folder, a missing file), else it is the system's own text.
  FileError(std::string operation, std::string path, int error_number);
  // The same with a reason of the caller's, for a refusal the system did not make (a
  // job file that is a device, an output the user made read-only).
  FileError(std::string operation, std::string path, int error_number, std::string reason);
  // The same with the system's own text for the number besides our reason:
  //   Cannot replace "C:\jobs\SR12-A.obs": the file is open in another program (error 32:
  //   The process cannot access the file because it is being used by another process)
  FileError(std::string operation, std::string path, int error_number, std::string reason,
            std::string system_text);

  const std::string& Operation() const { return operation_; }
  const std::string& Path() const { return path_; }
  int ErrorNumber() const { return error_number_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string operation_;
  std::string path_;
  int error_number_;
  std::string reason_;
};

// The plain reason for an error number; `writing` picks the words for an output (a
// missing folder) over those for an input (a missing file).
std::string PlainReason(int error_number, bool writing);

#ifdef _WIN32
// The error of a Windows call (GetLastError()) as the user reads it: our plain reason for
// the errors a surveyor meets (a file open in another program, a full disk, access
// denied), the number and the system's own text. `reason` replaces the plain reason.
// The one translation of Windows errors in the program (platform_win32.cpp).
FileError WindowsFileError(std::string operation, std::string path, unsigned long code,
                           std::string reason = "");
#endif

// Room for the whole of a file of `size` bytes; a file too large for the memory there is
// is named in the FileError.
std::vector<std::uint8_t> BufferForFile(const std::string& path, std::uint64_t size);

#ifndef _WIN32
// The refusal of a path that is there but is no regular file (a folder, a named pipe, a
// device, a socket), with `st_mode` of what is there.
FileError NotARegularFile(std::string operation, std::string path, unsigned mode);
#endif

}  // namespace polnex
