// Reading the point-feature file line by line, as the conversion, the chains and the
// feature editor see each line, and writing it back from the editor's rows.

#include "formats/feature_file.h"

#include <gtest/gtest.h>

#include "testing/columns.h"

namespace polnex {
namespace {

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

TEST(FeatureFileTest, RowsReadAndWrittenAsTheEditorShowsThem) {
  const std::vector<FeatureRow> rows =
      FeatureRowsOf(" 1001 ,EP, \r\n 1002 ,TREE,OAK,BIG\r\n\r\n1003\r\n");
  const std::vector<FeatureRow> expected = {
      {"1001 ", "EP", " "}, {"1002 ", "TREE", "OAK,BIG"}, {"1003", "", ""}};
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(testing::Written([&](ColumnWriter& w) { WriteFeatureRows(w, rows); }),
            "1001 ,EP, \r\n1002 ,TREE,OAK,BIG\r\n1003,,\r\n");
}

}  // namespace
}  // namespace polnex
