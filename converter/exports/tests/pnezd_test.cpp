/*
 * Checks the text WritePnezd makes from the hand-made example survey. Export gathers that text in
 * a string, which is compared byte for byte with expected rows in one test and handed to Python's
 * CSV reader in another. CsvField, which does the quoting, is also tested on its own. Each test
 * builds its own survey or strings, so their order does not matter.
 */
#include "exports/pnezd.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "exports/point_text.h"
#include "exports/tests/survey_fixture.h"
#include "testing/outside_programs.h"
#include "testing/scratch_dir.h"

namespace polnex {
namespace {

using testing::ExampleOptions;
using testing::ExampleSurvey;

std::string Export(const JobSurvey& job, const ExportOptions& options) {
  StringSink sink;
  WritePnezd(job, options, sink);
  return sink.Text();
}

TEST(Pnezd, OneLinePerPointWithThreeDecimalsAndNoHeading) {
  const struct {
    PointNaming naming;
    std::string prefix;
    std::string first_lines;
  } cases[] = {
      {PointNaming::kPrefixed, "S",
       "S1,5000.000,5000.000,100.000,CP IRON PIN\r\n"
       "S2,5100.000,5000.000,101.500,CP IRON PIN\r\n"
       "S3,5050.250,5150.125,99.750,CP PK NAIL\r\n"
       "S1001,5010.000,5020.000,100.100,EP\r\n"},
      {PointNaming::kBare, "S",
       "1,5000.000,5000.000,100.000,CP IRON PIN\r\n"
       "2,5100.000,5000.000,101.500,CP IRON PIN\r\n"
       "3,5050.250,5150.125,99.750,CP PK NAIL\r\n"
       "1001,5010.000,5020.000,100.100,EP\r\n"},
      // A prefix with a comma is quoted like any other field.
      {PointNaming::kPrefixed, "P,",
       "\"P,1\",5000.000,5000.000,100.000,CP IRON PIN\r\n"
       "\"P,2\",5100.000,5000.000,101.500,CP IRON PIN\r\n"
       "\"P,3\",5050.250,5150.125,99.750,CP PK NAIL\r\n"
       "\"P,1001\",5010.000,5020.000,100.100,EP\r\n"},
  };
  for (const auto& c : cases) {
    ExportOptions options = ExampleOptions();
    options.naming = c.naming;
    options.point_prefix = c.prefix;
    const std::string text = Export(ExampleSurvey(), options);
    // Only the start of the text is compared, as far as the four expected rows reach. Should the
    // output be shorter, substr returns what there is and the comparison fails.
    EXPECT_EQ(text.substr(0, c.first_lines.size()), c.first_lines);
  }
  // The sought row begins with a line break, which pins S51 to the start of a line, and the CR LF
  // right after the last comma shows that nothing follows the elevation.
  const std::string text = Export(ExampleSurvey(), ExampleOptions());
  // A point without a feature has an empty description; every line ends in CR LF.
  EXPECT_NE(text.find("\r\nS51,9010.000,9000.000,100.250,\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST(Pnezd, CsvFieldsQuoteCommasQuotesAndLineBreaks) {
  // A comma, a double quote or a line break puts the field in quotes, and inner quotes are
  // doubled: 12" PIPE becomes "12"" PIPE". Spaces and single quotes change nothing.
  const struct {
    std::string text, field;
  } cases[] = {
      {"TREE OAK", "TREE OAK"},       {"", ""},
      {"POLE,WOOD", "\"POLE,WOOD\""}, {"12\" PIPE", "\"12\"\" PIPE\""},
      {"A\r\nB", "\"A\r\nB\""},       {"'SINGLE'", "'SINGLE'"},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

// A CSV reader (Python's) gives back every field, and the coordinates of every point.
TEST(Pnezd, ACsvReaderGivesBackNamesCoordinatesAndDescriptions) {
  if (!testing::HaveProgram(testing::DebianPython())) GTEST_SKIP() << "no python3";
  JobSurvey job = ExampleSurvey();
  // Points 1001 and 1002 get the hard cases: a comma with quotes, and a line break that spreads
  // one row over two lines.
  job.points[3].code = "EP, \"LEFT\"";
  job.points[4].comment = "LINE\nBREAK";
  testing::ScratchDir scratch("pnezd");
  const std::string path = scratch / "JOB.csv";
  // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
  // closed before Python opens it.
  std::ofstream(path, std::ios::binary) << Export(job, ExampleOptions());
  // The description is printed in hex because it may hold spaces and line breaks, which would
  // split it when read back with >>. An empty one is printed as "-", since >> would skip it and
  // take the next row's first value.
  const testing::ProgramRun read = testing::RunProgram(
      testing::DebianPython() +
      " -c \"import csv,sys\n"
      "for row in csv.reader(open(sys.argv[1], newline='', encoding='cp1252')):\n"
      "  print(len(row), row[0], row[1], row[2], row[3], row[4].encode().hex() or '-')\" " +
      path);
  ASSERT_EQ(read.status, 0) << read.output;
  std::istringstream rows(read.output);
  for (const SurveyPoint& point : job.points) {
    std::size_t fields;
    std::string name, description;
    double n, e, z;
    ASSERT_TRUE(rows >> fields >> name >> n >> e >> z >> description);
    EXPECT_EQ(fields, 5u);
    EXPECT_EQ(name, "S" + std::to_string(point.number));
    // Half a unit of the third decimal, the most that rounding to three decimals can shift a
    // coordinate.
    EXPECT_NEAR(n, point.at.northing, 0.0005);
    EXPECT_NEAR(e, point.at.easting, 0.0005);
    EXPECT_NEAR(z, point.at.elevation, 0.0005);
    const std::string hex = testing::Hex(ExportDescription(point));
    EXPECT_EQ(description, hex.empty() ? "-" : hex);
  }
}

}  // namespace
}  // namespace polnex
