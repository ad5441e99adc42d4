#pragma once
// What a run of several jobs tells the user, as each job is done: a line for a job
// converted (its name, the files written, its warning count) on `out`, its warnings and
// the message of a job that failed on `err`; on a terminal a line below them counting
// the jobs done; at the end "N converted (W with warnings), M failed". Quiet drops the
// count of jobs done and the lines of jobs converted; warnings and failures stay. JSON
// puts one record a job on `out` instead of its line (json_record.h), the final count
// going to `err`. Names and messages are shown with their control characters escaped.
// Safe to call from several threads: each job's lines stay together.
//
// Once a write to `out` fails (a full disk, a reader that went away), nothing more is
// written there; the jobs go on, and OutError() tells the caller.

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "cli/status_line.h"
#include "files/job.h"
#include "files/run.h"

namespace polnex::cli {

struct ReportStyle {
  Redraw progress = Redraw::kNone;  // how `err` shows the count of jobs done
  bool quiet = false;
  bool json = false;
};

class BatchReport {
 public:
  BatchReport(std::FILE* out, std::FILE* err, std::size_t total, ReportStyle style);

  void Converted(const Job& job, const RunResult& result);
  // A job that failed; `warnings` are those it had before (a strict run's).
  void Failed(const Job& job, const std::string& message,
              const std::vector<std::string>& warnings = {});
  // A name on the command line that gave no job (a folder that cannot be listed).
  void Failed(const std::string& name, const std::string& message);
  // Said on `err` and counted nowhere (a folder without jobs beside others).
  void Note(const std::string& message);
  // Ends the progress line and writes the final count.
  void Finish();

  std::size_t ConvertedCount() const { return converted_; }
  std::size_t WithWarningsCount() const { return with_warnings_; }
  std::size_t FailedCount() const { return failed_; }
  // The system's error number of the first write to `out` that failed, else 0.
  int OutError() const { return out_error_; }

 private:
  void Warnings(const std::string& name, const std::vector<std::string>& warnings);
  void Error(const std::string& text);
  void Out(const std::string& text);
  void DrawProgress();

  std::mutex mutex_;
  std::FILE* out_;
  std::FILE* err_;
  std::size_t total_;
  ReportStyle style_;
  StatusLine progress_;
  std::size_t converted_ = 0;
  std::size_t with_warnings_ = 0;
  std::size_t failed_ = 0;
  int out_error_ = 0;
};

// "1 warning", "2 warnings".
std::string WarningCount(std::size_t count);
// "1 finding", "2 findings".
std::string FindingCount(std::size_t count);

// The last line of a run: "195 converted (12 with warnings), 2 failed".
std::string FinalCount(std::size_t converted, std::size_t with_warnings, std::size_t failed);

}  // namespace polnex::cli
