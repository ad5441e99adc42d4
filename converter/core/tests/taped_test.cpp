/*
 * Tests the two steps that follow the record loop: the taped pass, which adds setups for TAPE
 * points to the OBS file, and the closing records, which end the TRV file. The taped tests send
 * their entries through the real feature load, set the tape values afterwards, run the pass and
 * compare OBS lines. The closing tests either set the loop state by hand or let the record loop
 * produce it; the loop has to run before the closing records, which read the shot it left pending.
 * Expected lines mostly show blanks as middle dots, which Blanks turns back. A last test converts
 * two whole jobs in a row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "core/phases.h"
#include "jobtool/job_description.h"
#include "phase_fixture.h"

namespace polnex {
namespace {

using testing::Blanks;
using testing::PhaseRun;

// The place in the list matters: the first entry goes to slot 1, and a TAPE entry takes its setup
// and backsight from the two entries before it.
struct Entry {
  std::int64_t point;
  std::string description;
  std::string comment = {};
  std::string angle = {};  // empty while no shot reached it
  double distance = 0;
};

// Fills the feature table as the feature load and the observation pass leave it:
// entries in slots 1.., the empty slot after them, taped values where shots were taken.
// The entries go through the real feature load, description and comment in quotes.
void Load(PhaseRun& run, const std::vector<Entry>& entries) {
  std::string pf;
  for (const Entry& e : entries) {
    // The quotes keep a comma inside a description from ending the field. Quotes are not escaped,
    // so an entry must not contain one.
    pf += std::to_string(e.point) + ",\"" + e.description + "\",\"" + e.comment + "\"\r\n";
  }
  // The load has to come before the tape values, since it makes the slots they go into.
  run.LoadPf(std::move(pf));
  FeatureTable& t = run.ctx.features;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Entry i sits in slot i + 1, so the third entry's angle and distance belong in slot 3.
    t.TapeAngle[i + 1] = entries[i].angle;
    t.TapeDist[i + 1] = entries[i].distance;
  }
}

// The caller owns the run, so that after the pass it can still look at the warnings and the TRV
// text.
std::vector<std::string> Taped(PhaseRun& run, const std::vector<Entry>& entries) {
  Load(run, entries);
  RunTapedPass(run.ctx);
  return run.ObsLines();
}

// The TAPE entry in slot 3 is the foresight, slot 2 (1002) becomes the setup and slot 1 (1001) the
// backsight at direction zero. Angle "270" is written as 270 00 00.0 and 12.5 as 12.500. That
// makes six lines; the comment CORNER adds the seventh, O 99.
TEST(TapedPass, WritesTheSyntheticSetupOfATapedPoint) {
  PhaseRun run;
  EXPECT_EQ(
      Taped(run, {{1001, "EP", ""}, {1002, "EP", ""}, {1003, "TAPE BLDG", "CORNER", "270", 12.5}}),
      Blanks({
          "S·00·S1002·····P·+1·EP",
          "S·01·",
          "O·00·S1001·····················P·N1·EP",
          "O·04·············0.00···········01·D···0·00·00.0",
          "O·00·S1003·····················P·N1·BLDG",
          "O·01·············0.00···········01·D·270·00·00.0··90·00·00.0····12.500·S",
          "O·99·CORNER",
      }));
  EXPECT_TRUE(run.ctx.warnings.empty());
  EXPECT_TRUE(run.TrvText().empty());  // the taped pass writes to the OBS file only
}

// The lower-case entry has an angle and a distance, so its spelling alone keeps it out.
TEST(TapedPass, WritesNothingWithoutAnUpperCaseTape) {
  PhaseRun run;
  EXPECT_TRUE(Taped(run, {{1, "EP", ""}, {2, "EP", ""}, {3, "tape BLDG", "", "270", 5}}).empty());
}

// The foresight line (the fifth) and what leads to it.
struct ForesightCase {
  const char* name;
  std::string description;
  std::string expected;
};

class TapedForesight : public ::testing::TestWithParam<ForesightCase> {};

// The third entry is the taped one, and its foresight is the fifth of the setup's six lines, index
// 4. Without a comment there is no O 99 line, hence exactly six.
TEST_P(TapedForesight, CarriesTheCleanDescriptionWithoutTheTapeWord) {
  PhaseRun run;
  const auto lines =
      Taped(run, {{1, "+EP", ""}, {2, "-EP*", ""}, {3, GetParam().description, "", "270", 5}});
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4], Blanks(GetParam().expected));
}

// In "TAPE  WALL" the word goes with one blank and the second blank stays, which is why WALL
// stands one column further right. "BLDG TAPE" still counts as taped though nothing is cut from
// it. The case names become test names, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, TapedForesight,
    ::testing::Values(
        // Only "TAPE " with its blank goes: a trailing TAPE stays.
        ForesightCase{"TapeLast", "BLDG TAPE", "O·00·S3························P·N1·BLDG·TAPE"},
        ForesightCase{"TwoBlanks", "TAPE  WALL", "O·00·S3························P·N1··WALL"},
        // A curve point: kind C, and the curve code is gone from the description.
        ForesightCase{"CurvePoint", "TAPE *CURB", "O·00·S3························C·N1·CURB"},
        ForesightCase{"Markers", " -TAPE +EP ", "O·00·S3························P·N1·EP"}),
    [](const ::testing::TestParamInfo<ForesightCase>& p) { return std::string(p.param.name); });

// The setup loses just its outer blanks and keeps "-CURB+*", whereas the backsight " +EP* " comes
// down to EP. Both lines have kind P although each description carries the curve code; the
// foresight of a curve point gets C.
TEST(TapedPass, SetupKeepsItsDescriptionAsTypedAndTheBacksightIsClean) {
  PhaseRun run;
  const auto lines =
      Taped(run, {{1, " +EP* ", ""}, {2, " -CURB+* ", ""}, {3, "TAPE X", "", "180", 5}});
  EXPECT_EQ(lines[0], Blanks("S·00·S2········P·+1·-CURB+*"));
  EXPECT_EQ(lines[2], Blanks("O·00·S1························P·N1·EP"));
}

struct DistanceCase {
  double distance;
  // Written as three characters, so 90 degrees is " 90" with a leading blank.
  std::string angle;
  std::string expected;  // from column 33 on
};

class TapedDistance : public ::testing::TestWithParam<DistanceCase> {};

// The distance is aligned to the right, followed by a blank and the S in column 72. So 9.5 takes
// columns 66 to 70 as 9.500, and 12345.678 takes 62 to 70, with one blank left between it and the
// angle.
TEST_P(TapedDistance, EndsInColumn70) {
  PhaseRun run;
  const auto lines = Taped(
      run, {{1, "A", ""}, {2, "B", ""}, {3, "TAPE C", "", GetParam().angle, GetParam().distance}});
  ASSERT_EQ(lines.size(), 6u);
  const std::string& line = lines[5];
  ASSERT_EQ(line.size(), 72u);
  EXPECT_EQ(line.substr(0, 32), Blanks("O·01·············0.00···········"));
  EXPECT_EQ(line.substr(32), Blanks(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Distances, TapedDistance,
    ::testing::Values(DistanceCase{9.5, "270", "01·D·270·00·00.0··90·00·00.0·····9.500·S"},
                      DistanceCase{12.5, "270", "01·D·270·00·00.0··90·00·00.0····12.500·S"},
                      DistanceCase{125.25, "270", "01·D·270·00·00.0··90·00·00.0···125.250·S"},
                      DistanceCase{1234.5, "270", "01·D·270·00·00.0··90·00·00.0··1234.500·S"},
                      DistanceCase{12345.678, "270", "01·D·270·00·00.0··90·00·00.0·12345.678·S"},
                      DistanceCase{5, " 90", "01·D··90·00·00.0··90·00·00.0·····5.000·S"},
                      DistanceCase{5, "180", "01·D·180·00·00.0··90·00·00.0·····5.000·S"}));

// Each TAPE entry gives its own six lines. The one in slot 4 is set up on slot 3 with its
// backsight on slot 2, so a taped point can carry the next. As a setup, point 3 still reads TAPE
// A, since setups keep their description as typed.
TEST(TapedPass, TwoTapedEntriesInARowStandOnEachOther) {
  PhaseRun run;
  const auto lines = Taped(
      run,
      {{1, "EP", ""}, {2, "EP", ""}, {3, "TAPE A", "", "270", 5}, {4, "TAPE B", "", " 90", 6}});
  ASSERT_EQ(lines.size(), 12u);
  // The second setup is on the first taped point, its backsight the entry before.
  EXPECT_EQ(lines[6], Blanks("S·00·S3········P·+1·TAPE·A"));
  EXPECT_EQ(lines[8], Blanks("O·00·S2························P·N1·EP"));
  EXPECT_EQ(lines[10], Blanks("O·00·S4························P·N1·B"));
}

// With no angle the degrees are missing, which moves 00 00.0 three columns to the left; the second
// angle and the distance stay in their columns. The record is still written, followed by the
// comment line, and the warning names the point.
TEST(TapedPass, AnUnobservedTapedPointGetsDistanceZeroAndAWarning) {
  PhaseRun run;
  const auto lines = Taped(run, {{1, "A", ""}, {2, "B", ""}, {1003, "TAPE C", "OAK"}});
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5], Blanks("O·01·············0.00···········01·D··00·00.0·····90·00·00.0····"
                             "·0.000·S"));
  EXPECT_EQ(lines[6], "O 99 OAK");
  ASSERT_EQ(run.ctx.warnings.size(), 1u);
  EXPECT_NE(run.ctx.warnings[0].find("1003"), std::string::npos);
}

// Slots 1 and 2 lack the two entries before them that a setup and a backsight need. Both entries
// have tape values, so the warnings come from their place in the table and not from a missing
// shot.
TEST(TapedPass, ATapedEntryInTheFirstTwoSlotsIsLeftOutWithAWarning) {
  PhaseRun run;
  EXPECT_TRUE(
      Taped(run, {{501, "TAPE A", "", "270", 5}, {502, "TAPE B", "", "270", 5}, {3, "C", ""}})
          .empty());
  ASSERT_EQ(run.ctx.warnings.size(), 2u);
  EXPECT_NE(run.ctx.warnings[0].find("501"), std::string::npos);
  EXPECT_NE(run.ctx.warnings[1].find("502"), std::string::npos);
}

// The point field is filled up to ten columns, so the kind stays in its column when the prefix is
// empty.
TEST(TapedPass, UsesThePointPrefix) {
  PhaseRun run;
  run.options.PtPrefix = "";
  const auto lines = Taped(run, {{1, "A", ""}, {2, "B", ""}, {3, "TAPE C", "", "270", 5}});
  EXPECT_EQ(lines[0], Blanks("S·00·2·········P·+1·B"));
}

// --- closing records -----------------------------------------------------------

LoopState EndOfPass() {
  // Nearly all values differ, so an expected record shows which field it was made from: 7 and 5.40
  // are the current backsight, 5 and 5.30 the previous one, and 6 is the backsight kept for the
  // sideshot.
  LoopState s;
  s.TravStation = " 10";
  s.TravStationHt = "5.25";
  s.TravPoint = " 12";
  s.TravDesc = "-CURB+*";
  s.SideStation = " 20";
  s.SideStationHt = "4.75";
  s.SidePoint = " 501";
  s.SideDesc = "TREE";
  s.SideBsPoint = " 6";
  s.BsPoint = " 7";
  s.BsHt = "5.40";
  s.PrevBsPoint = " 5";
  s.PrevBsHt = "5.30";
  s.ShotHt = "5.00";
  return s;
}

struct ClosingCase {
  const char* name;
  // Goes into RecType, the type of the last record read: 4 is a traverse shot, 5 a sideshot, and
  // -1 means that no record was read.
  int last_type;
  PendingKind pending;
  std::vector<std::string> expected;
};

class ClosingRecords : public ::testing::TestWithParam<ClosingCase> {};

// Record type and pending kind are set separately, because the type decides which backsight is
// used and the pending kind decides between TR, SS and no shot at all.
TEST_P(ClosingRecords, EndTheTrvFile) {
  PhaseRun run;
  run.ctx.loop = EndOfPass();
  run.ctx.loop.RecType = GetParam().last_type;
  run.ctx.loop.Pending = GetParam().pending;
  WriteClosingRecords(run.ctx);
  EXPECT_EQ(run.TrvLines(), GetParam().expected);
  EXPECT_TRUE(run.ObsLines().empty());
}

// A traverse shot read last takes backsight 7 with 5.40; the same shot behind a setup takes 5 with
// 5.30. A sideshot behind a note takes point 6 from SideBsPoint, but its height 5.30 from
// PrevBsHt. CB ends the file in each case, even with nothing pending.
INSTANTIATE_TEST_SUITE_P(
    LastRecord, ClosingRecords,
    ::testing::Values(
        // A last shot takes the backsight as it stands at the end.
        ClosingCase{"TraverseShot",
                    4,
                    PendingKind::kTraverse,
                    {"TR, 10, 7, 12,0ARAR,*,0,5.25,5.00,5.40", "NM, 12,-CURB+*", "CB,0 00 00NA"}},
        ClosingCase{"Sideshot",
                    5,
                    PendingKind::kSideshot,
                    {"SS, 20, 7, 501,0ARAR,*,0,4.75,5.00,5.40", "NM, 501,TREE", "CB,0 00 00NA"}},
        // A shot still pending behind another last record is written as the next shot
        // to another point would have written it.
        ClosingCase{"SetupAfterTraverse",
                    1,
                    PendingKind::kTraverse,
                    {"TR, 10, 5, 12,0ARAR,*,0,5.25,5.00,5.30", "NM, 12,-CURB+*", "CB,0 00 00NA"}},
        ClosingCase{"NoteAfterSideshot",
                    6,
                    PendingKind::kSideshot,
                    {"SS, 20, 6, 501,0ARAR,*,0,4.75,5.00,5.30", "NM, 501,TREE", "CB,0 00 00NA"}},
        ClosingCase{"NothingPending", 3, PendingKind::kNone, {"CB,0 00 00NA"}},
        ClosingCase{"EmptyRawFile", -1, PendingKind::kNone, {"CB,0 00 00NA"}}),
    [](const ::testing::TestParamInfo<ClosingCase>& p) { return std::string(p.param.name); });

// The state would give a TR and its name with a TRV file, so the empty result comes from the
// missing writer. The sink itself still exists and can be read.
TEST(ClosingRecords, ObsOnlyWritesNothing) {
  PhaseRun run;
  run.ObsOnly();
  run.ctx.loop = EndOfPass();
  run.ctx.loop.RecType = 4;
  run.ctx.loop.Pending = PendingKind::kTraverse;
  WriteClosingRecords(run.ctx);
  EXPECT_TRUE(run.TrvText().empty());
  EXPECT_TRUE(run.ObsLines().empty());
}

// --- with the record loop ----------------------------------------------------

// The TRV lines of a raw job after the record loop and the closing records, without
// any point features.
std::vector<std::string> TrvAfterLoop(const std::string& hvd) {
  PhaseRun run;
  // An empty list still goes through the feature load, so the table is set up as in a run. No
  // point has a description, which is why the name lines end in a comma, as in "NM, 12,".
  Load(run, {});
  // Kept in a local so that the bytes last through the loop and the closing records.
  const std::vector<std::uint8_t> raw = jobtool::BuildJob(hvd).hvd;
  run.ctx.raw_bytes = raw;
  RunRecordLoop(run.ctx);
  WriteClosingRecords(run.ctx);
  return run.TrvLines();
}

// Ends on a setup and a backsight, which leaves the shot to point 12 pending behind them. The
// closing line break lets a test append another record.
const std::string kTwoSetups = R"(
setup 10 ht 5.25
backsight 5 ht 5.30 hz 0.0000 za 90.0000 sd 100.000
traverse 12 ht 5.00 hz 10.0000 za 90.0000 sd 50.000
setup 12 ht 5.10
backsight 10 ht 5.40 hz 0.0000 za 90.0000 sd 50.000
)";

// The shot to 12 was taken on backsight 5 at 5.30, but by the end the current backsight is 10 at
// 5.40. The record must show 5 and 5.30.
TEST(ClosingRecords, AShotPendingBehindTheLastRecordIsWrittenWithItsOwnBacksight) {
  const auto lines = TrvAfterLoop(kTwoSetups);
  // Guards the step three lines back from the end.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"TR, 10, 5, 12,0ARAR,*,0,5.25,5.00,5.30", "NM, 12,",
                                      "CB,0 00 00NA"}));
}

// Now the shot to 14 is the last record, so it is written from station 12 at 5.10 with the current
// backsight, 10 at 5.40.
TEST(ClosingRecords, ALastShotTakesTheBacksightAsItStandsAtTheEnd) {
  const auto lines =
      TrvAfterLoop(kTwoSetups + "traverse 14 ht 5.00 hz 10.0000 za 90.0000 sd 50.000\n");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"TR, 12, 10, 14,0ARAR,*,0,5.10,5.00,5.40", "NM, 14,",
                                      "CB,0 00 00NA"}));
}

// A record pending at the end is written as the next shot to another point would
// have written it: the same two lines.
class PendingAtTheEnd : public ::testing::TestWithParam<const char*> {};

// The added sideshot goes to a point that none of the jobs uses, so it forces the pending record
// out inside the loop.
TEST_P(PendingAtTheEnd, IsWrittenAsTheNextShotWouldHave) {
  const std::string job = GetParam();
  const auto ended = TrvAfterLoop(job);
  const auto continued = TrvAfterLoop(job + "sideshot 99 ht 5.00 hz 1.0000 za 90.0000 sd 10.000\n");
  // continued: ..., the released record and its name, BS and FS of point 99, then
  // the closing records of point 99 and CB.
  ASSERT_GE(ended.size(), 3u);
  ASSERT_GE(continued.size(), 7u);
  // Counted from the end, continued holds the released pair, the BS and FS lines, two closing
  // lines and CB, seven in all; the pair is therefore the first two of those. In ended the same
  // pair stands right before CB.
  EXPECT_EQ(std::vector<std::string>(ended.end() - 3, ended.end() - 1),
            std::vector<std::string>(continued.end() - 7, continued.end() - 5));
  EXPECT_EQ(ended.back(), "CB,0 00 00NA");
}

// The records behind the shot differ: a new setup with its backsight, a second backsight and a
// note marker, and a unit change with a deleted record after a backsight that has a direction but
// no distance.
INSTANTIATE_TEST_SUITE_P(LastRecords, PendingAtTheEnd,
                         ::testing::Values(
                             R"(setup 10 ht 5.25
           backsight 5 ht 5.30 hz 0.0000 za 90.0000 sd 100.000
           traverse 12 ht 5.00 hz 10.0000 za 90.0000 sd 50.000
           setup 12 ht 5.10
           backsight 10 ht 5.40 hz 0.0000 za 90.0000 sd 50.000
)",
                             R"(setup 10 ht 5.25
           backsight 5 ht 5.30 hz 0.0000 za 90.0000 sd 100.000
           sideshot 501 ht 5.00 hz 10.0000 za 90.0000 sd 50.000
           backsight 6 ht 5.20 hz 0.0000 za 90.0000 sd 80.000
           note-marker
)",
                             R"(setup 10 ht 5.25
           backsight-dir 5 ht 5.30 hz 30.0000 za 90.0000
           traverse 12 ht 5.00 hz 10.0000 za 90.0000 sd 50.000
           distance-unit
           deleted
)"));

// --- whole runs ----------------------------------------------------------------

TEST(TapedRuns, NothingOfOneJobsTapeReachesTheNext) {
  // Both jobs share these points and differ only in the sideshot to point 3, so a taped value in
  // the second could come only from the first.
  const std::string points = R"(
point 1 "EP"
point 2 "EP"
point 3 "TAPE BLDG,CORNER"
)";
  const testing::Converted ra = testing::ConvertJob(points + R"(
setup 2 ht 5.00
backsight 1 ht 5.00 hz 0.0000 za 90.0000 sd 50.000
sideshot 3 ht 5.00 hz 45.0000 za 90.0000 sd 12.500
)");
  const testing::Converted rb = testing::ConvertJob(points + R"(
setup 2 ht 5.00
backsight 1 ht 5.00 hz 0.0000 za 90.0000 sd 50.000
)");

  // The line ends are part of the text, so finding it also proves that the comment line follows
  // directly.
  const std::string taped_a =
      "O 01             0.00           01 D 270 00 00.0  90 00 00.0    12.500 S\r\n"
      "O 99 CORNER\r\n";
  const std::string taped_b =
      "O 01             0.00           01 D  00 00.0     90 00 00.0     0.000 S\r\n"
      "O 99 CORNER\r\n";
  EXPECT_NE(ra.obs.find(taped_a), std::string::npos);
  EXPECT_TRUE(ra.warnings.empty());
  EXPECT_NE(rb.obs.find(taped_b), std::string::npos);
  // Searches the whole file, since the first job's distance must not turn up in another line
  // either.
  EXPECT_EQ(rb.obs.find("12.500"), std::string::npos);
  ASSERT_EQ(rb.warnings.size(), 1u);
  // The blanks around the 3 keep the digit from matching inside a longer number.
  EXPECT_NE(rb.warnings[0].find(" 3 "), std::string::npos);
}

}  // namespace
}  // namespace polnex
