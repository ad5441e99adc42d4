#pragma once
// What a run of several jobs tells the user, as each job is done: a line for a job
// converted (its name, the files written, its warning count) on `out`, its warnings and
// the message of a job that failed on `err`; on a terminal a line below them counting
// the jobs done; at the end "N converted, M failed". Quiet keeps only the failures and
// the final line. Safe to call from several threads: each job's lines stay together.

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

#include "files/job.h"
#include "files/run.h"

namespace polnex::cli {

class BatchReport {
 public:
  // `progress_line`: err is a terminal that shows the count of jobs done.
  BatchReport(std::FILE* out, std::FILE* err, std::size_t total, bool progress_line, bool quiet);

  void Converted(const Job& job, const RunResult& result);
  void Failed(const Job& job, const std::string& message);
  // A name on the command line that gave no job (a folder that cannot be listed).
  void Failed(const std::string& message);
  // Ends the progress line and writes the final count.
  void Finish();

  std::size_t ConvertedCount() const { return converted_; }
  std::size_t FailedCount() const { return failed_; }
  // The system's error number of the first write to `out` that failed, else 0.
  int OutError() const { return out_error_; }

 private:
  void ClearProgress();
  void DrawProgress();
  void FlushOut();

  std::mutex mutex_;
  std::FILE* out_;
  std::FILE* err_;
  std::size_t total_;
  bool progress_line_;
  bool quiet_;
  bool drawn_ = false;
  std::size_t converted_ = 0;
  std::size_t failed_ = 0;
  int out_error_ = 0;
};

// "1 warning", "2 warnings".
std::string WarningCount(std::size_t count);
// "1 finding", "2 findings".
std::string FindingCount(std::size_t count);

}  // namespace polnex::cli
