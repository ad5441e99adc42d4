// Building the point-feature file from the point-name file: the lines it writes for
// each kind of entry, and when it builds nothing at all.

#include "core/read_pts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/file_error.h"
#include "testing/feature_test_support.h"

namespace polnex {
namespace {

using testing::FreshDir;
using testing::MakeJob;
using testing::ReadText;
using testing::RecordingProgress;
using testing::WriteText;

struct BuildCase {
  const char* name;
  std::string ctx;  // job description of the point-name file
  std::string delimiter;
  std::string pf;   // the point-feature file built
};

TEST(ReadPtsTest, WritesOneLinePerFeature) {
  const BuildCase cases[] = {
      {"one-line entry", "ctx-bytes 01 0000 E9 03 4550" + std::string(46, '0'), ",", " 1001 ,EP, \r\n"},
      {"second feature", "point 12 \"EP~TREE\"", ",", " 12 ,EP, \r\n 100012 ,TREE, \r\n"},
      {"further tildes stay", "point 12 \"EP~TREE~BUSH\"", ",",
       " 12 ,EP, \r\n 100012 ,TREE~BUSH, \r\n"},
      {"blanks around the tilde stay", "point 12 \"  EP ~ TREE  \"", ",",
       " 12 ,EP , \r\n 100012 , TREE, \r\n"},
      {"nothing before the tilde", "point 12 \"~TREE\"", ",", " 12 ,, \r\n 100012 ,TREE, \r\n"},
      {"comment", "point 12 \"TREE,OAK\"", ",", " 12 ,TREE,OAK\r\n"},
      {"other delimiter", "point 12 \"TREE,OAK\"", ";", " 12 ,TREE,OAK, \r\n"},
      {"tilde first, then comment", "point 12 \"TREE,OAK~BUSH,HIGH\"", ",",
       " 12 ,TREE,OAK\r\n 100012 ,BUSH,HIGH\r\n"},
      {"comment after the whole delimiter", "point 12 \"TREE//OAK//BIG\"", "//",
       " 12 ,TREE,OAK//BIG\r\n"},
      {"empty delimiter never splits", "point 12 \"TREE,OAK\"", "", " 12 ,TREE,OAK, \r\n"},
      {"blanks and NULs only", "point 12 \"  \\0 \\0  \"", ",", " 12 ,, \r\n"},
      {"NULs inside dropped", "point 12 \"E\\0P\"", ",", " 12 ,EP, \r\n"},
      {"bytes unchanged", "point 12 \"\\xC9P\\xB0\"", ",", " 12 ,\xC9P\xB0, \r\n"},
      {"point number unsigned", "point 65535 \"EP~CL\"\npoint 32768 \"CL\"", ",",
       " 65535 ,EP, \r\n 165535 ,CL, \r\n 32768 ,CL, \r\n"},
      {"three lines of text, then the next entry",
       "point 13 \"" + std::string(25, 'A') + std::string(30, 'B') + std::string(30, 'C') +
           "\" lines 3\npoint 14 \"EP\"",
       ",",
       " 13 ," + std::string(25, 'A') + std::string(30, 'B') + std::string(30, 'C') +
           ", \r\n 14 ,EP, \r\n"},
      {"short text in three lines", "point 13 \"CL\" lines 3\npoint 14 \"EP\"", ",",
       " 13 ,CL, \r\n 14 ,EP, \r\n"},
      {"line count 0: one line, no text", "point 13 \"SKIPPED\" lines 0\npoint 14 \"EP\"", ",",
       " 13 ,, \r\n 14 ,EP, \r\n"},
      {"header only", "ctx-bytes", ",", ""},
      {"shorter than the header", "ctx-bytes\ntruncate ctx 100", ",", ""},
      {"last entry cut short", "point 12 \"EP\"\npoint 1001 \"EPAVE\"\ntruncate ctx 218", ",",
       " 12 ,EP, \r\n 1001 ,EPA, \r\n"},
      {"cut inside the point number", "point 12 \"EP\"\nctx-bytes 01 0000 E9", ",",
       " 12 ,EP, \r\n 233 ,, \r\n"},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = FreshDir();
    MakeJob(dir + "JOB", c.ctx);
    NoProgress progress;
    std::vector<std::string> warnings;
    EXPECT_TRUE(ReadPts(dir + "JOB.pf", dir + "JOB.CTX", c.delimiter, progress, warnings));
    EXPECT_EQ(ReadText(dir + "JOB.pf"), c.pf);
  }
}

TEST(ReadPtsTest, AnExistingFileIsNeverTouched) {
  for (const std::string existing : {"", "1001,EP,EDITED\r\n", "not a feature file"}) {
    SCOPED_TRACE(existing);
    const std::string dir = FreshDir();
    MakeJob(dir + "JOB", "point 1001 \"EP\"");
    WriteText(dir + "JOB.pf", existing);
    const auto written = std::filesystem::last_write_time(dir + "JOB.pf");
    RecordingProgress progress;
    std::vector<std::string> warnings;
    EXPECT_FALSE(ReadPts(dir + "JOB.pf", dir + "JOB.CTX", ",", progress, warnings));
    EXPECT_EQ(ReadText(dir + "JOB.pf"), existing);
    EXPECT_EQ(std::filesystem::last_write_time(dir + "JOB.pf"), written);
    EXPECT_EQ(progress.labels, std::vector<std::string>{"Reading Point Names"});
    EXPECT_TRUE(warnings.empty());
  }
}

TEST(ReadPtsTest, AMissingPointNameFileBuildsNothing) {
  const std::string dir = FreshDir();
  RecordingProgress progress;
  std::vector<std::string> warnings;
  EXPECT_FALSE(ReadPts(dir + "JOB.pf", dir + "JOB.CTX", ",", progress, warnings));
  EXPECT_FALSE(std::filesystem::exists(dir + "JOB.pf"));
  EXPECT_FALSE(std::filesystem::exists(dir + "JOB.CTX"));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("JOB.CTX"), std::string::npos);
}

TEST(ReadPtsTest, ReportsTheLabelProgressAndACutShortEntry) {
  const std::string dir = FreshDir();
  // 180 + 30 + 30 bytes, the second entry cut after 10 of its bytes.
  MakeJob(dir + "JOB", "point 1 \"EP\"\npoint 2 \"CL\"\ntruncate ctx 220");
  RecordingProgress progress;
  std::vector<std::string> warnings;
  ASSERT_TRUE(ReadPts(dir + "JOB.pf", dir + "JOB.CTX", ",", progress, warnings));
  EXPECT_EQ(progress.labels, std::vector<std::string>{"Reading Point Names"});
  ASSERT_EQ(progress.percents.size(), 3u);
  EXPECT_FLOAT_EQ(progress.percents[0], 0.0f);
  EXPECT_FLOAT_EQ(progress.percents[1], 181.0f / 220.0f * 100.0f);
  EXPECT_FLOAT_EQ(progress.percents[2], 211.0f / 220.0f * 100.0f);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("ends inside its last entry"), std::string::npos);
}

TEST(ReadPtsTest, HasNoEntryLimit) {
  const std::string dir = FreshDir();
  std::string description;
  for (int point = 1; point <= 3500; ++point) description += "point " + std::to_string(point) + " \"EP~CL\"\n";
  MakeJob(dir + "JOB", description);
  NoProgress progress;
  std::vector<std::string> warnings;
  ASSERT_TRUE(ReadPts(dir + "JOB.pf", dir + "JOB.CTX", ",", progress, warnings));
  const std::string pf = ReadText(dir + "JOB.pf");
  std::size_t lines = 0;
  for (char c : pf) lines += c == '\n';
  EXPECT_EQ(lines, 7000u);
  EXPECT_NE(pf.find(" 3500 ,EP, \r\n 103500 ,CL, \r\n"), std::string::npos);
}

TEST(ReadPtsTest, AnUnwritableFolderFailsAndLeavesNothing) {
  const std::string dir = FreshDir();
  MakeJob(dir + "JOB", "point 1001 \"EP\"");
  NoProgress progress;
  std::vector<std::string> warnings;
  EXPECT_THROW(ReadPts(dir + "missing/JOB.pf", dir + "JOB.CTX", ",", progress, warnings), FileError);
  EXPECT_FALSE(std::filesystem::exists(dir + "missing"));
}

}  // namespace
}  // namespace polnex
