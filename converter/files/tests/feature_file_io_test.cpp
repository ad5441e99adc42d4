// The point-feature file on disk: read as the editor shows it, written back whole or
// not at all, and built from the point-name file only when the job has none.

#include "files/feature_file_io.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/file_error.h"
#include "testing/file_text.h"
#include "testing/job_files.h"
#include "testing/recording_progress.h"
#include "testing/scratch_dir.h"

namespace polnex {
namespace {

using testing::MakeJob;
using testing::ReadText;
using testing::RecordingProgress;
using testing::ScratchDir;
using testing::WriteText;

TEST(FeatureFileIoTest, ReadsAFileAsTheEditorShowsIt) {
  const ScratchDir scratch("feature_file_io");
  const std::string dir = scratch.Dir();
  EXPECT_TRUE(ReadFeatureRows(dir + "JOB.pf").empty());  // no file, no rows
  // Blanks before the point number are skipped and those after it stay, so " 1001 " reads as "1001
  // ". The third field is the rest of the line: its blank and its commas are kept, as in
  // "OAK,BIG". A line without a comma leaves the other two fields empty.
  WriteText(dir + "JOB.pf", " 1001 ,EP, \r\n 1002 ,TREE,OAK,BIG\r\n1003\r\n");
  const std::vector<FeatureRow> rows = ReadFeatureRows(dir + "JOB.pf");
  const std::vector<FeatureRow> expected = {
      {"1001 ", "EP", " "}, {"1002 ", "TREE", "OAK,BIG"}, {"1003", "", ""}};
  EXPECT_EQ(rows, expected);
  EXPECT_THROW(ReadFeatureFile(dir), FileError);  // a folder is not a file
}

TEST(FeatureFileIoTest, WritesTheRowsSoThatTheyReadBackWhole) {
  const ScratchDir scratch("feature_file_io");
  const std::string dir = scratch.Dir();
  const std::vector<FeatureRow> rows = {
      {"1001 ", "EP", " "},      // as built, unchanged
      {"1002", "EP,LT", "OAK"},  // a description typed with a comma
      {" ", " ", " "},           // a blanked row
      {"1004", "+CL-", "OAK,BIG"},
  };
  WriteFeatureFile(dir + "JOB.pf", rows);
  // A comma in the description needs quotes, or the second row would read back as "EP" with the
  // comment "LT,OAK". The comment runs to the end of its line, so "OAK,BIG" needs none.
  EXPECT_EQ(ReadText(dir + "JOB.pf"),
            "1001 ,EP, \r\n"
            "1002,\"EP,LT\",OAK\r\n"
            " , , \r\n"
            "1004,+CL-,OAK,BIG\r\n");

  const std::vector<FeatureRow> back = ReadFeatureRows(dir + "JOB.pf");
  ASSERT_EQ(back.size(), rows.size());
  EXPECT_EQ(back[0], rows[0]);
  EXPECT_EQ(back[1], rows[1]);
  EXPECT_EQ(back[2], (FeatureRow{"", "", " "}));  // leading blanks of a field are skipped
  EXPECT_EQ(back[3], rows[3]);
  // The other reader must take the quotes off as well, not only the one that serves the editor.
  const std::vector<FeatureLine> entries = ReadFeatureFile(dir + "JOB.pf");
  EXPECT_EQ(entries[1].description, "EP,LT");
  EXPECT_EQ(entries[1].comment, "OAK");
}

TEST(FeatureFileIoTest, NoRowsWriteAnEmptyFileAndFailuresThrow) {
  const ScratchDir scratch("feature_file_io");
  const std::string dir = scratch.Dir();
  // No rows still make a file, of zero bytes; ReadPts counts such a file as existing and builds
  // nothing over it.
  WriteFeatureFile(dir + "JOB.pf", {});
  ASSERT_TRUE(std::filesystem::exists(dir + "JOB.pf"));
  EXPECT_EQ(ReadText(dir + "JOB.pf"), "");

  EXPECT_THROW(WriteFeatureFile(dir + "missing/JOB.pf", {{"1", "EP", ""}}), FileError);
  // A folder already holds the target name: the write must throw and leave it standing, not clear
  // it away.
  std::filesystem::create_directory(dir + "JOB2.pf");
  EXPECT_THROW(WriteFeatureFile(dir + "JOB2.pf", {{"1", "EP", ""}}), FileError);
  EXPECT_TRUE(std::filesystem::is_directory(dir + "JOB2.pf"));
}

TEST(ReadPtsTest, AnExistingFileIsNeverTouched) {
  // Existence alone decides, not content: an empty or malformed file stops the build just as an
  // edited one does.
  for (const std::string existing : {"", "1001,EP,EDITED\r\n", "not a feature file"}) {
    SCOPED_TRACE(existing);
    const ScratchDir scratch("feature_file_io");
    const std::string dir = scratch.Dir();
    MakeJob(dir + "JOB", "point 1001 \"EP\"");
    WriteText(dir + "JOB.pf", existing);
    // The time is compared too, since a rewrite with the same bytes would pass the text
    // comparison.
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
  const ScratchDir scratch("feature_file_io");
  const std::string dir = scratch.Dir();
  RecordingProgress progress;
  std::vector<std::string> warnings;
  // A missing point-name file gives false and one warning that names it, not an exception.
  EXPECT_FALSE(ReadPts(dir + "JOB.pf", dir + "JOB.CTX", ",", progress, warnings));
  EXPECT_FALSE(std::filesystem::exists(dir + "JOB.pf"));
  EXPECT_FALSE(std::filesystem::exists(dir + "JOB.CTX"));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("JOB.CTX"), std::string::npos);
}

TEST(ReadPtsTest, ReportsTheLabelProgressAndACutShortEntry) {
  const ScratchDir scratch("feature_file_io");
  const std::string dir = scratch.Dir();
  // 180 + 30 + 30 bytes, the second entry cut after 10 of its bytes.
  MakeJob(dir + "JOB", "point 1 \"EP\"\npoint 2 \"CL\"\ntruncate ctx 220");
  RecordingProgress progress;
  std::vector<std::string> warnings;
  // The cut entry costs a warning, not the build: the result is still true.
  ASSERT_TRUE(ReadPts(dir + "JOB.pf", dir + "JOB.CTX", ",", progress, warnings));
  EXPECT_EQ(progress.labels, std::vector<std::string>{"Reading Point Names"});
  ASSERT_EQ(progress.percents.size(), 3u);
  EXPECT_FLOAT_EQ(progress.percents[0], 0.0f);
  // The percentages are shares of the cut length, 220, not of the full 240. The first entry
  // follows 180 bytes, so it reports 181 / 220, about 82.3; the second follows 210 and reports 211
  // / 220, about 95.9, although it is cut short.
  EXPECT_FLOAT_EQ(progress.percents[1], 181.0f / 220.0f * 100.0f);
  EXPECT_FLOAT_EQ(progress.percents[2], 211.0f / 220.0f * 100.0f);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("ends inside its last entry"), std::string::npos);
}

TEST(ReadPtsTest, AnUnwritableFolderFailsAndLeavesNothing) {
  const ScratchDir scratch("feature_file_io");
  const std::string dir = scratch.Dir();
  MakeJob(dir + "JOB", "point 1001 \"EP\"");
  NoProgress progress;
  std::vector<std::string> warnings;
  // The point names can be read here, so it is the output's folder that fails the call. That
  // throws, where a missing point-name file only warns, and the folder is not created on the way.
  EXPECT_THROW(ReadPts(dir + "missing/JOB.pf", dir + "JOB.CTX", ",", progress, warnings),
               FileError);
  EXPECT_FALSE(std::filesystem::exists(dir + "missing"));
}

}  // namespace
}  // namespace polnex
