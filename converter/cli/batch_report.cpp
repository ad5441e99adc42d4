#include "cli/batch_report.h"

#include <cerrno>

namespace polnex::cli {

namespace {

constexpr const char* kProgram = "polnex-convert";

std::string FileName(const std::string& path) {
  const std::size_t sep = path.find_last_of("\\/");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

}  // namespace

std::string WarningCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " warning" : " warnings");
}

std::string FindingCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " finding" : " findings");
}

BatchReport::BatchReport(std::FILE* out, std::FILE* err, std::size_t total, bool progress_line,
                         bool quiet)
    : out_(out), err_(err), total_(total), progress_line_(progress_line && !quiet), quiet_(quiet) {
  std::lock_guard lock(mutex_);
  DrawProgress();
}

void BatchReport::Converted(const Job& job, const RunResult& result) {
  std::lock_guard lock(mutex_);
  ++converted_;
  if (!quiet_) {
    ClearProgress();
    std::string line = job.FileStem + ":";
    for (const std::string& path : result.written) line += " " + FileName(path);
    line += ", " + WarningCount(result.warnings.size());
    // A run with the check counts its findings too.
    if (result.survey) line += ", " + FindingCount(result.findings.size());
    line += "\n";
    std::fputs(line.c_str(), out_);
    FlushOut();  // before its warnings, which go to the other stream
    for (const std::string& warning : result.warnings) {
      std::fprintf(err_, "%s: %s: warning: %s\n", kProgram, job.FileStem.c_str(), warning.c_str());
    }
    for (const std::string& finding : result.findings) {
      std::fprintf(err_, "%s: %s: finding: %s\n", kProgram, job.FileStem.c_str(), finding.c_str());
    }
    std::fflush(err_);
  }
  DrawProgress();
}

void BatchReport::Failed(const Job& job, const std::string& message) {
  Failed(job.FileStem + ": " + message);
}

void BatchReport::Failed(const std::string& message) {
  std::lock_guard lock(mutex_);
  ++failed_;
  ClearProgress();
  FlushOut();
  std::fprintf(err_, "%s: %s\n", kProgram, message.c_str());
  std::fflush(err_);
  DrawProgress();
}

void BatchReport::Finish() {
  std::lock_guard lock(mutex_);
  ClearProgress();
  std::fflush(err_);
  std::fprintf(out_, "%zu converted, %zu failed\n", converted_, failed_);
  FlushOut();
}

void BatchReport::FlushOut() {
  errno = 0;
  if ((std::fflush(out_) != 0 || std::ferror(out_)) && out_error_ == 0)
    out_error_ = errno ? errno : EIO;
}

void BatchReport::ClearProgress() {
  if (!drawn_) return;
  std::fputs("\r\x1b[K", err_);
  drawn_ = false;
}

void BatchReport::DrawProgress() {
  if (!progress_line_) return;
  std::fprintf(err_, "\r%zu of %zu jobs done\x1b[K", converted_ + failed_, total_);
  std::fflush(err_);
  drawn_ = true;
}

}  // namespace polnex::cli
