#include "files/file_error.h"

#include <cstring>

namespace polnex {

namespace {
std::string Describe(const std::string& operation, const std::string& path, int error_number) {
  return "cannot " + operation + " \"" + path + "\": " + std::strerror(error_number) + " (error " +
         std::to_string(error_number) + ")";
}
}  // namespace

FileError::FileError(std::string operation, std::string path, int error_number)
    : std::runtime_error(Describe(operation, path, error_number)),
      operation_(std::move(operation)),
      path_(std::move(path)),
      error_number_(error_number) {}

}  // namespace polnex
