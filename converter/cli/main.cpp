// polnex-convert: converts survey jobs from the command line, one or a whole folder of
// them at once.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "cli/batch_report.h"
#include "cli/cli_options.h"
#include "cli/file_stream.h"
#include "cli/job_list.h"
#include "cli/parallel.h"
#include "cli/raw_dump.h"
#include "cli/terminal_progress.h"
#include "files/file_error.h"
#include "files/file_io.h"
#include "files/interrupt.h"
#include "files/job.h"
#include "files/run.h"
#include "polnex_version.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

using namespace polnex;

constexpr const char* kProgram = "polnex-convert";

int UsageError(const std::string& message) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram, message.c_str(), kProgram);
  return 2;
}

int Failure(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return 1;
}

// What a conversion that threw says to the user.
std::string FailureText(const std::exception& e) {
  if (dynamic_cast<const FileError*>(&e)) return e.what();
  return std::string("the conversion failed: ") + e.what();
}

RunOptions OptionsFor(const cli::CliOptions& options, const Job& job) {
  RunOptions run = options.run;
  if (!options.suffix_given) run.RunSuffix = job.RunSuffix;
  return run;
}

const char* const kStandardOutput = "standard output";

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

    std::unique_ptr<ProgressSink> progress;
    if (!options.quiet && isatty(fileno(stderr))) {
      progress = std::make_unique<cli::TerminalProgress>(stderr);
    } else {
      progress = std::make_unique<NoProgress>();
    }
    const RunResult result =
        RunConversion(job, OptionsFor(options, job), *progress, clock, options.check);
    progress.reset();  // ends the progress line before any warning
    for (const std::string& warning : result.warnings) {
      std::fprintf(stderr, "%s: warning: %s\n", kProgram, warning.c_str());
    }
    for (const std::string& finding : result.findings) {
      std::fprintf(stderr, "%s: finding: %s\n", kProgram, finding.c_str());
    }
    return 0;
  } catch (const std::exception& e) {
    return Failure(FailureText(e));
  }
}

// Several jobs listed one after the other, each after a heading line with its name.
int DumpMany(const cli::NamedJobs& named) {
  bool failed = !named.failures.empty();
  for (const std::string& message : named.failures) Failure(message);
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
  const bool terminal = isatty(fileno(stderr)) != 0;
  cli::BatchReport report(stdout, stderr, named.jobs.size() + named.failures.size(), terminal,
                          options.quiet);
  for (const std::string& message : named.failures) report.Failed(message);

  const unsigned workers = options.parallel != 0 ? options.parallel : cli::ProcessorCount();
  // A folder of many jobs is listed and swept once for them all.
  JobFolders folders;
  cli::RunInParallel(named.jobs.size(), workers, [&](std::size_t i) {
    const Job& job = named.jobs[i];
    try {
      NoProgress progress;
      report.Converted(job, RunConversion(job, OptionsFor(options, job), progress, clock,
                                          options.check, &folders));
    } catch (const std::exception& e) {
      report.Failed(job, FailureText(e));
    } catch (...) {
      report.Failed(job, "the conversion failed");
    }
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
    return 0;
  }
  if (options.version) {
    std::printf("%s %s\n", kProgram, POLNEX_VERSION);
    return 0;
  }

  // Ctrl-C, SIGTERM or SIGHUP in the middle of a run leave no unfinished output behind.
  InstallInterruptCleanup();

  const SystemClock system_clock;
  const FixedClock fixed_clock(options.now.value_or(LocalTime{}));
  const Clock& clock = options.now ? static_cast<const Clock&>(fixed_clock) : system_clock;

  // One job named as a file: the output it has always had.
  if (options.jobs.size() == 1 && !cli::IsFolder(options.jobs.front()))
    return ConvertOne(options, clock);

  try {
    const cli::NamedJobs named = cli::CollectJobs(options.jobs);
    return options.dump ? DumpMany(named) : ConvertMany(options, named, clock);
  } catch (const std::exception& e) {
    return Failure(FailureText(e));
  }
}
