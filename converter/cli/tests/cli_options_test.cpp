/*
 * Checks how the words of a command line become options or an error text, without converting any
 * job. Parse hands a word list to ParseCommandLine, and the result carries both error and options:
 * an empty error means the line was accepted, and only then are the options compared. Accepted
 * lines are checked field by field, while a table of wrong lines needs only some error.
 * ParseMoment is tested directly and, for the refused texts, through --now as well. The tests
 * share no state, so they can run in any order.
 */
#include "cli/cli_options.h"

#include <gtest/gtest.h>

namespace polnex::cli {
namespace {

// The list holds the arguments alone, without a program name in front: its first word is already
// an option or a job.
ParseResult Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

TEST(CommandLine, DefaultsAreTheWindowsDefaults) {
  const ParseResult r = Parse({"job.hvd"});
  // An assertion, not an expectation: after an error the values below would say nothing about the
  // defaults.
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.options.run.TrvWanted);
  EXPECT_EQ(r.options.run.Unit, DistanceUnit::kFeet);
  EXPECT_EQ(r.options.run.PtPrefix, "S");
  EXPECT_EQ(r.options.run.CurveCode, "*");
  EXPECT_EQ(r.options.run.CommentDelim, ",");
  // suffix_given tells whether --suffix was on the command line, which the suffix text alone could
  // not show if the given value were empty.
  EXPECT_FALSE(r.options.suffix_given);
  EXPECT_FALSE(r.options.now.has_value());
  EXPECT_EQ(r.options.parallel, 0u);  // one job per processor
  EXPECT_EQ(r.options.jobs, std::vector<std::string>{"job.hvd"});
}

TEST(CommandLine, EveryOption) {
  const ParseResult r =
      Parse({"--trv", "--metric", "--prefix", "P", "--curve-code", "", "--comment-delim", ";",
             "--suffix", "-A", "--now", "2004-03-01 14:05:09", "-q", "job"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.run.TrvWanted);
  EXPECT_EQ(r.options.run.Unit, DistanceUnit::kMeters);
  EXPECT_EQ(r.options.run.PtPrefix, "P");
  // An empty value is a value: it replaces the default "*" and is not taken for a missing one.
  EXPECT_EQ(r.options.run.CurveCode, "");
  EXPECT_EQ(r.options.run.CommentDelim, ";");
  EXPECT_EQ(r.options.run.RunSuffix, "-A");  // the value may begin with "-"
  EXPECT_TRUE(r.options.suffix_given);
  EXPECT_TRUE(r.options.quiet);
  // Reading an empty optional is undefined, so the test has to stop here when no time was set.
  ASSERT_TRUE(r.options.now.has_value());
  EXPECT_EQ(r.options.now->hour, 14);
  EXPECT_EQ(r.options.now->day, 1);
}

TEST(CommandLine, ExportsTheirFootAndTheirPointNames) {
  const ParseResult none = Parse({"job"});
  EXPECT_TRUE(none.options.check.exports.empty());
  EXPECT_EQ(none.options.check.foot, FootKind::kInternational);
  EXPECT_EQ(none.options.check.export_names, PointNaming::kPrefixed);
  // Format names are matched without regard to case, as LandXML shows, and the list comes out in
  // the order given. --foot takes its value from the next word, --export-names after "=".
  const ParseResult r =
      Parse({"--export", "dxf,LandXML", "--foot", "us-survey", "--export-names=bare", "job"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.check.exports,
            (std::vector<ExportFormat>{ExportFormat::kDxf, ExportFormat::kLandXml}));
  EXPECT_EQ(r.options.check.foot, FootKind::kUsSurvey);
  EXPECT_EQ(r.options.check.export_names, PointNaming::kBare);
  // The message names the accepted formats and quotes the one that was not understood.
  EXPECT_EQ(Parse({"--export", "shp", "job"}).error,
            "--export wants landxml, pnezd or dxf, comma separated, not \"shp\"");
}

TEST(CommandLine, InlineValuesAndEndOfOptions) {
  // The value starts right after "=", so --prefix= gives an empty prefix in place of the default
  // S, and the next word is not used up as its value.
  const ParseResult r = Parse({"--suffix=-A", "--prefix=", "--", "--trv"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.run.RunSuffix, "-A");
  EXPECT_EQ(r.options.run.PtPrefix, "");
  EXPECT_FALSE(r.options.run.TrvWanted);
  EXPECT_EQ(r.options.jobs,
            std::vector<std::string>{"--trv"});  // after "--" a name may begin with "-"
}

TEST(CommandLine, ShortOptionsMayBeBundled) {
  // Letters are read from left to right until one takes a value. In -qj2 the rest of the word, 2,
  // belongs to -j; in -rqj nothing is left, so the next word, 4, does. In -jq the q is therefore
  // the value of -j, and a wrong one, not the quiet option.
  const struct {
    std::vector<std::string> args;
    bool quiet, recursive;
    unsigned parallel;
    std::string error;
  } cases[] = {
      {{"-qj2", "job"}, true, false, 2, ""},
      {{"-rqj", "4", "job"}, true, true, 4, ""},
      {{"-qr", "job"}, true, true, 0, ""},
      {{"--suffix", "-qr", "job"}, false, false, 0, ""},  // a value is never taken apart
      {{"-qx", "job"}, true, false, 0, "unknown option -x"},
      {{"-jq", "job"}, false, false, 0, "option -j wants a whole number of jobs from 1, not \"q\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    const ParseResult r = Parse(c.args);
    EXPECT_EQ(r.error, c.error);
    // For the rows with an error only its text counts; the option values written in them are not
    // compared.
    if (!c.error.empty()) continue;
    EXPECT_EQ(r.options.quiet, c.quiet);
    EXPECT_EQ(r.options.recursive, c.recursive);
    EXPECT_EQ(r.options.parallel, c.parallel);
    EXPECT_EQ(r.options.jobs, std::vector<std::string>{"job"});
  }
}

TEST(CommandLine, StrictJsonAndRecursive) {
  const ParseResult r = Parse({"--strict", "--json", "--recursive", "day"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.strict);
  EXPECT_TRUE(r.options.json);
  EXPECT_TRUE(r.options.recursive);
  // Each option is accepted alone; it is the pair that is refused, as --dump makes no conversion
  // for a JSON record to describe.
  EXPECT_EQ(Parse({"--dump", "--json", "day"}).error,
            "--dump converts nothing, so it takes no --json");
}

#ifndef _WIN32
TEST(CommandLine, TextsForTheOutputsAreInTheirCodePage) {
  // A Linux command line is UTF-8; the outputs and the job's own texts are Windows-1252.
  const ParseResult r =
      Parse({"--prefix", "\u00C9", "--curve-code", "\u00B0", "--comment-delim", "\u00A7", "job"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.run.PtPrefix, "\xC9");
  EXPECT_EQ(r.options.run.CurveCode, "\xB0");
  EXPECT_EQ(r.options.run.CommentDelim, "\xA7");
  // A letter the code page lacks would become "?" in every record.
  EXPECT_NE(Parse({"--prefix", "\u2603", "job"}).error, "");
}
#endif

TEST(CommandLine, SeveralJobsAndTheirParallelism) {
  // The count may follow as a word, be attached to -j or come after "=", and the option may stand
  // between two jobs. The trailing slash of b/ must survive, as job names are kept as typed.
  const std::vector<std::pair<std::vector<std::string>, unsigned>> cases = {
      {{"-j", "4", "a", "b/"}, 4},
      {{"-j8", "a", "b/"}, 8},
      {{"--jobs", "1", "a", "b/"}, 1},
      {{"a", "--jobs=16", "b/"}, 16},
  };
  for (const auto& [args, parallel] : cases) {
    const ParseResult r = Parse(args);
    ASSERT_EQ(r.error, "") << args.front();
    EXPECT_EQ(r.options.parallel, parallel) << args.front();
    EXPECT_EQ(r.options.jobs, (std::vector<std::string>{"a", "b/"})) << args.front();
  }
}

TEST(CommandLine, TheJobChecksOptions) {
  const ParseResult plain = Parse({"job"});
  // The check runs unless it is turned off, while its report and the sketch have to be asked for.
  EXPECT_TRUE(plain.options.check.enabled);
  EXPECT_FALSE(plain.options.check.report);
  EXPECT_FALSE(plain.options.check.sketch);
  EXPECT_TRUE(Parse({"--sketch", "job"}).options.check.sketch);
  EXPECT_DOUBLE_EQ(plain.options.check.options.duplicate_tolerance, 0.10);

  // The azimuth shows that a separate value may begin with "-" and a digit and still not be read
  // as an option. The three numbers of --start are northing, easting and elevation, in that order.
  const ParseResult r =
      Parse({"--no-check", "--check-report", "--start", "1000.5,2000,50", "--start-azimuth",
             "-12.5", "--duplicate-tolerance", "0.2", "--reciprocal-distance=0.03",
             "--reciprocal-zenith", "20", "--reciprocal-elevation", "0.15", "--backsight-tolerance",
             "0.07", "--closure", "5000", "job"});
  ASSERT_EQ(r.error, "");
  // A reference into r, so it is valid only as long as r is.
  const CheckRequest& c = r.options.check;
  // The parser accepts --no-check together with --check-report and records both as given; --sketch
  // with --no-check is refused instead.
  EXPECT_FALSE(c.enabled);
  EXPECT_TRUE(c.report);
  EXPECT_DOUBLE_EQ(c.options.start.northing, 1000.5);
  EXPECT_DOUBLE_EQ(c.options.start.easting, 2000);
  EXPECT_DOUBLE_EQ(c.options.start.elevation, 50);
  EXPECT_DOUBLE_EQ(c.options.start_azimuth, -12.5);
  EXPECT_DOUBLE_EQ(c.options.duplicate_tolerance, 0.2);
  EXPECT_DOUBLE_EQ(c.options.reciprocal_distance_tolerance, 0.03);
  EXPECT_DOUBLE_EQ(c.options.reciprocal_zenith_seconds, 20);
  EXPECT_DOUBLE_EQ(c.options.reciprocal_elevation_tolerance, 0.15);
  EXPECT_DOUBLE_EQ(c.options.backsight_distance_tolerance, 0.07);
  EXPECT_DOUBLE_EQ(c.options.closure_precision, 5000);
  // Two coordinates keep the default elevation.
  EXPECT_DOUBLE_EQ(Parse({"--start", "1,2", "job"}).options.check.options.start.elevation, 100);
}

TEST(CommandLine, UsageErrors) {
  // Each row is wrong in one way. 99999999999 is above 4294967295, the largest 32-bit unsigned
  // number, and must not wrap round to a smaller count. The comma at the end of "landxml," leaves
  // an empty format name. --start wants two or three numbers, so one and four both fail.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"-q"},
      {""},
      {"a", "", "b"},
      {"--bogus", "job"},
      {"job", "--prefix"},
      {"--trv=yes", "job"},
      {"-j", "0", "job"},
      {"-j", "-1", "job"},
      {"-j", "two", "job"},
      {"-j4x", "job"},
      {"--jobs=", "job"},
      {"--jobs", "99999999999", "job"},
      {"job", "-j"},
      {"--help=x"},
      {"--no-check=1", "job"},
      {"--start", "5000", "job"},
      {"--start", "5000,x", "job"},
      {"--start", "1,2,3,4", "job"},
      {"--duplicate-tolerance", "-0.1", "job"},
      {"--closure", "1:10000", "job"},
      {"--reciprocal-zenith", "30s", "job"},
      {"--start-azimuth", "", "job"},
      {"--sketch=yes", "job"},
      {"--sketch", "--no-check", "job"},  // no check, no coordinates to draw
      {"--export", "shp", "job"},
      {"--export", "landxml,", "job"},
      {"--foot", "survey", "job"},
      {"--export-names", "numbers", "job"},
      {"job", "--export"},
  };
  for (const auto& args : cases) {
    std::string shown;
    // Brackets around each word make empty ones visible in a failure message: the words a, nothing
    // and b show as [a][][b].
    for (const std::string& a : args) shown += "[" + a + "]";
    // Only the presence of an error is checked, so the wording of these messages can change
    // without touching the table.
    EXPECT_NE(Parse(args).error, "") << shown;
  }
}

TEST(CommandLine, TheClockTakesExactlyOneFormAndRealDates) {
  // Several texts would pass a lenient number reader: +026 reads as 26, and 0x as 0 with a letter
  // left over. A blank before or after the time is refused too.
  const std::vector<std::string> refused = {
      "yesterday",
      "2004-13-01 14:05:09",
      "2026-02-30 00:00:00",  // no such day
      "2025-02-29 00:00:00",  // not a leap year
      "1900-02-29 00:00:00",  // a century that is not a leap year
      "2026-04-31 12:00:00",
      "2026-00-10 12:00:00",
      "2026-01-00 12:00:00",
      "0000-01-01 00:00:00",
      "2026-01-01 24:00:00",
      "2026-01-01 23:60:00",
      "2026-01-01 23:59:60",
      "2026-1-2 3:4:5",  // loose forms
      "12-01-02 03:04:05",
      "2026-01-0203:04:05",
      "2026-01-02T03:04:05",
      "2026-01-02 03:04:05 ",
      " 2026-01-02 03:04:05",
      "2026-01-02 03:04",
      "+026-01-02 03:04:05",
      "2026-01-02 03:04:0x",
      "",
  };
  for (const std::string& text : refused) {
    EXPECT_FALSE(ParseMoment(text).has_value()) << text;
    // The same text must also be refused as the value of --now, so a bad time stops the command
    // line and is not silently replaced by the clock.
    EXPECT_NE(Parse({"--now", text, "job"}).error, "") << text;
  }

  // These lie on the edges of what is allowed. 2000 is a leap year because 400 divides it, while
  // 1900 above is not, and the years run from 0001 to 9999.
  const std::vector<std::string> accepted = {
      "2004-03-01 14:05:09", "2024-02-29 23:59:59", "2000-02-29 00:00:00",
      "0001-01-01 00:00:00", "9999-12-31 23:59:59", "2026-04-30 12:00:00",
  };
  for (const std::string& text : accepted) EXPECT_TRUE(ParseMoment(text).has_value()) << text;

  // All six numbers differ, so two fields swapped by mistake would show. The month counts from 1
  // and the year is the full one, unlike in the C library's struct tm.
  const auto t = ParseMoment("2024-02-29 23:58:07");
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->year, 2024);
  EXPECT_EQ(t->month, 2);
  EXPECT_EQ(t->day, 29);
  EXPECT_EQ(t->hour, 23);
  EXPECT_EQ(t->minute, 58);
  EXPECT_EQ(t->second, 7);
}

TEST(CommandLine, HelpAndVersionNeedNoFile) {
  // Help is accepted without a job, although an empty command line or a lone -q is a usage error.
  EXPECT_TRUE(Parse({"--help"}).options.help);
  EXPECT_EQ(Parse({"--help"}).error, "");
  EXPECT_TRUE(Parse({"-h"}).options.help);
  EXPECT_EQ(Parse({"-h"}).error, "");
  EXPECT_TRUE(Parse({"--version"}).options.version);
}

}  // namespace
}  // namespace polnex::cli
