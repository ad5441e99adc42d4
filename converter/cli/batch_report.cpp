/*
 * Turns the outcome of each job into text on two streams and keeps the running counts. The public
 * reporting methods take the mutex, clear the progress line, write their lines and, except for
 * Finish, draw it again. The private helpers expect the lock to be held already, because a
 * std::mutex cannot be taken twice by one thread. Text for `out` passes through Out, which
 * remembers the first failed write and drops what comes later.
 */
#include "cli/batch_report.h"

#include <cerrno>
#include <utility>

#include "cli/finding_lines.h"
#include "cli/json_record.h"
#include "cli/printable_text.h"
#include "survey/finding_text.h"

namespace polnex::cli {

namespace {

constexpr const char* kProgram = "polnex-convert";

std::string FileName(const std::string& path) {
  // Both separators count, so "a\b/c.txt" gives "c.txt", and a path without any is returned whole.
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

std::string FinalCount(std::size_t converted, std::size_t with_warnings, std::size_t failed) {
  return std::to_string(converted) + " converted (" + std::to_string(with_warnings) +
         " with warnings), " + std::to_string(failed) + " failed";
}

BatchReport::BatchReport(std::FILE* out, std::FILE* err, std::size_t total, ReportStyle style)
    : out_(out),
      err_(err),
      total_(total),
      style_(style),
      progress_(err, style.quiet ? Redraw::kNone : style.progress) {
  std::lock_guard lock(mutex_);
  DrawProgress();
}

void BatchReport::Converted(const Job& job, const RunResult& result) {
  std::lock_guard lock(mutex_);
  ++converted_;
  if (!result.warnings.empty()) ++with_warnings_;
  progress_.Clear();
  if (style_.json) {
    std::vector<std::string> findings;
    if (result.survey) findings = FindingLinesOf(result.survey->findings);
    Out(JsonLine(
        JobRecord{job.FileStem, true, result.written, result.warnings, std::move(findings), {}}));
  } else if (!style_.quiet) {
    std::string line = job.FileStem + ":";
    for (const std::string& path : result.written) line += " " + FileName(path);
    line += ", " + WarningCount(result.warnings.size());
    // A run with the check counts its findings too.
    if (result.survey) line += ", " + FindingCount(result.FindingCount());
    Out(Printable(line) + "\n");
  }
  Warnings(job.FileStem, result.warnings);
  if (result.survey) {
    // WriteFindingLines writes to `err` without going through Error, so `out` is flushed here to
    // keep the order.
    if (out_error_ == 0) std::fflush(out_);
    WriteFindingLines(err_, job.FileStem + ": ", *result.survey);
  }
  DrawProgress();
}

void BatchReport::Failed(const Job& job, const std::string& message,
                         const std::vector<std::string>& warnings) {
  std::lock_guard lock(mutex_);
  ++failed_;
  progress_.Clear();
  if (style_.json) Out(JsonLine(JobRecord{job.FileStem, false, {}, warnings, {}, message}));
  Warnings(job.FileStem, warnings);
  Error(job.FileStem + ": " + message);
  DrawProgress();
}

void BatchReport::Failed(const std::string& name, const std::string& message) {
  std::lock_guard lock(mutex_);
  ++failed_;
  progress_.Clear();
  if (style_.json) Out(JsonLine(JobRecord{name, false, {}, {}, {}, message}));
  // The message is shown without the name in front, so it has to make sense alone; only the JSON
  // record carries the name.
  Error(message);
  DrawProgress();
}

void BatchReport::Note(const std::string& message) {
  std::lock_guard lock(mutex_);
  progress_.Clear();
  Error(message);
  DrawProgress();
}

void BatchReport::Finish() {
  std::lock_guard lock(mutex_);
  progress_.Clear();
  const std::string count = FinalCount(converted_, with_warnings_, failed_) + "\n";
  // With JSON, `out` holds nothing but records, so the count goes to the other stream.
  if (style_.json) {
    std::fputs(count.c_str(), err_);
    std::fflush(err_);
  } else {
    std::fflush(err_);
    Out(count);
  }
}

void BatchReport::Warnings(const std::string& name, const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) Error(name + ": warning: " + warning);
}

// A line on `err`, after what `out` holds so far, so that the two read in order on
// one terminal.
void BatchReport::Error(const std::string& text) {
  if (out_error_ == 0) std::fflush(out_);
  std::fprintf(err_, "%s: %s\n", kProgram, Printable(text).c_str());
  std::fflush(err_);
}

void BatchReport::Out(const std::string& text) {
  if (out_error_ != 0) return;
  // Clearing errno first ties a later value to this write. The flush brings a full disk to light
  // here instead of at some later call, and EIO stands in when the stream failed without setting
  // errno.
  errno = 0;
  std::fputs(text.c_str(), out_);
  if ((std::fflush(out_) != 0 || std::ferror(out_)) && out_error_ == 0)
    out_error_ = errno ? errno : EIO;
}

void BatchReport::DrawProgress() {
  // Failures count as done: 3 converted and 1 failed of 10 give "4 of 10 jobs done".
  progress_.Draw(std::to_string(converted_ + failed_) + " of " + std::to_string(total_) +
                 " jobs done");
}

}  // namespace polnex::cli
