#pragma once
// The first page's options and the recent jobs, remembered between starts in a file of
// their own beside the settings file, so that polnex.ini keeps its three lines as
// earlier versions read them. One "Name=value" line each, CR LF, single-byte text:
//   Units=Metric | English, Prefix=S, CurveCode=*, CommentDelimiter=,, ObsOnly=1 | 0,
//   and RecentJob=<path> for each recent job, the latest first.
// The file is written at close and never required: without it the window starts
// with the table's defaults. Lines it does not know are passed over.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace polnex::shell {

inline constexpr const char* kOptionsFileName = "polnex-options.ini";
// How many jobs the file box's list remembers.
inline constexpr std::size_t kRecentJobCount = 4;

struct WindowOptions {
  bool metric = false;
  std::string prefix = "S";
  std::string curve_code = "*";
  std::string comment_delimiter = ",";
  bool obs_only = true;
  std::vector<std::string> recent_jobs;  // the latest first, at most kRecentJobCount
};

// Nothing when the file does not exist. Throws FileError when it cannot be read.
std::optional<WindowOptions> ReadOptionsFile(const std::string& path);

// Replaces the file whole, or leaves it as it was. Throws FileError.
void WriteOptionsFile(const std::string& path, const WindowOptions& options);

// `path` first in `recent`, once, and no more than kRecentJobCount entries.
void RememberJob(std::vector<std::string>& recent, const std::string& path);

}  // namespace polnex::shell
