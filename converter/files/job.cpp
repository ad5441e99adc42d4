#include "files/job.h"

#include <cerrno>
#include <memory>
#include <vector>

#include "files/file_error.h"

#include "files/platform.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace polnex {

namespace {

// Case is compared for ASCII letters only: other bytes are matched as they are, since
// the folder's names need not be in any known encoding.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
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

// The names of a folder, listed when first needed: once per run with a JobFolders,
// else once per lookup of a job.
class Listing {
 public:
  Listing(std::string dir, JobFolders* folders) : dir_(std::move(dir)), folders_(folders) {}
  const std::vector<std::string>& Names() {
    if (!names_) {
      if (folders_) {
        names_ = folders_->Names(dir_);
      } else {
        auto names = std::make_shared<std::vector<std::string>>();
        platform::ListFolder(dir_, *names);
        names_ = std::move(names);
      }
    }
    return *names_;
  }
  const std::string& Dir() const { return dir_; }

 private:
  std::string dir_;
  JobFolders* folders_;
  std::shared_ptr<const std::vector<std::string>> names_;
};

// The name of the job file `name` in the folder as it is on disk; `exact` are the names
// that win outright, in order. Among several others, the one whose name spells the
// job's name exactly (only its extension in another case) wins.
std::string FindName(Listing& listing, const std::string& name,
                     const std::vector<std::string>& exact) {
  const std::string& dir = listing.Dir();
#ifndef _WIN32
  // An exact name that is there wins whatever else the folder holds, so the folder is
  // listed only when none is.
  for (const std::string& wanted : exact) {
    struct stat info;
    if (SameIgnoringCase(wanted, name) && lstat((dir + wanted).c_str(), &info) == 0) return wanted;
  }
#endif
  std::vector<std::string> found;
  for (const std::string& f : listing.Names()) {
    if (SameIgnoringCase(f, name)) found.push_back(f);
  }
#ifdef _WIN32
  // The file system itself ignores case: one file at most answers to the name. One that
  // came after the folder was listed is named as asked.
  if (found.empty() && platform::Exists(dir + name)) return name;
#endif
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

Job FindJobOnDisk(const Job& chosen, JobFolders* folders) {
  const std::string& dir = chosen.ProjectDir;
  Listing listing(dir, folders);
  const std::string raw_name = chosen.BaseName + ".HVD";
  const std::string raw = FindName(listing, raw_name, {raw_name, chosen.ChosenName});

  // The job's name as the raw file spells it (the two have the same length).
  const std::string base = raw.substr(0, raw.size() - 4);
  Job job = DeriveJob(dir + base + ".HVD");
  job.ChosenName = chosen.ChosenName;
  job.HvdPath = dir + raw;
  const auto find = [&](const char* extension) {
    const std::string exact = base + extension;
    return dir + FindName(listing, exact, {exact});
  };
  job.CtxPath = find(".CTX");
  job.RtxPath = find(".RTX");
  job.PfPath = find(".pf");
  return job;
}

}  // namespace polnex
