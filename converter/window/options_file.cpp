/*
 * Turns the window's options into Name=value lines and back. Reader and writer share the key names
 * below, so renaming one makes the reader skip that line in files already written. The reader
 * starts from the defaults of WindowOptions and replaces only what a line names. Recent jobs are
 * written and read in list order, which keeps the latest first.
 */
#include "window/options_file.h"

#include <algorithm>
#include <string_view>

#include "files/file_io.h"
#include "formats/column_writer.h"

namespace polnex::shell {

namespace {

constexpr std::string_view kUnits = "Units";
constexpr std::string_view kPrefix = "Prefix";
constexpr std::string_view kCurveCode = "CurveCode";
constexpr std::string_view kCommentDelimiter = "CommentDelimiter";
constexpr std::string_view kObsOnly = "ObsOnly";
constexpr std::string_view kRecentJob = "RecentJob";

}  // namespace

std::optional<WindowOptions> ReadOptionsFile(const std::string& path) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadFileIfExists(path);
  if (!bytes) return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());

  WindowOptions options;
  std::size_t start = 0;
  while (start < text.size()) {
    // A last line without a line end still counts: end becomes the text's size, and start then
    // passes it and stops the loop.
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only the first '=' splits, so "Prefix=A=B" gives the value "A=B"; spaces are kept.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, equals);
    const std::string value(line.substr(equals + 1));
    if (name == kUnits) {
      options.metric = value == "Metric";
    } else if (name == kPrefix) {
      options.prefix = value;
    } else if (name == kCurveCode) {
      options.curve_code = value;
    } else if (name == kCommentDelimiter) {
      options.comment_delimiter = value;
    } else if (name == kObsOnly) {
      // Anything but "0" turns this on, an empty value included.
      options.obs_only = value != "0";
    } else if (name == kRecentJob && !value.empty() &&
               options.recent_jobs.size() < kRecentJobCount &&
               std::find(options.recent_jobs.begin(), options.recent_jobs.end(), value) ==
                   options.recent_jobs.end()) {
      // The first of two equal paths stays: A, B, A, C is read as A, B, C.
      options.recent_jobs.push_back(value);
    }
  }
  return options;
}

void WriteOptionsFile(const std::string& path, const WindowOptions& options) {
  AtomicFile file(path);
  {
    ColumnWriter writer(file);
    auto line = [&writer](std::string_view name, std::string_view value) {
      writer.Text(std::string(name) + "=" + std::string(value)).End();
    };
    line(kUnits, options.metric ? "Metric" : "English");
    line(kPrefix, options.prefix);
    line(kCurveCode, options.curve_code);
    line(kCommentDelimiter, options.comment_delimiter);
    line(kObsOnly, options.obs_only ? "1" : "0");
    for (const std::string& job : options.recent_jobs) line(kRecentJob, job);
    // The text must reach the file before Commit.
    writer.Flush();
  }
  file.Commit();
}

void RememberJob(std::vector<std::string>& recent, const std::string& path) {
  // Erasing first moves a known job up: A, B, C with C becomes C, A, B.
  recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
  recent.insert(recent.begin(), path);
  if (recent.size() > kRecentJobCount) recent.resize(kRecentJobCount);
}

}  // namespace polnex::shell
