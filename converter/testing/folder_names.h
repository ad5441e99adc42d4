#pragma once
// What a folder holds, as the tests compare it: the names of its entries, files and
// folders alike, hidden ones included.

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace polnex::testing {

inline std::set<std::string> NamesIn(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// Whether two names that differ only in case are two files in `dir`: they are on the
// usual Linux file systems, not on Windows ones.
inline bool CaseSensitiveNames(const std::filesystem::path& dir) {
  const std::filesystem::path probe = dir / ".polnex-case-probe";
  std::filesystem::remove(probe);
  { std::ofstream(probe.string()).put('x'); }
  const bool sensitive = !std::filesystem::exists(dir / ".POLNEX-CASE-PROBE");
  std::filesystem::remove(probe);
  return sensitive;
}

}  // namespace polnex::testing
