/*
 * Pins the text of the OBS records column by column, then the header block and the clean-up of
 * descriptions. Each record case runs one writer function on a ColumnWriter, and the captured
 * output is split into lines and compared with the expected ones. The angles are decoded once from
 * packed values and shared by the cases. Columns matter because a field that runs past a tab stop
 * moves the rest of its record to a new line, which some cases provoke on purpose.
 */
#include "formats/obs.h"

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

// 123 degrees 45 minutes 30.0 seconds, 90 degrees, 270 degrees 30 minutes, 1234 degrees.
const AngleParts kHz123 = DecodeAngle(12345300, true);
// Passing false decodes a zenith angle. 9000000 / 100000 is 90, and its degrees text is padded to
// three characters, hence " 90 00 00.0" in the records below.
const AngleParts kZa90 = DecodeAngle(9000000, false);
// The digits after the point are minutes and seconds, not a fraction: 270.30000 means 270 degrees
// 30 minutes, which is 270.5 in decimal degrees.
const AngleParts kZa270 = DecodeAngle(27030000, false);
// A zenith keeps all its degree digits, so 123400000 gives the four characters "1234"; decoded as
// a horizontal angle, the text would be cut to three.
const AngleParts kZa1234 = DecodeAngle(123400000, false);

struct FormCase {
  // Also becomes part of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  std::function<void(ColumnWriter&)> record;
  // Holds a second entry where the record is expected to break onto a new line.
  std::vector<std::string> expected;  // lines without their CR LF
};

// Test names carry the case; the parameter itself prints as its name too.
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class ObsRecordForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(ObsRecordForm, StandsAtItsColumns) {
  const FormCase& c = GetParam();
  // Comparing the whole list also catches a line too many or a missing one, not just a wrong
  // column.
  EXPECT_EQ(Lines(Written(c.record)), c.expected);
}

// Each Cols pair is a column, counted from 1, and the text that starts there, with blanks filling
// the gaps. In the shot, observation and comment records the flag argument stands in column 2: a
// blank gives "O 01", a D gives "OD01".
INSTANTIATE_TEST_SUITE_P(
    Records, ObsRecordForm,
    ::testing::Values(
        FormCase{"Station",
                 [](ColumnWriter& w) { WriteObsStation(w, "S", "1001", "-CURB+*"); },
                 {Cols({{1, "S 00 S1001"}, {32, "P +1 "}, {37, "-CURB+*"}})}},
        // A name that reaches past column 31 pushes "P +1 " to column 32 of a new line.
        FormCase{
            "StationLongName",
            [](ColumnWriter& w) { WriteObsStation(w, "STATION-PREFIX-OF-22-", "123456", "EP"); },
            {"S 00 STATION-PREFIX-OF-22-123456", Cols({{32, "P +1 EP"}})}},
        FormCase{"StationHeight",
                 [](ColumnWriter& w) { WriteObsStationHeight(w, "5.25"); },
                 {Cols({{1, "S 01 "}, {25, "5.25"}})}},
        FormCase{"DirectionBacksightPoint",
                 [](ColumnWriter& w) { WriteObsDirectionBacksightPoint(w, "S", "5", "IP"); },
                 {Cols({{1, "O 00 S5"}, {32, "P N1 IP"}})}},
        // Prefix S, point 1001, FENCE on a backsight with distance.
        FormCase{"BacksightPoint",
                 [](ColumnWriter& w) { WriteObsBacksightPoint(w, "S", "1001", "FENCE"); },
                 {Cols({{1, "O 00 S1001"}, {32, "P +1 "}, {37, "FENCE"}})}},
        FormCase{"ShotPoint",
                 [](ColumnWriter& w) { WriteObsShotPoint(w, " ", "S", "12", "P", "EP"); },
                 {Cols({{1, "O 00 S12"}, {32, "P +1 EP"}})}},
        FormCase{"TapedCurveShotPoint",
                 [](ColumnWriter& w) { WriteObsShotPoint(w, "D", "S", "12", "C", "TAPE EP"); },
                 {Cols({{1, "OD00 S12"}, {32, "C +1 TAPE EP"}})}},
        // Before any shot has matched a feature the kind letter is empty.
        FormCase{"ShotPointWithoutKind",
                 [](ColumnWriter& w) { WriteObsShotPoint(w, "", "S", "12", "", ""); },
                 {Cols({{1, "O00 S12"}, {32, " +1 "}})}},
        // Height 5.00, 123 45 30.0, zenith 90, distance 123.456.
        FormCase{"Observation",
                 [](ColumnWriter& w) {
                   // The 1 and the 2 are the blanks that right-align height and distance: "5.00"
                   // moves from column 17 to 18 and ends in 21, "123.456" moves from 62 to 64 and
                   // ends in 70.
                   WriteObsObservation(w, " ", 1, "5.00", "D", kHz123, kZa90, 2, 123.456);
                 },
                 {Cols({{1, "O 01 "},
                        {18, "5.00"},
                        {33, "01 D 123 45 30.0"},
                        {50, " 90 00 00.0"},
                        {64, "123.456"},
                        {72, "S"}})}},
        FormCase{"ObservationTapedShotHighHeight",
                 [](ColumnWriter& w) {
                   // The first D is the flag in column 2, while the R is the face letter in column
                   // 36. With no blank for the height and four for the distance, "12.50" and
                   // "9.500" end in columns 21 and 70, as the narrower and wider values of the
                   // case before do.
                   WriteObsObservation(w, "D", 0, "12.50", "R", kHz123, kZa270, 4, 9.5);
                 },
                 {Cols({{1, "OD01 "},
                        {17, "12.50"},
                        {33, "01 R 123 45 30.0"},
                        {50, "270 30 00.0"},
                        {66, "9.500"},
                        {72, "S"}})}},
        // A height of 123.00 runs to column 22; distances of 10000 and more have no
        // leading blank, and 123456.789 runs to column 71.
        FormCase{"ObservationWideFields",
                 [](ColumnWriter& w) {
                   // With the distance ending in column 71, the S in column 72 follows it directly
                   // and the record still fits on one line.
                   WriteObsObservation(w, " ", 0, "123.00", "D", kHz123, kZa90, 0, 123456.789);
                 },
                 {Cols({{1, "O 01 "},
                        {17, "123.00"},
                        {33, "01 D 123 45 30.0"},
                        {50, " 90 00 00.0"},
                        {62, "123456.789"},
                        {72, "S"}})}},
        FormCase{"ObservationFiveDigitDistance",
                 [](ColumnWriter& w) {
                   // Nine characters from column 62 end in column 70, so this is the widest
                   // distance that keeps the alignment without any leading blank.
                   WriteObsObservation(w, " ", 1, "5.00", "D", kHz123, kZa90, 0, 12345.678);
                 },
                 {Cols({{1, "O 01 "},
                        {18, "5.00"},
                        {33, "01 D 123 45 30.0"},
                        {50, " 90 00 00.0"},
                        {62, "12345.678"},
                        {72, "S"}})}},
        // A four-digit zenith pushes the blank after its seconds to column 62, so
        // the distance continues on a new line at column 62.
        FormCase{
            "ObservationWideZenith",
            [](ColumnWriter&
                   w) { WriteObsObservation(w, " ", 1, "5.00", "D", kHz123, kZa1234, 2, 123.456); },
            {Cols({{1, "O 01 "}, {18, "5.00"}, {33, "01 D 123 45 30.0"}, {50, "1234 00 00.0 "}}),
             Cols({{64, "123.456"}, {72, "S"}})}},
        FormCase{"Direction",
                 [](ColumnWriter& w) { WriteObsDirection(w, 1, "5.00", "D", kHz123); },
                 {Cols({{1, "O 04 "}, {18, "5.00"}, {33, "01 D 123 45 30.0"}})}},
        FormCase{"Comment",
                 [](ColumnWriter& w) { WriteObsComment(w, " ", "OAK, 30 IN"); },
                 {"O 99 OAK, 30 IN"}},
        FormCase{"TapedComment",
                 [](ColumnWriter& w) { WriteObsComment(w, "D", "CORNER"); },
                 {"OD99 CORNER"}},
        FormCase{"BacksightDistanceWarning",
                 [](ColumnWriter& w) { WriteObsBacksightDistanceWarning(w); },
                 {"R 99 ***WARNING*** Backsight Distance Error"}},
        FormCase{"VerticalAngleWarning",
                 [](ColumnWriter& w) { WriteObsVerticalAngleWarning(w, " "); },
                 {"R 99 ***WARNING*** Vertical Angle less than 10 Degrees"}},
        FormCase{"TapedSideshotVerticalAngleWarning",
                 [](ColumnWriter& w) { WriteObsVerticalAngleWarning(w, "D"); },
                 {"RD99 ***WARNING*** Vertical Angle less than 10 Degrees"}},
        FormCase{"Remark",
                 [](ColumnWriter& w) { WriteObsRemark(w, " ", "<<??Deleted?? Record>>"); },
                 {"R 99 <<??Deleted?? Record>>"}}),
    [](const ::testing::TestParamInfo<FormCase>& param) { return std::string(param.param.name); });

TEST(ObsHeader, NamesTheJobDateAndTime) {
  // The time is passed in rather than read from a clock, so the header is the same on every run.
  // The single digits 3, 1, 5 and 9 show the padding to two places, and the date puts the month
  // before the day.
  const LocalTime started{2004, 3, 1, 14, 5, 9};
  EXPECT_EQ(Lines(Written([&](ColumnWriter& w) { WriteObsHeader(w, "JOB1", started); })),
            (std::vector<std::string>{
                "H 00 GEOPAK OBS file created from Surveyor Virozarud Binary files",
                "H 99 =====================================",
                "H 99 ",
                "H 99 TRANSLATED FROM: JOB1.HVD",
                "H 99 DATE: 03-01-2004",
                "H 99 TIME: 14:05:09",
                "H 99 ",
                "H 99 USING POLNEX.EXE VERSION 4.2.6",
                "H 99 =====================================",
            }));
}

struct CleanCase {
  std::string description, curve_code, expected;
};

// The order of the steps decides several cases: blanks at the ends go first, then the plus and
// minus markers, then the curve code. "  +EP-LT  " becomes "+EP-LT" and then "EPLT". Were the
// curve code taken out before the markers, "+*EP" would end as "EP" and "A-B" as "AB".
TEST(CleanDescription, DropsBlanksAtTheEndsMarkersAndCurveCode) {
  const std::vector<CleanCase> cases = {
      {"-CURB+*", "*", "CURB"},
      {"  +EP-LT  ", "*", "EPLT"},
      {" - CURB", "*", " CURB"},  // trimmed before the markers go
      {"*EP*", "", "*EP*"},       // an empty curve code removes nothing
      {"PCEPC", "PC", "E"},       // every occurrence
      {"PPCC", "PC", "PC"},       // one scan: what a removal joins stays
      {"+*EP", "+*", "*EP"},      // markers first, then the curve code
      {"", "*", ""},
      {"  EP  ", "*", "EP"},  // nothing but the blanks to take out
      {"TREE*", "*", "TREE"},
      {"A-B", "AB", ""},  // the markers' removal makes the curve code
  };
  for (const CleanCase& c : cases) {
    // The failure message puts both inputs in quotes so that blanks at their ends can be seen.
    EXPECT_EQ(CleanDescription(c.description, c.curve_code), c.expected)
        << "description '" << c.description << "', curve code '" << c.curve_code << "'";
  }
}

}  // namespace
}  // namespace polnex
