#include "cli/cli_options.h"

#include <cstdio>

namespace polnex::cli {

const char* const kUsage =
    "Usage: polnex-convert [options] FILE\n"
    "Converts a survey job (FILE names its .HVD raw file; the extension may be any or none)\n"
    "into STEM.obs and, with --trv, STEM.TRV next to the job. STEM.pf is built from\n"
    "STEM.CTX when it does not exist yet.\n"
    "\n"
    "  --trv                 also write the TRV file (default: the OBS file only)\n"
    "  --metric              Unit \"METERS\" (default \"FEET\")\n"
    "  --prefix TEXT         point prefix (default \"S\")\n"
    "  --curve-code TEXT     curve code (default \"*\"); an empty text is allowed\n"
    "  --comment-delim TEXT  comment delimiter (default \",\"); an empty text is allowed\n"
    "  --suffix TEXT         chain run suffix (default: from the file name)\n"
    "  --now \"YYYY-MM-DD HH:MM:SS\"   clock for the file headers (default: the system clock)\n"
    "  --dump                list the raw file's records as text and convert nothing\n"
    "  -q, --quiet           no progress display\n"
    "  --help                show this text\n"
    "  --version             show the program's version\n"
    "\n"
    "Exit status: 0 done (warnings on stderr), 1 the conversion failed, 2 usage error.\n";

std::optional<LocalTime> ParseMoment(const std::string& text) {
  LocalTime t;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                  &t.minute, &t.second, &tail) != 6) {
    return std::nullopt;
  }
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
      t.second > 59 || t.year < 0 || t.hour < 0 || t.minute < 0 || t.second < 0) {
    return std::nullopt;
  }
  return t;
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  CliOptions& o = result.options;
  std::vector<std::string> files;
  bool options_ended = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }

    std::optional<std::string> inline_value;
    if (arg.rfind("--", 0) == 0) {
      const std::size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        inline_value = arg.substr(eq + 1);
        arg.resize(eq);
      }
    }
    auto value = [&](std::string& into) {
      if (inline_value) {
        into = *inline_value;
        return true;
      }
      if (i + 1 >= args.size()) {
        result.error = "option " + arg + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    auto no_value = [&]() {
      if (!inline_value) return true;
      result.error = "option " + arg + " takes no value";
      return false;
    };

    if (arg == "--trv") {
      if (!no_value()) return result;
      o.run.TrvWanted = true;
    } else if (arg == "--metric") {
      if (!no_value()) return result;
      o.run.Unit = "METERS";
    } else if (arg == "--prefix") {
      if (!value(o.run.PtPrefix)) return result;
    } else if (arg == "--curve-code") {
      if (!value(o.run.CurveCode)) return result;
    } else if (arg == "--comment-delim") {
      if (!value(o.run.CommentDelim)) return result;
    } else if (arg == "--suffix") {
      if (!value(o.run.RunSuffix)) return result;
      o.suffix_given = true;
    } else if (arg == "--now") {
      std::string text;
      if (!value(text)) return result;
      o.now = ParseMoment(text);
      if (!o.now) {
        result.error = "--now wants \"YYYY-MM-DD HH:MM:SS\", not \"" + text + "\"";
        return result;
      }
    } else if (arg == "--dump") {
      if (!no_value()) return result;
      o.dump = true;
    } else if (arg == "-q" || arg == "--quiet") {
      if (!no_value()) return result;
      o.quiet = true;
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else {
      result.error = "unknown option " + arg;
      return result;
    }
  }

  if (o.help || o.version) return result;
  if (files.size() != 1) {
    result.error = files.empty() ? "no job file given" : "only one job file at a time";
    return result;
  }
  o.file = files.front();
  return result;
}

}  // namespace polnex::cli
