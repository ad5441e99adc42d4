// Reading the point-feature file line by line, as the conversion, the chains and the
// feature editor see each line, and writing it back from the editor's rows.

#include "formats/feature_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/file_error.h"
#include "testing/feature_test_support.h"

namespace polnex {
namespace {

using testing::FreshDir;
using testing::ReadText;
using testing::WriteText;

struct LineCase {
  const char* line;
  const char* point_text;
  std::int64_t point;
  const char* description;
  const char* comment;  // the conversion's
  const char* rest;     // the editor's comment column
};

TEST(FeatureFileTest, ParsesEachLineIntoItsFields) {
  const LineCase cases[] = {
      // As built from the point-name file, and as saved by the editor.
      {" 1001 ,EP, ", "1001 ", 1001, "EP", "", " "},
      {" 1001 ,TREE,OAK", "1001 ", 1001, "TREE", "OAK", "OAK"},
      {"1001,EP,OAK", "1001", 1001, "EP", "OAK", "OAK"},
      // An unquoted comment runs to the end of the line, commas included.
      {" 12 ,TREE,OAK,BIG", "12 ", 12, "TREE", "OAK,BIG", "OAK,BIG"},
      {"1001,EP,LT,OAK", "1001", 1001, "EP", "LT,OAK", "LT,OAK"},
      {"1001,EP,  OAK  ", "1001", 1001, "EP", "OAK  ", "  OAK  "},
      // Quoted fields end at the next quote; the quotes are dropped.
      {"1001,\"EP,LT\",OAK", "1001", 1001, "EP,LT", "OAK", "OAK"},
      {"1001,  \"EP,LT\" x,OAK", "1001", 1001, "EP,LT", "OAK", "OAK"},
      {"1001,EP, \"OAK, BIG\" TALL", "1001", 1001, "EP", "OAK, BIG", " \"OAK, BIG\" TALL"},
      {"\"1001\",EP,", "1001", 1001, "EP", "", ""},
      {"1001,\"EP", "1001", 1001, "EP", "", ""},
      // Fewer fields leave the missing ones empty.
      {"1001", "1001", 1001, "", "", ""},
      {"1001,EP", "1001", 1001, "EP", "", ""},
      {" , , ", "", 0, "", "", " "},
      // The point number is the field's leading digits.
      {"12A,EP,", "12A", 12, "EP", "", ""},
      {"A12,EP,", "A12", 0, "EP", "", ""},
      {"-5,EP,", "-5", 0, "EP", "", ""},
      {"99999999999999999999999,EP,", "99999999999999999999999", 0, "EP", "", ""},
      {" 100012 ,TREE~BUSH, ", "100012 ", 100012, "TREE~BUSH", "", " "},
      // Bytes pass through unchanged.
      {"1001,\xC9P\t,\xB0", "1001", 1001, "\xC9P\t", "\xB0", "\xB0"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    const FeatureLine entry = ParseFeatureLine(c.line);
    EXPECT_EQ(entry.point_text, c.point_text);
    EXPECT_EQ(entry.point, c.point);
    EXPECT_EQ(entry.description, c.description);
    EXPECT_EQ(entry.comment, c.comment);
    EXPECT_EQ(entry.rest, c.rest);
  }
}

TEST(FeatureFileTest, OneLineIsOneEntry) {
  // A short line never takes fields from the next one; empty lines are skipped; CR LF
  // and LF both end a line, and the last line needs no line end.
  const std::vector<FeatureLine> entries =
      ParseFeatureText("\r\n1001\r\n1002,EP,OAK\n\n 1003 ,CL, \r\n\r\n1004,X");
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].point, 1001);
  EXPECT_EQ(entries[0].description, "");
  EXPECT_EQ(entries[1].point, 1002);
  EXPECT_EQ(entries[1].description, "EP");
  EXPECT_EQ(entries[1].comment, "OAK");
  EXPECT_EQ(entries[2].point, 1003);
  EXPECT_EQ(entries[2].rest, " ");
  EXPECT_EQ(entries[3].description, "X");
  EXPECT_TRUE(ParseFeatureText("").empty());
  EXPECT_TRUE(ParseFeatureText("\r\n\n").empty());
}

TEST(FeatureFileTest, BothWritersSpellingsReadTheSame) {
  const FeatureLine built = ParseFeatureLine(" 1001 ,EP,OAK");
  const FeatureLine edited = ParseFeatureLine("1001,EP,OAK");
  EXPECT_EQ(built.point, edited.point);
  EXPECT_EQ(built.description, edited.description);
  EXPECT_EQ(built.comment, edited.comment);
}

TEST(FeatureFileTest, ReadsAFileAsTheEditorShowsIt) {
  const std::string dir = FreshDir();
  EXPECT_TRUE(ReadFeatureRows(dir + "JOB.pf").empty());  // no file, no rows
  WriteText(dir + "JOB.pf", " 1001 ,EP, \r\n 1002 ,TREE,OAK,BIG\r\n1003\r\n");
  const std::vector<FeatureRow> rows = ReadFeatureRows(dir + "JOB.pf");
  const std::vector<FeatureRow> expected = {
      {"1001 ", "EP", " "}, {"1002 ", "TREE", "OAK,BIG"}, {"1003", "", ""}};
  EXPECT_EQ(rows, expected);
  EXPECT_THROW(ReadFeatureFile(dir), FileError);  // a folder is not a file
}

TEST(FeatureFileTest, WritesTheRowsSoThatTheyReadBackWhole) {
  const std::string dir = FreshDir();
  const std::vector<FeatureRow> rows = {
      {"1001 ", "EP", " "},        // as built, unchanged
      {"1002", "EP,LT", "OAK"},    // a description typed with a comma
      {" ", " ", " "},             // a blanked row
      {"1004", "+CL-", "OAK,BIG"},
  };
  WriteFeatureFile(dir + "JOB.pf", rows);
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
  const std::vector<FeatureLine> entries = ReadFeatureFile(dir + "JOB.pf");
  EXPECT_EQ(entries[1].description, "EP,LT");
  EXPECT_EQ(entries[1].comment, "OAK");
}

TEST(FeatureFileTest, NoRowsWriteAnEmptyFileAndFailuresThrow) {
  const std::string dir = FreshDir();
  WriteFeatureFile(dir + "JOB.pf", {});
  ASSERT_TRUE(std::filesystem::exists(dir + "JOB.pf"));
  EXPECT_EQ(ReadText(dir + "JOB.pf"), "");

  EXPECT_THROW(WriteFeatureFile(dir + "missing/JOB.pf", {{"1", "EP", ""}}), FileError);
  std::filesystem::create_directory(dir + "JOB2.pf");
  EXPECT_THROW(WriteFeatureFile(dir + "JOB2.pf", {{"1", "EP", ""}}), FileError);
  EXPECT_TRUE(std::filesystem::is_directory(dir + "JOB2.pf"));
}

}  // namespace
}  // namespace polnex
