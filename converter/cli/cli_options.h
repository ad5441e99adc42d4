#pragma once
// The command line of polnex-convert. Other tools drive it: options are only ever added.

#include <optional>
#include <string>
#include <vector>

#include "core/run_options.h"
#include "files/run.h"
#include "formats/number_text.h"

namespace polnex::cli {

struct CliOptions {
  RunOptions run;
  bool suffix_given = false;  // --suffix overrides the suffix taken from each job's name
  std::optional<LocalTime> now;
  bool dump = false;
  bool quiet = false;      // no progress, no line per job converted; warnings stay
  bool strict = false;     // a job with a warning fails, its earlier outputs kept
  bool recursive = false;  // folders inside named folders are searched too
  bool json = false;       // one JSON record a job on standard output
  bool help = false;
  bool version = false;
  unsigned parallel = 0;  // -j N: jobs converted at once; 0: one per processor
  CheckRequest check;     // the job check (--no-check, --check-report, tolerances), the exports
  std::vector<std::string> jobs;  // as named: a job's file or stem, or a folder of jobs
};

struct ParseResult {
  CliOptions options;
  std::string error;  // non-empty: a usage error, exit 2
};

// An option's value is always the next argument, even when it begins with "-"
// (--suffix -A); --suffix=-A works too, and -j8 as well as -j 8; short options may be
// bundled (-qrj2, -qj 2); "--" ends the options.
ParseResult ParseCommandLine(const std::vector<std::string>& args);

// Exactly "YYYY-MM-DD HH:MM:SS", a date that exists in the calendar (years 0001 to 9999)
// and a time of day; anything looser is refused rather than guessed at.
std::optional<LocalTime> ParseMoment(const std::string& text);

extern const char* const kUsage;

}  // namespace polnex::cli
