#pragma once
// The command line of polnex-convert. This interface is fixed: other tools drive it.

#include <optional>
#include <string>
#include <vector>

#include "formats/number_text.h"
#include "core/run_options.h"

namespace polnex::cli {

struct CliOptions {
  RunOptions run;
  bool suffix_given = false;  // --suffix overrides the suffix taken from the file name
  std::optional<LocalTime> now;
  bool dump = false;
  bool quiet = false;
  bool help = false;
  bool version = false;
  std::string file;
};

struct ParseResult {
  CliOptions options;
  std::string error;  // non-empty: a usage error, exit 2
};

// An option's value is always the next argument, even when it begins with "-"
// (--suffix -A); --suffix=-A works too; "--" ends the options.
ParseResult ParseCommandLine(const std::vector<std::string>& args);

// "YYYY-MM-DD HH:MM:SS"
std::optional<LocalTime> ParseMoment(const std::string& text);

extern const char* const kUsage;

}  // namespace polnex::cli
