#pragma once
// A scratch folder of the test's own under the build's scratch root, removed with
// everything in it at the end.

#include <errno.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace polnex::testing {

// Where scratch folders go: TEST_TMPDIR when it is set, so that each build folder has
// scratch files of its own and two suites run side by side never share a file; the
// system's temporary folder otherwise.
inline std::filesystem::path ScratchRoot() {
  const char* root = getenv("TEST_TMPDIR");
  const std::filesystem::path dir = std::filesystem::absolute(
      root && *root ? std::filesystem::path(root) : std::filesystem::temp_directory_path());
  std::filesystem::create_directories(dir);
  return dir;
}

class ScratchDir {
 public:
  // `label` starts the folder's name, so that a folder left by a killed run tells which
  // tests made it.
  explicit ScratchDir(std::string_view label = "polnex") {
    std::string pattern = (ScratchRoot() / (std::string(label) + "-XXXXXX")).string();
#ifdef _WIN32
    // No mkdtemp here: a random name, taken only when no other folder has it.
    std::random_device random;
    const std::string prefix = pattern.substr(0, pattern.size() - 6);
    for (int attempt = 0; attempt < 100; ++attempt) {
      static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
      std::string name = prefix;
      for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
      std::error_code ec;
      if (std::filesystem::create_directory(name, ec)) {
        path_ = name;
        return;
      }
      if (ec) throw std::system_error(ec, "cannot make a scratch folder " + name);
    }
    throw std::runtime_error("cannot make a scratch folder " + pattern + ": every name taken");
#else
    if (!mkdtemp(pattern.data()))
      throw std::system_error(errno, std::generic_category(),
                              "cannot make a scratch folder " + pattern);
    path_ = pattern;
#endif
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // A folder as the window and its settings file keep it: with its trailing separator.
  // A sub-folder is made when it does not exist yet.
  std::string Dir(const std::string& sub = "") const {
    const std::filesystem::path dir = sub.empty() ? path_ : path_ / sub;
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace polnex::testing
