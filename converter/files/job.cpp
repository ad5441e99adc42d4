#include "files/job.h"

#include <cerrno>
#include <vector>

#include "files/file_error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace polnex {

namespace {

// Case is compared for ASCII letters only: other bytes are matched as they are, since
// the folder's names need not be in any known encoding.
[[maybe_unused]] bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::size_t NameStart(std::string_view path) {
  const std::size_t sep = path.find_last_of("\\/");
  return sep == std::string_view::npos ? 0 : sep + 1;
}

std::string Quoted(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "\"" : ", \"") + name + "\"";
  return text;
}

// The file names in `dir` ("" for the current folder) that equal `name` ignoring case.
std::vector<std::string> MatchesIgnoringCase(const std::string& dir, const std::string& name) {
  std::vector<std::string> found;
#ifdef _WIN32
  // The file system itself ignores case: it finds the one file and says its name. A
  // name with wildcards would find other files: no file has such a name.
  if (name.find_first_of("*?") != std::string::npos) return found;
  WIN32_FIND_DATAA data;
  const HANDLE search = FindFirstFileA((dir + name).c_str(), &data);
  if (search != INVALID_HANDLE_VALUE) {
    found.push_back(data.cFileName);
    FindClose(search);
  }
#else
  DIR* folder = opendir(dir.empty() ? "." : dir.c_str());
  if (!folder) return found;
  while (const dirent* entry = readdir(folder)) {
    if (SameIgnoringCase(entry->d_name, name)) found.push_back(entry->d_name);
  }
  closedir(folder);
#endif
  return found;
}

// The name of the job file `name` in `dir` as it is on disk; `exact` are the names
// that win outright, in order. Among several others, the one whose name spells the
// job's name exactly (only its extension in another case) wins.
std::string FindName(const std::string& dir, const std::string& name,
                     const std::vector<std::string>& exact) {
#ifndef _WIN32
  // An exact name that is there wins whatever else the folder holds, so the folder is
  // listed only when none is: a folder of a day's jobs is not read once per file.
  for (const std::string& wanted : exact) {
    struct stat info;
    if (SameIgnoringCase(wanted, name) && lstat((dir + wanted).c_str(), &info) == 0) return wanted;
  }
#endif
  const std::vector<std::string> found = MatchesIgnoringCase(dir, name);
  for (const std::string& wanted : exact) {
    for (const std::string& f : found) {
      if (f == wanted) return f;
    }
  }
  if (found.size() == 1) return found.front();
  const std::size_t dot = name.rfind('.');
  std::vector<std::string> same_stem;
  for (const std::string& f : found) {
    if (dot != std::string::npos && f.compare(0, dot, name, 0, dot) == 0) same_stem.push_back(f);
  }
  if (same_stem.size() == 1) return same_stem.front();
  if (found.empty()) return name;
  throw FileError(
      "read", dir + name, ENOENT,
      "there is no file of exactly this name, and several in other cases: " + Quoted(found));
}

}  // namespace

std::string RunSuffixOf(std::string_view base_name) {
  const std::size_t dash = base_name.rfind('-');
  if (dash == std::string_view::npos) return "-99";
  return "-" + std::string(base_name.substr(dash + 1));
}

Job DeriveJob(std::string_view chosen_path) {
  Job job;
  const std::size_t name_start = NameStart(chosen_path);
  const std::size_t dot = chosen_path.rfind('.');
  const bool has_extension = dot != std::string_view::npos && dot >= name_start;

  job.FileStem = std::string(has_extension ? chosen_path.substr(0, dot) : chosen_path);
  job.ProjectDir = std::string(chosen_path.substr(0, name_start));
  job.BaseName = job.FileStem.substr(name_start);
  job.ChosenName = std::string(chosen_path.substr(name_start));
  job.HvdPath = job.FileStem + ".HVD";
  job.CtxPath = job.FileStem + ".CTX";
  job.RtxPath = job.FileStem + ".RTX";
  job.TrvPath = job.FileStem + ".TRV";
  job.ObsPath = job.FileStem + ".obs";
  job.PfPath = job.FileStem + ".pf";
  job.RunSuffix = RunSuffixOf(job.BaseName);
  return job;
}

Job FindJobOnDisk(const Job& chosen) {
  const std::string& dir = chosen.ProjectDir;
  const std::string raw_name = chosen.BaseName + ".HVD";
  const std::string raw = FindName(dir, raw_name, {raw_name, chosen.ChosenName});

  // The job's name as the raw file spells it (the two have the same length).
  const std::string base = raw.substr(0, raw.size() - 4);
  Job job = DeriveJob(dir + base + ".HVD");
  job.ChosenName = chosen.ChosenName;
  job.HvdPath = dir + raw;
  const auto find = [&](const char* extension) {
    const std::string exact = base + extension;
    return dir + FindName(dir, exact, {exact});
  };
  job.CtxPath = find(".CTX");
  job.RtxPath = find(".RTX");
  job.PfPath = find(".pf");
  return job;
}

}  // namespace polnex
