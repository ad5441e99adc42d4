#pragma once
// A file operation that failed, with what the user needs to act on it: the operation,
// the path, and the platform's error number and text.

#include <stdexcept>
#include <string>

namespace polnex {

class FileError : public std::runtime_error {
 public:
  // `what` reads: cannot <operation> "<path>": <system text> (error <number>)
  FileError(std::string operation, std::string path, int error_number);

  const std::string& Operation() const { return operation_; }
  const std::string& Path() const { return path_; }
  int ErrorNumber() const { return error_number_; }

 private:
  std::string operation_;
  std::string path_;
  int error_number_;
};

}  // namespace polnex
