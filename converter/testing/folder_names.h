#pragma once
// What a folder holds, as the tests compare it: the names of its entries, files and
// folders alike, hidden ones included.

#include <filesystem>
#include <set>
#include <string>

namespace polnex::testing {

inline std::set<std::string> NamesIn(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

}  // namespace polnex::testing
