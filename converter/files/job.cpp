#include "files/job.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace polnex {

std::string RunSuffixOf(std::string_view base_name) {
  const std::size_t dash = base_name.rfind('-');
  if (dash == std::string_view::npos) return "-99";
  return "-" + std::string(base_name.substr(dash + 1));
}

Job DeriveJob(std::string_view chosen_path) {
  Job job;
  const std::size_t sep = chosen_path.find_last_of("\\/");
  const std::size_t name_start = sep == std::string_view::npos ? 0 : sep + 1;
  const std::size_t dot = chosen_path.rfind('.');
  const bool has_extension = dot != std::string_view::npos && dot >= name_start;

  job.FileStem = std::string(has_extension ? chosen_path.substr(0, dot) : chosen_path);
  job.ProjectDir = std::string(chosen_path.substr(0, name_start));
  job.BaseName = job.FileStem.substr(name_start);
  job.HvdPath = job.FileStem + ".HVD";
  job.CtxPath = job.FileStem + ".CTX";
  job.RtxPath = job.FileStem + ".RTX";
  job.TrvPath = job.FileStem + ".TRV";
  job.ObsPath = job.FileStem + ".obs";
  job.PfPath = job.FileStem + ".pf";
  job.RunSuffix = RunSuffixOf(job.BaseName);
  return job;
}

std::string FindJobFile(const std::string& path) {
#ifdef _WIN32
  // Windows itself finds a file whatever the case of its name; and std::filesystem
  // would read the job's ANSI code page path as UTF-8.
  return path;
#else
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path wanted(path);
  if (fs::exists(wanted, ec)) return path;

  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  };
  const std::string wanted_name = lower(wanted.filename().string());
  const fs::path dir = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (lower(it->path().filename().string()) == wanted_name && it->is_regular_file(ec)) {
      return wanted.has_parent_path() ? (dir / it->path().filename()).string()
                                      : it->path().filename().string();
    }
  }
  return path;
#endif
}

}  // namespace polnex
