#include "cli/job_list.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <set>

#include "files/file_error.h"

#ifdef _WIN32
#include <io.h>
#include <stdlib.h>
#else
#include <dirent.h>
#endif

namespace polnex::cli {

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool IsRawFileName(const std::string& name) {
  return name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".hvd";
}

bool EndsInSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// The names of a folder's entries, or the system's error number.
int ListFolder(const std::string& folder, std::vector<std::string>& names) {
#ifdef _WIN32
  const std::string pattern = folder + (EndsInSeparator(folder) ? "" : "\\") + "*";
  _finddata_t found;
  const intptr_t handle = _findfirst(pattern.c_str(), &found);
  if (handle == -1) return errno == ENOENT ? 0 : errno;  // ENOENT: an empty folder
  do {
    names.emplace_back(found.name);
  } while (_findnext(handle, &found) == 0);
  _findclose(handle);
  return 0;
#else
  DIR* dir = opendir(folder.c_str());
  if (!dir) return errno;
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    names.emplace_back(entry->d_name);
    errno = 0;
  }
  const int error = errno;
  closedir(dir);
  return error;
#endif
}

#ifndef _WIN32
std::string FileIdentity(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return "?" + path;
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}
#endif

// What makes two named jobs the same job: they read the same raw file and write the
// same outputs, that is the same folder and the same name as found on disk.
std::string Identity(const Job& job) {
#ifdef _WIN32
  // A folder's spellings ("C:/jobs", "c:\JOBS\") made one; Windows' names ignore case.
  const std::string folder = job.ProjectDir.empty() ? "." : job.ProjectDir;
  char full[_MAX_PATH];
  std::string dir = _fullpath(full, folder.c_str(), sizeof full) ? full : folder;
  std::replace(dir.begin(), dir.end(), '/', '\\');
  while (dir.size() > 3 && EndsInSeparator(dir)) dir.pop_back();
  return Lower(dir) + "\\" + Lower(job.BaseName);
#else
  std::string raw, base;
  try {
    raw = RawFileOf(job, &base);
  } catch (const FileError&) {
    // Several raw files match in other cases: the job fails when it is converted, with
    // the message that names them.
    raw = job.HvdPath;
    base = job.BaseName;
  }
  return FileIdentity(job.ProjectDir.empty() ? "." : job.ProjectDir) + "/" + base + "/" +
         FileIdentity(raw);
#endif
}

}  // namespace

std::string RawFileOf(const Job& job, std::string* base_name) {
  if (base_name) *base_name = job.BaseName;
#ifndef _WIN32
  // An exact name always wins, and a look at it is cheaper than a listing of the folder.
  struct stat st;
  if (stat(job.HvdPath.c_str(), &st) == 0) return job.HvdPath;
  const std::string chosen = job.ProjectDir + job.ChosenName;
  if (IsRawFileName(job.ChosenName) && stat(chosen.c_str(), &st) == 0) return chosen;
#endif
  const Job found = FindJobOnDisk(job);
  if (base_name) *base_name = found.BaseName;
  return found.HvdPath;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == S_IFDIR;
}

NamedJobs CollectJobs(const std::vector<std::string>& names) {
  NamedJobs result;
  std::set<std::string> seen;
  auto add = [&](const std::string& chosen_path) {
    Job job = DeriveJob(chosen_path);
    if (seen.insert(Identity(job)).second) result.jobs.push_back(std::move(job));
  };

  for (const std::string& name : names) {
    if (!IsFolder(name)) {
      add(name);
      continue;
    }
    result.folder_named = true;
    std::vector<std::string> entries;
    if (const int error = ListFolder(name, entries); error != 0) {
      result.failures.push_back(FileError("list the folder", name, error).what());
      continue;
    }
    std::sort(entries.begin(), entries.end());
    const std::string prefix = EndsInSeparator(name) ? name : name + kSeparator;
    bool any = false;
    for (const std::string& entry : entries) {
      if (!IsRawFileName(entry)) continue;
      add(prefix + entry);
      any = true;
    }
    if (!any) result.failures.push_back("the folder \"" + name + "\" holds no job (no .HVD file)");
  }
  return result;
}

}  // namespace polnex::cli
