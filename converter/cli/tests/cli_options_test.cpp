#include "cli/cli_options.h"

#include <gtest/gtest.h>

namespace polnex::cli {
namespace {

ParseResult Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

TEST(CommandLine, DefaultsAreTheWindowsDefaults) {
  const ParseResult r = Parse({"job.hvd"});
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.options.run.TrvWanted);
  EXPECT_EQ(r.options.run.Unit, "FEET");
  EXPECT_EQ(r.options.run.PtPrefix, "S");
  EXPECT_EQ(r.options.run.CurveCode, "*");
  EXPECT_EQ(r.options.run.CommentDelim, ",");
  EXPECT_FALSE(r.options.suffix_given);
  EXPECT_FALSE(r.options.now.has_value());
  EXPECT_EQ(r.options.file, "job.hvd");
}

TEST(CommandLine, EveryOption) {
  const ParseResult r = Parse({"--trv", "--metric", "--prefix", "P", "--curve-code", "", "--comment-delim",
                               ";", "--suffix", "-A", "--now", "2004-03-01 14:05:09", "-q", "job"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.run.TrvWanted);
  EXPECT_EQ(r.options.run.Unit, "METERS");
  EXPECT_EQ(r.options.run.PtPrefix, "P");
  EXPECT_EQ(r.options.run.CurveCode, "");
  EXPECT_EQ(r.options.run.CommentDelim, ";");
  EXPECT_EQ(r.options.run.RunSuffix, "-A");  // the value may begin with "-"
  EXPECT_TRUE(r.options.suffix_given);
  EXPECT_TRUE(r.options.quiet);
  ASSERT_TRUE(r.options.now.has_value());
  EXPECT_EQ(r.options.now->hour, 14);
  EXPECT_EQ(r.options.now->day, 1);
}

TEST(CommandLine, InlineValuesAndEndOfOptions) {
  const ParseResult r = Parse({"--suffix=-A", "--prefix=", "--", "--trv"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.run.RunSuffix, "-A");
  EXPECT_EQ(r.options.run.PtPrefix, "");
  EXPECT_FALSE(r.options.run.TrvWanted);
  EXPECT_EQ(r.options.file, "--trv");  // after "--" a name may begin with "-"
}

TEST(CommandLine, UsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"a", "b"},
      {"--bogus", "job"},
      {"job", "--prefix"},
      {"--now", "yesterday", "job"},
      {"--now", "2004-13-01 14:05:09", "job"},
      {"--trv=yes", "job"},
  };
  for (const auto& args : cases) {
    EXPECT_NE(Parse(args).error, "") << (args.empty() ? "(none)" : args.front());
  }
}

TEST(CommandLine, HelpAndVersionNeedNoFile) {
  EXPECT_TRUE(Parse({"--help"}).options.help);
  EXPECT_EQ(Parse({"--help"}).error, "");
  EXPECT_TRUE(Parse({"--version"}).options.version);
}

}  // namespace
}  // namespace polnex::cli
