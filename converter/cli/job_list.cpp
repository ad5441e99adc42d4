#include "cli/job_list.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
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

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

struct FolderEntry {
  std::string name;
  bool folder = false;  // a folder itself, not a link to one
};

// The entries of a folder, without "." and "..", or the system's error number.
int ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
#ifdef _WIN32
  const std::string pattern = folder + (EndsInSeparator(folder) ? "" : "\\") + "*";
  _finddata_t found;
  const intptr_t handle = _findfirst(pattern.c_str(), &found);
  if (handle == -1) return errno == ENOENT ? 0 : errno;  // ENOENT: an empty folder
  do {
    const std::string name = found.name;
    if (name == "." || name == "..") continue;
    entries.push_back({name, (found.attrib & _A_SUBDIR) != 0});
  } while (_findnext(handle, &found) == 0);
  _findclose(handle);
  return 0;
#else
  DIR* dir = opendir(folder.c_str());
  if (!dir) return errno;
  const std::string prefix = EndsInSeparator(folder) ? folder : folder + kSeparator;
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") {
      errno = 0;
      continue;
    }
    bool is_folder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st;
      is_folder = lstat((prefix + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back({name, is_folder});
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

bool EndsInSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == S_IFDIR;
}

namespace {

// Walks the named folders, adding their jobs.
class FolderSearch {
 public:
  FolderSearch(NamedJobs& result, bool recursive) : result_(result), recursive_(recursive) {}

  void AddJob(const std::string& chosen_path) {
    Job job = DeriveJob(chosen_path);
    if (seen_.insert(Identity(job)).second) result_.jobs.push_back(std::move(job));
  }

  // A folder named on the command line. One whose jobs were named before has jobs.
  void AddNamedFolder(const std::string& folder) {
    bool has_folders = false;
    if (Search(folder, empty_, has_folders) == kEmpty) {
      named_empty_.push_back({folder, NoJobIn(folder, has_folders)});
    }
  }

  // Named folders without jobs fail the run only when it found no job at all.
  void Finish() {
    for (NameFailure& empty : named_empty_) {
      if (result_.jobs.empty()) {
        result_.failures.push_back(std::move(empty));
      } else {
        result_.notes.push_back(std::move(empty.message));
      }
    }
    result_.notes.insert(result_.notes.end(), empty_.begin(), empty_.end());
  }

 private:
  enum Found { kJobs, kEmpty, kUnlisted };

  std::string NoJobIn(const std::string& folder, bool has_folders = false) const {
    return "the folder \"" + folder + "\" holds no job (no .HVD file" +
           (has_folders && !recursive_ ? "; the folders inside it are searched with -r" : "") + ")";
  }

  // The folder's jobs, then (recursively) its folders'. A folder inside it whose whole
  // tree holds no job goes into `empty`, only the outermost of such a tree.
  // `has_folders` tells whether it holds folders.
  Found Search(const std::string& folder, std::vector<std::string>& empty, bool& has_folders) {
    std::vector<FolderEntry> entries;
    if (const int error = ListFolder(folder, entries); error != 0) {
      result_.failures.push_back({folder, FileError("list the folder", folder, error).what()});
      return kUnlisted;
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    const std::string prefix = EndsInSeparator(folder) ? folder : folder + kSeparator;
    bool any = false;
    for (const FolderEntry& entry : entries) {
      has_folders = has_folders || entry.folder;
      if (entry.folder || !IsRawFileName(entry.name)) continue;
      AddJob(prefix + entry.name);
      any = true;
    }
    if (recursive_) {
      std::vector<std::string> empty_inside;
      for (const FolderEntry& entry : entries) {
        if (!entry.folder) continue;
        const std::string inside = prefix + entry.name;
        bool inner_folders = false;
        switch (Search(inside, empty_inside, inner_folders)) {
          case kJobs: any = true; break;
          case kEmpty: empty_inside.push_back(NoJobIn(inside)); break;
          case kUnlisted: any = true; break;  // failed already: not also a folder without jobs
        }
      }
      // A tree without any job is told once, by its outermost folder.
      if (any) empty.insert(empty.end(), empty_inside.begin(), empty_inside.end());
    }
    return any ? kJobs : kEmpty;
  }

  NamedJobs& result_;
  bool recursive_;
  std::set<std::string> seen_;
  std::vector<std::string> empty_;        // folders inside named ones, without jobs
  std::vector<NameFailure> named_empty_;  // named folders without jobs
};

}  // namespace

NamedJobs CollectJobs(const std::vector<std::string>& names, bool recursive) {
  NamedJobs result;
  FolderSearch search(result, recursive);
  for (const std::string& name : names) {
    if (IsFolder(name)) {
      result.folder_named = true;
      search.AddNamedFolder(name);
    } else if (EndsInSeparator(name)) {
      // "nonexist/" names a folder: its absence is the message, not a job ".HVD" in it.
      struct stat st;
      const int error = stat(name.c_str(), &st) == 0 ? ENOTDIR : errno;
      const char* reason = error == ENOENT    ? "the folder does not exist"
                           : error == ENOTDIR ? "it is not a folder"
                                              : nullptr;
      result.failures.push_back(
          {name, reason ? FileError("list the folder", name, error, reason).what()
                        : FileError("list the folder", name, error).what()});
    } else {
      search.AddJob(name);
    }
  }
  search.Finish();
  return result;
}

std::vector<std::vector<std::size_t>> JobsThatShareFiles(const std::vector<Job>& jobs) {
  std::vector<std::vector<std::size_t>> groups;
  std::map<std::string, std::size_t> group_of;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const Job& job = jobs[i];
#ifdef _WIN32
    const std::string folder = Lower(job.ProjectDir);
#else
    const std::string folder = FileIdentity(job.ProjectDir.empty() ? "." : job.ProjectDir);
#endif
    const auto [at, added] = group_of.emplace(folder + "/" + Lower(job.BaseName), groups.size());
    if (added) groups.emplace_back();
    groups[at->second].push_back(i);
  }
  return groups;
}

}  // namespace polnex::cli
