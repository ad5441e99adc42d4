#pragma once
// A scratch folder of the test's own, removed with everything in it at the end.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace polnex::shell::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "polnex-shell-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // A directory value as the window and its settings file keep it: with its trailing
  // separator. A sub-folder is made when it does not exist yet.
  std::string Dir(const std::string& sub = "") const {
    const std::filesystem::path dir = sub.empty() ? path_ : path_ / sub;
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace polnex::shell::testing
