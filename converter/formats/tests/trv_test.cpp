/*
 * Compares the lines of a TRV file, character by character, with the text expected. Every case
 * passes a callable to Written, which supplies a ColumnWriter and returns what was written. The
 * header tests split that text with Lines to look at single lines and their widths. The one-line
 * forms run as a parameterized suite, where each case pairs a writer call with its expected line.
 */
#include "formats/trv.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "testing/columns.h"
#include "testing/lines.h"

namespace polnex {
namespace {

using testing::Cols;
using testing::Lines;
using testing::Written;

TEST(TrvHeader, BoxForJob1HasItsRightEdgeInColumn40) {
  // Month, day, minute and second are not all two digits long, so the expected date and time also
  // show the zero padding and the month-first order.
  const LocalTime started{2004, 3, 1, 14, 5, 9};
  const std::vector<std::string> lines =
      Lines(Written([&](ColumnWriter& w) { WriteTrvHeader(w, "JOB1", started); }));
  // "RE," and 37 equal signs make 40 columns.
  const std::string rule = "RE," + std::string(37, '=');
  const std::string empty = Cols({{1, "RE,="}, {40, "="}});
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "VE,1.0",
                       "TY,1",
                       "OP,1,1",
                       rule,
                       empty,
                       Cols({{1, "RE,=   TRANSLATED FROM: JOB1"}, {33, ".HVD   ="}}),
                       Cols({{1, "RE,=   DATE: 03-01-2004"}, {40, "="}}),
                       Cols({{1, "RE,=   TIME: 14:05:09"}, {40, "="}}),
                       empty,
                       "RE,= USING POLNEX.EXE VERSION 4.2.6   =",
                       rule,
                       "BB,0 00 00NA",
                   }));
  // Every right edge in column 40 except on the program line, which is one shorter.
  for (std::size_t i = 3; i <= 10; ++i) {
    // Index 9 is the program line. Its width depends on the version text, so a version longer or
    // shorter than five characters changes both this number and the literal above.
    const std::size_t width = i == 9 ? 39 : 40;
    EXPECT_EQ(lines[i].size(), width) << lines[i];
    EXPECT_EQ(lines[i].back(), '=') << lines[i];
  }
}

// The fixed text before the name takes 24 columns, so 12 more characters end in column 36 and
// column 33 is already passed. The extension then gets a line of its own, which makes 13 lines
// instead of 12 and moves the later ones down by one.
TEST(TrvHeader, LongJobNameMovesTheExtensionToANewLine) {
  const LocalTime started{2004, 3, 1, 14, 5, 9};
  // 12 characters: the name ends past column 33.
  const std::vector<std::string> lines =
      Lines(Written([&](ColumnWriter& w) { WriteTrvHeader(w, "SR12-A-NORTH", started); }));
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[5], "RE,=   TRANSLATED FROM: SR12-A-NORTH");
  EXPECT_EQ(lines[6], Cols({{33, ".HVD   ="}}));
  EXPECT_EQ(lines[7], Cols({{1, "RE,=   DATE: 03-01-2004"}, {40, "="}}));
}

// The writer functions take different arguments; wrapping each call in a function of the writer
// alone lets all of them share one table.
struct FormCase {
  const char* name;
  std::function<void(ColumnWriter&)> record;
  std::string expected;  // one line without its CR LF
};

// Test names carry the case; the parameter itself prints as its name too.
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

// Empty because the cases carry all the data; it only ties the suite to its parameter type.
class TrvRecordForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(TrvRecordForm, JoinsItsFieldsWithCommasOnly) {
  const FormCase& c = GetParam();
  // The line end is part of the comparison, so a form that ends its line twice or not at all fails
  // too.
  EXPECT_EQ(Written(c.record), c.expected + "\r\n");
}

// The function at the end turns each case's name into its test name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, TrvRecordForm,
    ::testing::Values(
        // Station 10, backsight 5, point 12, heights 5.25, 5.00 and 5.30.
        FormCase{"Traverse",
                 [](ColumnWriter& w) {
                   // The leading blanks of the point numbers must come out unchanged after the
                   // commas.
                   WriteTrvTraverse(w, "TR", " 10", " 5", " 12", "5.25", "5.00", "5.30");
                 },
                 "TR, 10, 5, 12,0ARAR,*,0,5.25,5.00,5.30"},
        FormCase{"Sideshot",
                 [](ColumnWriter& w) {
                   WriteTrvTraverse(w, "SS", " 10", " 5", " 501", "5.25", "1.50", "5.30");
                 },
                 "SS, 10, 5, 501,0ARAR,*,0,5.25,1.50,5.30"},
        FormCase{"Name", [](ColumnWriter& w) { WriteTrvName(w, " 12", "-CURB+*"); },
                 "NM, 12,-CURB+*"},
        FormCase{"CloseBacksight", [](ColumnWriter& w) { WriteTrvCloseBacksight(w); },
                 "CB,0 00 00NA"},
        FormCase{"ReferenceDirection",
                 [](ColumnWriter& w) { WriteTrvReferenceDirection(w, " 45.5NA"); },
                 "RE,REFERENCE DIRECTION:  45.5NA"},
        FormCase{"Backsight",
                 [](ColumnWriter& w) { WriteTrvBacksight(w, "7 .5", "Z 90", "S 123.456"); },
                 "BS,7 .5,Z 90,S 123.456"},
        FormCase{"BacksightBeforeAnyBacksight",
                 [](ColumnWriter& w) { WriteTrvBacksight(w, "", "", ""); }, "BS,,,"},
        FormCase{"Foresight",
                 [](ColumnWriter& w) { WriteTrvForesight(w, "7 45.5", "Z 90", "S 12.5"); },
                 "FS,7 45.5,Z 90,S 12.5"},
        FormCase{"SideshotForesight",
                 [](ColumnWriter& w) { WriteTrvSideshotForesight(w, " 45.5", " 90", " 12.5"); },
                 "FS,7  45.5,Z  90,S  12.5"},
        FormCase{"Remark", [](ColumnWriter& w) { WriteTrvRemark(w, "<<UNKNOWN RECORD>>"); },
                 "RE,<<UNKNOWN RECORD>>"}),
    [](const ::testing::TestParamInfo<FormCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace polnex
