/*
 * Turns the argument list into a CliOptions or a single usage error. ParseCommandLine walks a
 * working copy of the arguments, first settles whether each is a job name or an option and what
 * value is attached to it, then dispatches on the bare option name. Small parsers read the value
 * texts and return an empty result or false on bad text, so the message is worded where the option
 * is known. The first error ends the walk and leaves the options set so far in the result, so a
 * caller has to look at the error first. Rules between options wait until the whole line is read.
 */
#include "cli/cli_options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>

#include "formats/ansi_text.h"

namespace polnex::cli {

// The header's extern declaration gives this constant external linkage; without it a
// namespace-scope const would be local to this source file. The defaults quoted in the text are
// plain words, not computed from the option structs, so a changed default has to be changed here
// too.
const char* const kUsage =
    "Usage: polnex-convert [options] JOB...\n"
    "Converts survey jobs into STEM.obs and, with --trv, STEM.TRV next to each job.\n"
    "JOB names a job's .HVD raw file (the extension may be any or none) or a folder,\n"
    "which stands for every job in it (every .HVD file, in any case; with -r the jobs\n"
    "of the folders inside it too). STEM.pf is built from STEM.CTX when it does not\n"
    "exist yet.\n"
    "\n"
    "  --trv                 also write the TRV file (default: the OBS file only)\n"
    "  --metric              Unit \"METERS\" (default \"FEET\")\n"
    "  --prefix TEXT         point prefix (default \"S\")\n"
    "  --curve-code TEXT     curve code (default \"*\"); an empty text is allowed\n"
    "  --comment-delim TEXT  comment delimiter (default \",\"); an empty text is allowed\n"
    "  --suffix TEXT         chain run suffix (default: from each job's name)\n"
    "  --now \"YYYY-MM-DD HH:MM:SS\"   clock for the file headers (default: the system clock)\n"
    "  -j, --jobs N          convert N jobs at once (default: one per processor)\n"
    "  -r, --recursive       search the folders inside named folders too\n"
    "  --strict              a job with a warning fails: its earlier outputs stay as\n"
    "                        they were (for unattended runs)\n"
    "  --json                one JSON record a job on standard output: path, status,\n"
    "                        files written, warnings, findings, error\n"
    "  --export FORMAT[,FORMAT...]  also write the job as landxml (STEM.xml), pnezd\n"
    "                        (STEM.csv: point,northing,easting,elevation,description)\n"
    "                        or dxf (STEM.dxf), in the job's local coordinates\n"
    "  --foot KIND           the foot the LandXML file names for a job in feet:\n"
    "                        international (default) or us-survey\n"
    "  --export-names FORM   point names in the exports: prefixed (as in the OBS file,\n"
    "                        default) or bare (the number alone)\n"
    "  --dump                list the raw file's records as text and convert nothing\n"
    "  --no-check            no job check: no findings\n"
    "  --check-report        also write STEM-check.txt, the job check's report\n"
    "  --sketch              also write STEM.svg, the plan sketch of the job, for a browser\n"
    "  --start N,E[,Z]       the first setup's northing, easting and elevation\n"
    "                        (default 5000,5000,100)\n"
    "  --start-azimuth DEG   the first backsight's azimuth in decimal degrees (default 0)\n"
    "  --duplicate-tolerance D        one point observed at two places (default 0.10)\n"
    "  --reciprocal-distance D        reciprocal horizontal distances (default 0.05)\n"
    "  --reciprocal-zenith SECONDS    reciprocal zeniths against 180 (default 30)\n"
    "  --reciprocal-elevation D       reciprocal elevation differences (default 0.10)\n"
    "  --backsight-tolerance D        backsight distance against coordinates (default 0.05)\n"
    "  --closure N           a traverse closing worse than 1:N is a finding (default 10000)\n"
    "  -q, --quiet           no progress display and no line for each job converted;\n"
    "                        warnings, failures and the final count stay\n"
    "  -h, --help            show this text\n"
    "  --version             show the program's version\n"
    "Short options may be bundled: -qrj4.\n"
    "\n"
    "The job check reduces each job to local coordinates and reports its field mistakes\n"
    "on stderr, each line starting \"polnex-convert: finding: \" (warnings start\n"
    "\"polnex-convert: warning: \"); distances and tolerances are in the job's unit.\n"
    "Findings do not change the exit status.\n"
    "\n"
    "With several jobs, one line for each job as it is done (the files written, its\n"
    "warning and finding counts), its warnings and the message of a job that failed on\n"
    "stderr, and \"N converted (W with warnings), M failed\". A failed job does not stop\n"
    "the others. A job named twice is converted once. A folder without jobs is\n"
    "reported; it fails the run only when no job was found at all.\n"
    "\n"
    "Examples:\n"
    "  polnex-convert --trv /data/jobs/SR12-A.hvd\n"
    "  polnex-convert --trv /data/jobs/2026-12-21/\n"
    "  polnex-convert -q --strict -r --trv /data/jobs/   (a nightly run)\n"
    "\n"
    "Exit status: 0 every job converted (warnings on stderr), 1 a job failed,\n"
    "2 usage error (then no job is started).\n";

namespace {

// `digits` decimal digits at `at`, or -1.
int Digits(const std::string& text, std::size_t at, std::size_t digits) {
  // The caller answers for the range: `at + digits` must not pass the end of the text, and more
  // than nine digits could overflow the int. Zero digits give 0, not -1.
  int value = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    // The cast matters for bytes above 127: where char is signed they would reach isdigit as
    // negative numbers, which is undefined.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// `month` must be 1 to 12, since it indexes the table unchecked; ParseMoment tests the month
// before it calls this.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 2024 and 2000 are leap years, 1900 is not, being divisible by 100 but not by
  // 400.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// A whole number of at least 1 with nothing around it.
std::optional<unsigned> JobCount(const std::string& text) {
  if (text.size() > 9) return std::nullopt;  // nine digits still fit in an int
  const int value = Digits(text, 0, text.size());
  // Refuses three cases at once: -1 for a character that is no digit, a plain 0, and an empty
  // text, which Digits reads as 0.
  if (value < 1) return std::nullopt;
  return static_cast<unsigned>(value);
}

// A plain decimal number ("0.05", "12", "-3.5"), whatever the locale; nothing around it.
std::optional<double> Decimal(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no blanks and takes no leading "+", and the fixed format leaves an exponent
  // unread, so " 5", "+5" and "1e3" are all refused below.
  const auto [at, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  // `at != end` catches trailing text such as "0.05m". from_chars also reads "inf" and "nan" as
  // numbers, which is why the value has to be tested for being finite.
  if (ec != std::errc() || at != end || text.empty() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// "N,E" or "N,E,Z".
bool StartCoordinates(const std::string& text, Coordinates& into) {
  const std::size_t first = text.find(',');
  if (first == std::string::npos) return false;
  // For "5000,6000,100" the commas are at 4 and 9, so the easting is the 9 - 4 - 1 = 4 characters
  // from 5. Without a second comma the easting is all the rest. A third comma ends up in the
  // elevation's text and makes Decimal refuse it.
  const std::size_t second = text.find(',', first + 1);
  const auto n = Decimal(text.substr(0, first));
  const auto e = Decimal(
      text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
  // With only two numbers given the elevation already in `into` stays, which is how "--start
  // 1000,2000" keeps the default one.
  std::optional<double> z = into.elevation;
  if (second != std::string::npos) z = Decimal(text.substr(second + 1));
  // `into` is written only once all the numbers are good, so a refused text leaves it as it was.
  // "1,2," is refused as well: its elevation is there but empty.
  if (!n || !e || !z) return false;
  into = {*n, *e, *z};
  return true;
}

}  // namespace

std::optional<LocalTime> ParseMoment(const std::string& text) {
  //                0123456789012345678
  // the one form:  YYYY-MM-DD HH:MM:SS
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  LocalTime t;
  // The length test above keeps these fixed positions inside the text, as Digits requires.
  t.year = Digits(text, 0, 4);
  t.month = Digits(text, 5, 2);
  t.day = Digits(text, 8, 2);
  t.hour = Digits(text, 11, 2);
  t.minute = Digits(text, 14, 2);
  t.second = Digits(text, 17, 2);
  // The lower bounds also catch the -1 that Digits returns for a part that is not all digits. The
  // order counts: the month is known to be 1 to 12 before DaysInMonth uses it. "2023-02-29
  // 10:00:00" fails here, as 29 > 28, and so does a leap second, 60.
  if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > DaysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59 || t.second < 0 || t.second > 59) {
    return std::nullopt;
  }
  return t;
}

namespace {

// The check's number an option sets, or none for another option.
std::optional<double*> ToleranceOf(const std::string& arg, CheckOptions& check) {
  // The pointers lead into `check`, so they are good only as long as it lives. An option added to
  // this list gets its number parsed and, unlike --start-azimuth, negative values refused without
  // a branch of its own in ParseCommandLine.
  if (arg == "--start-azimuth") return &check.start_azimuth;
  if (arg == "--duplicate-tolerance") return &check.duplicate_tolerance;
  if (arg == "--reciprocal-distance") return &check.reciprocal_distance_tolerance;
  if (arg == "--reciprocal-zenith") return &check.reciprocal_zenith_seconds;
  if (arg == "--reciprocal-elevation") return &check.reciprocal_elevation_tolerance;
  if (arg == "--backsight-tolerance") return &check.backsight_distance_tolerance;
  if (arg == "--closure") return &check.closure_precision;
  return std::nullopt;
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& command_line) {
  ParseResult result;
  CliOptions& o = result.options;
  // The command line reports the findings alone; a sketch or an export asks the run for
  // every shot itself.
  o.check.options.keep_shots = false;
  bool options_ended = false;
  // Bundled short options are taken apart as they are met: -qj2 is -q, then -j2.
  std::vector<std::string> args = command_line;

  for (std::size_t i = 0; i < args.size(); ++i) {
    // A copy, not a reference: the insertion below can move the vector's strings, and `arg` is cut
    // down to the bare option name while args[i] stays whole.
    std::string arg = args[i];
    // A lone "-" is too short to be an option and counts as a job name. After "--" every argument
    // does, even one such as "-old.hvd".
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      if (arg.empty()) {
        // An empty name would stand for a job called ".HVD" in the current folder.
        result.error = "a job name is empty";
        return result;
      }
      o.jobs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }

    // Being optional, it tells "--curve-code=", an empty value, from "--curve-code", whose value
    // is the next argument.
    std::optional<std::string> inline_value;
    if (arg.rfind("--", 0) == 0) {
      // Only the first "=" splits, so "--prefix=A=B" gives the value "A=B".
      const std::size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        inline_value = arg.substr(eq + 1);
        arg.resize(eq);
      }
    } else if (arg.rfind("-j", 0) == 0 && arg.size() > 2) {
      // All that follows -j is its value, so -j has to come last in a bundle: "-j4q" is refused as
      // a count, and so is "-j=4", whose value would be "=4".
      inline_value = arg.substr(2);  // -j8
      arg = "-j";
    } else if (arg.size() > 2) {
      // The rest goes in as the next argument, so "-qrj4" becomes "-q", "-rj4" and then "-r",
      // "-j4". It has to stand right behind the current one: in "-qj 2" the "-j" then still finds
      // "2" after it.
      args.insert(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, "-" + arg.substr(2));
      arg.resize(2);  // -qr: -q now, -r next
    }
    // Taking the next argument advances the loop's own index, so the walk does not meet the value
    // again as an option or a job. On false the error is already set and the branch has only to
    // return.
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
    // A text that goes into the outputs or is compared with the job's texts is in the
    // Windows code page, as they are; elsewhere than on Windows an argument is UTF-8.
    auto output_text = [&](std::string& into) {
      if (!value(into)) return false;
#ifndef _WIN32
      bool lossy = false;
      // Converted into a second string so that the message can still quote the text as it was
      // typed.
      std::string converted = ToWindows1252(into, &lossy);
      if (lossy) {
        result.error = "option " + arg + ": \"" + into +
                       "\" has a letter that the outputs' code page (Windows-1252) lacks";
        return false;
      }
      into = std::move(converted);
#endif
      return true;
    };
    // Without this test "--trv=no" would switch the option on.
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
      o.run.Unit = DistanceUnit::kMeters;
    } else if (arg == "--prefix") {
      if (!output_text(o.run.PtPrefix)) return result;
    } else if (arg == "--curve-code") {
      if (!output_text(o.run.CurveCode)) return result;
    } else if (arg == "--comment-delim") {
      if (!output_text(o.run.CommentDelim)) return result;
    } else if (arg == "--suffix") {
      if (!value(o.run.RunSuffix)) return result;
      // Recorded apart from the text because "--suffix=" gives an empty one, which the text alone
      // could not show as given.
      o.suffix_given = true;
    } else if (arg == "--now") {
      std::string text;
      if (!value(text)) return result;
      o.now = ParseMoment(text);
      if (!o.now) {
        result.error =
            "--now wants a date and time that exist, as \"YYYY-MM-DD HH:MM:SS\", not \"" + text +
            "\"";
        return result;
      }
    } else if (arg == "-j" || arg == "--jobs") {
      std::string text;
      if (!value(text)) return result;
      const std::optional<unsigned> count = JobCount(text);
      if (!count) {
        result.error =
            "option " + arg + " wants a whole number of jobs from 1, not \"" + text + "\"";
        return result;
      }
      o.parallel = *count;
    } else if (arg == "--no-check") {
      if (!no_value()) return result;
      o.check.enabled = false;
    } else if (arg == "--check-report") {
      if (!no_value()) return result;
      o.check.report = true;
    } else if (arg == "--start") {
      std::string text;
      if (!value(text)) return result;
      if (!StartCoordinates(text, o.check.options.start)) {
        result.error =
            "--start wants northing,easting or northing,easting,elevation, not \"" + text + "\"";
        return result;
      }
    } else if (const auto tolerance = ToleranceOf(arg, o.check.options)) {
      std::string text;
      if (!value(text)) return result;
      const std::optional<double> number = Decimal(text);
      // An azimuth may be negative, such as -90; for the other numbers Decimal's result must be 0
      // or more.
      if (!number || (*number < 0 && arg != "--start-azimuth")) {
        result.error = "option " + arg + " wants a number" +
                       (arg == "--start-azimuth" ? "" : " from 0") + ", not \"" + text + "\"";
        return result;
      }
      **tolerance = *number;
    } else if (arg == "--sketch") {
      if (!no_value()) return result;
      o.check.sketch = true;
    } else if (arg == "--export") {
      std::string text, unknown;
      if (!value(text)) return result;
      const std::optional<std::vector<ExportFormat>> formats = ParseExportFormats(text, &unknown);
      if (!formats) {
        // Quotes the name put into `unknown`, or the whole value when that stayed empty.
        result.error = "--export wants landxml, pnezd or dxf, comma separated, not \"" +
                       (unknown.empty() ? text : unknown) + "\"";
        return result;
      }
      // Replaces the list: of two --export options the later one counts, they do not add up.
      o.check.exports = *formats;
    } else if (arg == "--foot") {
      std::string text;
      if (!value(text)) return result;
      if (text == "international") {
        o.check.foot = FootKind::kInternational;
      } else if (text == "us-survey") {
        o.check.foot = FootKind::kUsSurvey;
      } else {
        result.error = "--foot wants international or us-survey, not \"" + text + "\"";
        return result;
      }
    } else if (arg == "--export-names") {
      std::string text;
      if (!value(text)) return result;
      if (text == "prefixed") {
        o.check.export_names = PointNaming::kPrefixed;
      } else if (text == "bare") {
        o.check.export_names = PointNaming::kBare;
      } else {
        result.error = "--export-names wants prefixed or bare, not \"" + text + "\"";
        return result;
      }
    } else if (arg == "--dump") {
      if (!no_value()) return result;
      o.dump = true;
    } else if (arg == "-q" || arg == "--quiet") {
      if (!no_value()) return result;
      o.quiet = true;
    } else if (arg == "--strict") {
      if (!no_value()) return result;
      o.strict = true;
    } else if (arg == "-r" || arg == "--recursive") {
      if (!no_value()) return result;
      o.recursive = true;
    } else if (arg == "--json") {
      if (!no_value()) return result;
      o.json = true;
    } else if (arg == "--help" || arg == "-h") {
      if (!no_value()) return result;
      o.help = true;
    } else if (arg == "--version") {
      if (!no_value()) return result;
      o.version = true;
    } else {
      // `arg` has lost its value or the rest of its bundle by now, so "-qx" is reported as "-x".
      result.error = "unknown option " + arg;
      return result;
    }
  }

  // Help and version need no job and skip the rules below, but only after the whole line was read:
  // "--help --nonsense" is still an error.
  if (o.help || o.version) return result;
  if (o.jobs.empty()) {
    result.error = "no job given";
  } else if (o.check.sketch && !o.check.enabled) {
    // The sketch is drawn from the check's coordinates: without it there is none to write.
    result.error = "--sketch needs the job check: leave out --no-check";
  } else if (o.dump && (o.json || o.strict)) {
    // With both options given the message names --json alone.
    result.error =
        std::string("--dump converts nothing, so it takes no ") + (o.json ? "--json" : "--strict");
  }
  return result;
}

}  // namespace polnex::cli
