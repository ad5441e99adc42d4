// polnex-convert: converts one survey job from the command line.

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/raw_dump.h"
#include "cli/terminal_progress.h"
#include "files/file_error.h"
#include "files/file_io.h"
#include "files/job.h"
#include "files/run.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

constexpr const char* kProgram = "polnex-convert";

int UsageError(const std::string& message) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram, message.c_str(), kProgram);
  return 2;
}

int Failure(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace polnex;
  const cli::ParseResult parsed = cli::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) return UsageError(parsed.error);
  cli::CliOptions options = parsed.options;
  if (options.help) {
    std::fputs(cli::kUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s 4.2.6\n", kProgram);
    return 0;
  }

  const Job job = DeriveJob(options.file);
  if (!options.suffix_given) options.run.RunSuffix = job.RunSuffix;

  try {
    if (options.dump) {
      cli::DumpRawFile(ReadWholeFile(FindJobFile(job.HvdPath)), std::cout);
      std::cout.flush();
      return std::cout ? 0 : Failure("cannot write the listing to standard output");
    }

    std::unique_ptr<ProgressSink> progress;
    if (!options.quiet && isatty(fileno(stderr))) {
      progress = std::make_unique<cli::TerminalProgress>(stderr);
    } else {
      progress = std::make_unique<NoProgress>();
    }
    const SystemClock system_clock;
    const FixedClock fixed_clock(options.now.value_or(LocalTime{}));
    const Clock& clock = options.now ? static_cast<const Clock&>(fixed_clock) : system_clock;

    const RunResult result = RunConversion(job, options.run, *progress, clock);
    progress.reset();  // ends the progress line before any warning
    for (const std::string& warning : result.warnings) {
      std::fprintf(stderr, "%s: warning: %s\n", kProgram, warning.c_str());
    }
    return 0;
  } catch (const FileError& e) {
    return Failure(e.what());
  } catch (const std::exception& e) {
    return Failure(std::string("the conversion failed: ") + e.what());
  }
}
