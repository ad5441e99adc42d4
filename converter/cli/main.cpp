// polnex-convert: converts survey jobs from the command line, one or a whole folder of
// them at once.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "cli/batch_report.h"
#include "cli/cli_options.h"
#include "cli/file_stream.h"
#include "cli/finding_lines.h"
#include "cli/job_list.h"
#include "cli/parallel.h"
#include "cli/printable_text.h"
#include "cli/raw_dump.h"
#include "cli/status_line.h"
#include "cli/terminal_progress.h"
#include "files/file_error.h"
#include "files/file_io.h"
#include "files/interrupt.h"
#include "files/job.h"
#include "files/run.h"
#include "polnex_version.h"

namespace {

using namespace polnex;

constexpr const char* kProgram = "polnex-convert";
const char* const kStandardOutput = "standard output";

int UsageError(const std::string& message) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram, cli::Printable(message).c_str(),
               kProgram);
  return 2;
}

int Failure(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, cli::Printable(message).c_str());
  return 1;
}

// What a conversion that threw says to the user.
std::string FailureText(const std::exception& e) {
  if (dynamic_cast<const FileError*>(&e)) return e.what();
  return std::string("the conversion failed: ") + e.what();
}

// A strict run's failure: its warnings are said as warnings first, this is the reason.
std::string StrictFailureText(const WarningsFailure& e) {
  const std::size_t count = e.Warnings().size();
  return std::string("failed (--strict): ") +
         (count == 1 ? "its warning is" : "its " + std::to_string(count) + " warnings are") +
         " taken as a failure; " +
         (e.Placed() ? "its outputs were put in place before the last warning came"
                     : "its earlier outputs are kept as they were");
}

RunOptions OptionsFor(const cli::CliOptions& options, const Job& job) {
  RunOptions run = options.run;
  if (!options.suffix_given) run.RunSuffix = job.RunSuffix;
  return run;
}

RunControls ControlsFor(const cli::CliOptions& options) {
  RunControls controls;
  controls.warnings_fail = options.strict;
  return controls;
}

// The end of what went to the standard output (help, version, a listing): a write
// that failed (a full disk, a closed pipe) is a failure, with the system's reason.
int FinishStandardOutput(const char* what) {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return Failure(FileError(what, kStandardOutput, errno != 0 ? errno : EIO).what());
  }
  return 0;
}

// One job, named as a file: the run's phases on a terminal, its warnings, its failure.
int ConvertOne(const cli::CliOptions& options, const Clock& clock) {
  const Job job = DeriveJob(options.jobs.front());
  try {
    if (options.dump) {
      cli::FileOStream out(stdout);
      cli::DumpRawFile(ReadWholeFile(cli::RawFileOf(job)), out);
      if (const int error = out.Finish(); error != 0) {
        return Failure(FileError("write the listing to", kStandardOutput, error).what());
      }
      return 0;
    }

    // Most findings' lines are made on the check's thread while the conversion goes on,
    // and the findings then forgotten (unless a report or a sketch reads them); the lines
    // are written after the warnings.
    cli::FindingLines lines("");
    CheckRequest check = options.check;
    check.walked = [&lines](const FindingList& findings) { lines.Add(findings); };
    check.options.keep_findings = false;
    RunResult result;
    {
      cli::TerminalProgress progress(
          stderr, options.quiet ? cli::Redraw::kNone : cli::RedrawFor(stderr, std::getenv("TERM")));
      result = RunConversion(job, OptionsFor(options, job), progress, clock, check, nullptr,
                             ControlsFor(options));
    }  // the progress line ends before any warning
    for (const std::string& warning : result.warnings) Failure("warning: " + warning);
    if (result.survey) {
      lines.Add(result.survey->findings);  // those over the whole job
      lines.Write(stderr);
    }
    return 0;
  } catch (const WarningsFailure& e) {
    for (const std::string& warning : e.Warnings()) Failure("warning: " + warning);
    return Failure(StrictFailureText(e));
  } catch (const std::exception& e) {
    return Failure(FailureText(e));
  }
}

// Several jobs listed one after the other, each after a heading line with its name.
int DumpMany(const cli::NamedJobs& named) {
  bool failed = !named.failures.empty();
  for (const std::string& note : named.notes) Failure(note);
  for (const cli::NameFailure& failure : named.failures) Failure(failure.message);
  cli::FileOStream out(stdout);
  bool first = true;
  for (const Job& job : named.jobs) {
    std::vector<std::uint8_t> bytes;
    try {
      bytes = ReadWholeFile(cli::RawFileOf(job));
    } catch (const std::exception& e) {
      out.flush();
      Failure(job.FileStem + ": " + FailureText(e));
      failed = true;
      continue;
    }
    out << (first ? "" : "\r\n") << job.FileStem << ":\r\n";
    first = false;
    cli::DumpRawFile(bytes, out);
    if (out.Finish() != 0) break;  // flushes the job's listing
  }
  if (const int error = out.Finish(); error != 0) {
    return Failure(FileError("write the listing to", kStandardOutput, error).what());
  }
  return failed ? 1 : 0;
}

// Several jobs converted at once, each reported as it is done.
int ConvertMany(const cli::CliOptions& options, const cli::NamedJobs& named, const Clock& clock) {
  cli::ReportStyle style;
  style.progress = cli::RedrawFor(stderr, std::getenv("TERM"));
  style.quiet = options.quiet;
  style.json = options.json;
  cli::BatchReport report(stdout, stderr, named.jobs.size() + named.failures.size(), style);
  for (const std::string& note : named.notes) report.Note(note);
  for (const cli::NameFailure& failure : named.failures) {
    report.Failed(failure.name, failure.message);
  }

  const RunControls controls = ControlsFor(options);
  // A folder of many jobs is listed and swept once for them all.
  JobFolders folders;
  auto convert = [&](const Job& job) {
    try {
      NoProgress progress;
      report.Converted(job, RunConversion(job, OptionsFor(options, job), progress, clock,
                                          options.check, &folders, controls));
    } catch (const WarningsFailure& e) {
      report.Failed(job, StrictFailureText(e), e.Warnings());
    } catch (const std::exception& e) {
      report.Failed(job, FailureText(e));
    } catch (...) {
      report.Failed(job, "the conversion failed");
    }
  };
  // Jobs whose names differ only in case are converted one after the other, as each
  // would be alone: they may share a point-feature file.
  const std::vector<std::vector<std::size_t>> groups = cli::JobsThatShareFiles(named.jobs);
  const unsigned workers =
      std::min(options.parallel != 0 ? options.parallel : cli::ProcessorCount(),
               cli::JobsTheOpenFileLimitAllows());
  cli::RunInParallel(groups.size(), workers, [&](std::size_t g) {
    for (const std::size_t i : groups[g]) convert(named.jobs[i]);
  });
  report.Finish();

  if (report.OutError() != 0) {
    return Failure(FileError("write the report to", kStandardOutput, report.OutError()).what());
  }
  return report.FailedCount() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const cli::ParseResult parsed =
      cli::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) return UsageError(parsed.error);
  const cli::CliOptions& options = parsed.options;
  if (options.help) {
    std::fputs(cli::kUsage, stdout);
    return FinishStandardOutput("write the help to");
  }
  if (options.version) {
    std::printf("%s %s\n", kProgram, POLNEX_VERSION);
    return FinishStandardOutput("write the version to");
  }

#ifndef _WIN32
  // A reader of the report that goes away (| head -n1) ends the report, not the jobs:
  // a write then fails with the system's reason instead of ending the program.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  // Ctrl-C, SIGTERM or SIGHUP in the middle of a run leave no unfinished output behind.
  InstallInterruptCleanup();

  const SystemClock system_clock;
  const FixedClock fixed_clock(options.now.value_or(LocalTime{}));
  const Clock& clock = options.now ? static_cast<const Clock&>(fixed_clock) : system_clock;

  // One job named as a file: the output it has always had.
  const std::string& first = options.jobs.front();
  if (options.jobs.size() == 1 && !options.json && !cli::IsFolder(first) &&
      !cli::EndsInSeparator(first)) {
    return ConvertOne(options, clock);
  }

  try {
    const cli::NamedJobs named = cli::CollectJobs(options.jobs, options.recursive);
    return options.dump ? DumpMany(named) : ConvertMany(options, named, clock);
  } catch (const std::exception& e) {
    return Failure(FailureText(e));
  }
}
