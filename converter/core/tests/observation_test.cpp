/*
 * Runs the record loop on small jobs written as text and compares the OBS and TRV lines that
 * follow the headers. Jobs go through LoopRun, which builds the raw bytes, loads the features into
 * numbered slots and leaves the loop state open for inspection. The cases centre on what one
 * record does to later ones: shots held back until another point is shot, feature matches that
 * persist, tapes stored in the feature table. Further tests check that a pass writing one file
 * ends in the same state as a pass writing both, and that the feature index returns slots in
 * order.
 */
#include "core/observation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/phases.h"
#include "formats/raw_file.h"
#include "loop_fixture.h"
#include "testing/columns.h"

namespace polnex {
namespace {

using testing::Cols;
using testing::Feature;
using testing::LoopRun;
using Lines = std::vector<std::string>;

// The observation columns of a shot at 123 45 30.0 / zenith 90 / 123.456 and so on.
std::string Observation(std::string_view start, std::string_view height, std::string_view angles,
                        std::string_view zenith, int distance_column, std::string_view distance) {
  // Right-aligns the height so that it ends in column 21: "5.30" starts at 22 - 4 = 18. The
  // distance is aligned by the caller instead, and ends in column 70: "100.000" at 64, "50.000" at
  // 65, "7.000" at 66.
  const int height_column = 22 - static_cast<int>(height.size());
  return Cols({{1, start},
               {height_column, height},
               {33, angles},
               {50, zenith},
               {distance_column, distance},
               {72, "S"}});
}

// The order matters, since it fixes the slots: point 5 is slot 1 and point 13 is slot 5. Tests
// that append to this list count on from slot 6.
const std::vector<Feature> kFeatures = {
    {5, "IP", ""}, {10, "IP", ""}, {12, "-CURB+*", "NEW"}, {501, "TREE", "OAK"}, {13, "EP", ""},
};

// One setup with a backsight, a traverse shot and a sideshot, then the next setup on
// the traverse point with its backsight and the next traverse shot.
constexpr std::string_view kTraverse = R"(
distance-unit
setup 10 ht 5.25
backsight 5 ht 5.30 hz 0 za 90 sd 100
traverse 12 ht 5.00 hz 123.4530 za 90 sd 123.456
sideshot 501 ht 1.50 hz 45 za 95.3 sd 20.5
setup 12 ht 5.10
backsight 10 ht 5.20 hz 0 za 90 sd 123.456
traverse 13 ht 5.00 hz 200 za 90 sd 50
)";

// Follows one job through both files. OBS gets each shot at once, while TRV gets the BS and FS
// lines at once and the TR or SS record only when a shot to another point arrives.
TEST(RecordLoop, TraverseWithSideshotWritesBothFiles) {
  LoopRun run;
  run.Run(kTraverse, kFeatures);

  // OBS shows angles as degrees, minutes and seconds: the job's 123.4530 means 123 degrees 45
  // minutes 30 seconds, and 95.3 means 95 degrees 30 minutes.
  EXPECT_EQ(run.ObsBody(),
            (Lines{
                "R 99 DISTANCE UNIT = FEET",
                Cols({{1, "S 00 S10"}, {32, "P +1 IP"}}),
                Cols({{1, "S 01 "}, {25, "5.25"}}),
                Cols({{1, "O 00 S5"}, {32, "P +1 IP"}}),
                Observation("O 01 ", "5.30", "01 D   0 00 00.0", " 90 00 00.0", 64, "100.000"),
                // the curve code makes it a "C" point; the description is clean
                Cols({{1, "O 00 S12"}, {32, "C +1 CURB"}}),
                "O 99 NEW",
                Observation("O 01 ", "5.00", "01 D 123 45 30.0", " 90 00 00.0", 64, "123.456"),
                Cols({{1, "O 00 S501"}, {32, "P +1 TREE"}}),
                "O 99 OAK",
                Observation("O 01 ", "1.50", "01 D  45 00 00.0", " 95 30 00.0", 65, "20.500"),
                // the setup carries the description as typed, markers and all
                Cols({{1, "S 00 S12"}, {32, "P +1 -CURB+*"}}),
                Cols({{1, "S 01 "}, {25, "5.10"}}),
                Cols({{1, "O 00 S10"}, {32, "P +1 IP"}}),
                Observation("O 01 ", "5.20", "01 D   0 00 00.0", " 90 00 00.0", 64, "123.456"),
                Cols({{1, "O 00 S13"}, {32, "P +1 EP"}}),
                Observation("O 01 ", "5.00", "01 D 200 00 00.0", " 90 00 00.0", 65, "50.000"),
            }));

  // TRV shows the same angles in decimal degrees: 45/60 + 30/3600 makes 123.4530 into
  // 123.758333333333. A sideshot's FS numbers carry one more blank than a traverse shot's. The SS
  // record is written after the setup has moved to point 12, yet it names station 10 and height
  // 5.25, because a pending shot keeps the station it was taken from.
  EXPECT_EQ(run.TrvBody(), (Lines{
                               "RE,DISTANCE UNIT = FEET",
                               "BS,7 0,Z 90,S 100",
                               "FS,7 123.758333333333,Z 90,S 123.456",
                               // the sideshot to another point completes the traverse shot;
                               // the first backsight of a job keeps point 0 as the one before
                               "TR, 10, 0, 12,0ARAR,*,0,5.25,5.00,5.30",
                               "NM, 12,-CURB+*",
                               "BS,7 0,Z 90,S 100",
                               "FS,7  45,Z  95.5,S  20.5",
                               // the next shot completes the sideshot, with the backsight
                               // it was measured from
                               "SS, 10, 5, 501,0ARAR,*,0,5.25,1.50,5.30",
                               "NM, 501,TREE",
                               "BS,7 0,Z 90,S 123.456",
                               "FS,7 200,Z 90,S 50",
                           }));

  // The last shot is still pending for the closing records.
  EXPECT_EQ(run.ctx.loop.Pending, PendingKind::kTraverse);
  EXPECT_EQ(run.ctx.loop.RecType, kTraverseShot);
  // The point is kept as text with its leading blank, which is where the blanks in "TR, 10, 0, 12"
  // come from.
  EXPECT_EQ(run.ctx.loop.TravPoint, " 13");
  // The second backsight, to point 10, moved the earlier one, point 5, into this field.
  EXPECT_EQ(run.ctx.loop.PrevBsPoint, " 5");
}

// Only the records that the pending state machine writes.
Lines PendingRecords(std::string_view description) {
  LoopRun run;
  // Points 5 and 10 have no entry here; the held-back records show only the description of the
  // shot point.
  run.Run(description, {{12, "EP", ""}, {13, "EP", ""}, {501, "TREE", ""}, {502, "BUSH", ""}});
  Lines out;
  for (const std::string& line : run.TrvBody()) {
    // rfind with position 0 matches at the start of the line only, so a description that contains
    // "TR," cannot pass the filter. The BS, FS and RE lines are dropped, as they are written
    // without waiting.
    if (line.rfind("TR,", 0) == 0 || line.rfind("SS,", 0) == 0 || line.rfind("NM,", 0) == 0) {
      out.push_back(line);
    }
  }
  return out;
}

// One run of shots from station 10, with the TR, SS and NM lines it must release. An empty list
// means that the last shot is still waiting when the loop ends.
struct PendingCase {
  const char* name;
  std::string shots;  // after "setup 10 ht 5.25" and a backsight to 5
  Lines expected;
};

// Test names carry the case; the parameter itself prints as its name too.
void PrintTo(const PendingCase& c, std::ostream* os) { *os << c.name; }

// Holds nothing: each case builds its own LoopRun, so no loop state passes from one case to the
// next.
class PendingRecord : public ::testing::TestWithParam<PendingCase> {};

// The fixed opening supplies the numbers seen in the expected records: station 10 at 5.25 and
// backsight 5 at 5.30.
TEST_P(PendingRecord, IsWrittenWhenAShotToAnotherPointFollows) {
  const PendingCase& c = GetParam();
  const std::string job = "setup 10 ht 5.25\nbacksight 5 ht 5.30 hz 0 za 90 sd 100\n" + c.shots;
  EXPECT_EQ(PendingRecords(job), c.expected);
}

// The third field is the backsight before the current one, still 0 after a job's first backsight.
// The last three are the station, shot and backsight heights.
const std::string kTr12 = "TR, 10, 0, 12,0ARAR,*,0,5.25,5.00,5.30";
// Unlike the traverse record, a sideshot names the current backsight, point 5, from the first one
// on.
const std::string kSs501 = "SS, 10, 5, 501,0ARAR,*,0,5.25,1.50,5.30";

// A shot is released by a change of point, not by a change of shot type: a sideshot to traverse
// point 12 releases nothing. In the last case the third field has become 5, since backsight 10
// pushed it back, while the heights are still those of the first setup.
INSTANTIATE_TEST_SUITE_P(
    Shots, PendingRecord,
    ::testing::Values(
        PendingCase{"TraverseThenSideshot",
                    "traverse 12 ht 5 hz 10 za 90 sd 50\nsideshot 501 ht 1.5 hz 20 za 90 sd 20\n",
                    {kTr12, "NM, 12,EP"}},
        PendingCase{"RepeatedTraverseShotWaitsForAnotherPoint",
                    "traverse 12 ht 5 hz 10 za 90 sd 50\ntraverse 12 ht 5 hz 10 za 90 sd 50\n"
                    "traverse 13 ht 5 hz 10 za 90 sd 60\n",
                    {kTr12, "NM, 12,EP"}},
        PendingCase{
            "SideshotThenSideshot",
            "sideshot 501 ht 1.5 hz 20 za 90 sd 20\nsideshot 502 ht 1.5 hz 30 za 90 sd 20\n",
            {kSs501, "NM, 501,TREE"}},
        PendingCase{
            "SideshotRepeated",
            "sideshot 501 ht 1.5 hz 20 za 90 sd 20\nsideshot 501 ht 1.5 hz 20 za 90 sd 20\n",
            {}},
        PendingCase{"SideshotThenTraverse",
                    "sideshot 501 ht 1.5 hz 20 za 90 sd 20\ntraverse 12 ht 5 hz 10 za 90 sd 50\n",
                    {kSs501, "NM, 501,TREE"}},
        PendingCase{"SideshotToTheTraversePoint",
                    "traverse 12 ht 5 hz 10 za 90 sd 50\nsideshot 12 ht 1.5 hz 20 za 90 sd 20\n",
                    {}},
        // Setups and backsights release nothing; the traverse shot's record then names
        // the backsight that was current before the backsight point changed.
        PendingCase{"SetupAndBacksightReleaseNothing",
                    "traverse 12 ht 5 hz 10 za 90 sd 50\nsetup 12 ht 5.1\n"
                    "backsight 10 ht 5.2 hz 0 za 90 sd 50\n",
                    {}},
        PendingCase{"NextSetupsShotReleasesWithTheOldBacksight",
                    "traverse 12 ht 5 hz 10 za 90 sd 50\nsetup 12 ht 5.1\n"
                    "backsight 10 ht 5.2 hz 0 za 90 sd 50\ntraverse 13 ht 5 hz 10 za 90 sd 60\n",
                    {"TR, 10, 5, 12,0ARAR,*,0,5.25,5.00,5.30", "NM, 12,EP"}}),
    [](const ::testing::TestParamInfo<PendingCase>& param) {
      // GoogleTest accepts only unique names of letters and digits here, so a new case needs a
      // name without blanks or punctuation.
      return std::string(param.param.name);
    });

// A backsight with a direction but no distance takes its own path in both files. The direction
// 45.3 is 45 degrees 30 minutes, so OBS shows 45 30 00.0 and TRV 45.5.
TEST(RecordLoop, DirectionOnlyBacksightGivesReferenceDirectionAndLevelBacksight) {
  LoopRun run;
  run.Run(R"(
setup 10 ht 5.25
backsight-dir 5 ht 5.30 hz 45.3 za 270
sideshot 501 ht 1.50 hz 90 za 90 sd 20
)",
          {{5, "+IP-", ""}});
  // Point 10 has no entry and nothing matched before it, so the setup's description is blank. The
  // backsight gets an "O 04" line with its direction alone: neither the zenith angle of 270 nor a
  // distance appears.
  EXPECT_EQ(run.ObsBody(),
            (Lines{
                Cols({{1, "S 00 S10"}, {32, "P +1 "}}),
                Cols({{1, "S 01 "}, {25, "5.25"}}),
                Cols({{1, "O 00 S5"}, {32, "P N1 IP"}}),
                Cols({{1, "O 04 "}, {18, "5.30"}, {33, "01 R  45 30 00.0"}}),
                // point 501 has no entry: the kind of the backsight's entry stays, a
                // sideshot's description starts empty, and with no shot matched yet
                // there is no kind letter
                Cols({{1, "O00 S501"}, {32, "P +1 "}}),
                Observation("O01 ", "1.50", "01 D  90 00 00.0", " 90 00 00.0", 65, "20.000"),
            }));
  // The 90.0000Z and 100.0 are fixed values, not taken from the job, whose backsight has zenith
  // 270 and no distance.
  EXPECT_EQ(run.TrvBody(), (Lines{
                               "RE,REFERENCE DIRECTION:  45.5NA",
                               "BS, 45.5NA,90.0000Z,100.0",
                               "FS,7  90,Z  90,S  20",
                           }));
}

// A shot writes the backsight fields the loop holds at that moment. With no backsight read they
// are three empty texts, and the commas still stand.
TEST(RecordLoop, ShotBeforeAnyBacksightHasAnEmptyBacksightRecord) {
  LoopRun run;
  run.Run("traverse 12 ht 5 hz 10 za 90 sd 50\n", {{12, "EP", ""}});
  // Stops the test here if nothing was written, because the next line reads the first element.
  ASSERT_FALSE(run.TrvBody().empty());
  EXPECT_EQ(run.TrvBody()[0], "BS,,,");
}

// The word TAPE in capitals, anywhere in the description, marks a shot as taped. OBS then shows
// the letter D in its line starts, and the feature's slot receives the distance and a direction.
TEST(RecordLoop, TapedShotsAreMarkedAndRemembered) {
  LoopRun run;
  run.Run(R"(
setup 10 ht 5.25
traverse 20 ht 5 hz 45 za 5 sd 12.5
sideshot 21 ht 5 hz 0 za 5 sd 3.25
sideshot 22 ht 1.5 hz 10 za 90 sd 7
)",
          {{19, "EP", ""},
           {20, "TAPE EDGE", "CORNER"},
           {21, "BLDG TAPE", ""},
           {22, "tape is lower case", ""}});
  EXPECT_EQ(run.ObsBody(),
            (Lines{
                Cols({{1, "S 00 S10"}, {32, "P +1 "}}),
                Cols({{1, "S 01 "}, {25, "5.25"}}),
                Cols({{1, "OD00 S20"}, {32, "P +1 TAPE EDGE"}}),
                "OD99 CORNER",
                Observation("OD01 ", "5.00", "01 D  45 00 00.0", "  5 00 00.0", 65, "12.500"),
                // a traverse shot's warning keeps "R 99", a sideshot's takes the kind letter
                "R 99 ***WARNING*** Vertical Angle less than 10 Degrees",
                Cols({{1, "OD00 S21"}, {32, "P +1 BLDG TAPE"}}),
                Observation("OD01 ", "5.00", "01 D   0 00 00.0", "  5 00 00.0", 66, "3.250"),
                "RD99 ***WARNING*** Vertical Angle less than 10 Degrees",
                Cols({{1, "O 00 S22"}, {32, "P +1 tape is lower case"}}),
                Observation("O 01 ", "1.50", "01 D  10 00 00.0", " 90 00 00.0", 66, "7.000"),
            }));
  // The slot is the entry's place in the list, not its point number: point 20 is second, so slot 2
  // gets 12.5 and, from 45 degrees, "270". Point 21 at 0 degrees gives "180" in slot 3.
  const FeatureTable& t = run.ctx.features;
  EXPECT_EQ(t.TapeDist[2], 12.5);
  EXPECT_EQ(t.TapeAngle[2], "270");
  EXPECT_EQ(t.TapeDist[3], 3.25);
  EXPECT_EQ(t.TapeAngle[3], "180");
  EXPECT_EQ(t.TapeAngle[4], "");  // lower-case "tape" is no tape
  EXPECT_EQ(t.TapeAngle[1], "");
}

// Only the whole degrees count, and minutes and seconds are cut off: 0.3 becomes 0 and gives "180"
// just as 0 does, while 359.5959 becomes 359 and gives "270".
TEST(RecordLoop, TapeDirectionComesFromTheCutDegreesText) {
  struct Case {
    const char* hz;
    std::string angle;
  };
  // The results are text, and " 90" carries a leading blank. Both 360 and 123 fall in the "270"
  // group, while 400 lies beyond it.
  const std::vector<Case> cases = {
      {"45", "270"},       {"0", "180"},   {"0.3", "180"},  // whole degrees 0
      {"359.5959", "270"}, {"360", "270"}, {"400", " 90"},
      {"1234", "270"},  // four-digit degrees read as their first three: 123
  };
  for (const Case& c : cases) {
    LoopRun run;
    run.Run(std::string("sideshot 20 ht 5 hz ") + c.hz + " za 90 sd 12.5\n",
            {{20, "TAPE EDGE", ""}});
    EXPECT_EQ(run.ctx.features.TapeAngle[1], c.angle) << "hz " << c.hz;
  }
}

// A point number may occur more than once in the feature table. The tape goes to each taped entry
// with that number, here slots 1 and 3, and skips slot 2, which belongs to point 7.
TEST(RecordLoop, EveryMatchingTapedEntryOfAPointGetsTheTape) {
  LoopRun run;
  run.Run("traverse 20 ht 5 hz 45 za 90 sd 12.5\n",
          {{20, "TAPE A", "FIRST"}, {7, "EP", ""}, {20, "TAPE B", "LAST"}});
  const FeatureTable& t = run.ctx.features;
  EXPECT_EQ(t.TapeDist[1], 12.5);
  EXPECT_EQ(t.TapeDist[3], 12.5);
  EXPECT_EQ(t.TapeAngle[1], "270");
  EXPECT_EQ(t.TapeAngle[3], "270");
  EXPECT_EQ(t.TapeAngle[2], "");
  // The last match is what the records show.
  const Lines obs = run.ObsBody();
  // Guards the two element reads below when the loop writes too little.
  ASSERT_GE(obs.size(), 2u);
  EXPECT_EQ(obs[0], Cols({{1, "OD00 S20"}, {32, "P +1 TAPE B"}}));
  EXPECT_EQ(obs[1], "OD99 LAST");
}

// A second feature is the entry after a match whose number lies above 100000. It need not be the
// point number plus 100000: 100999 serves point 120 as well. It stays chosen when a later match
// has none of its own, so GATE is written beside WALL.
TEST(RecordLoop, EachMatchOfAPointDoesItsPartAndTheLastOneIsShown) {
  // Shared by the cases: the second feature repeats this line unchanged, so it can appear twice in
  // one case.
  const std::string obs =
      Observation("O 01 ", "5.00", "01 D  10 00 00.0", " 90 00 00.0", 65, "50.000");
  struct Case {
    const char* name;
    std::vector<Feature> features;
    Lines obs;
    std::vector<std::string> tape_angles;  // slots 1 to 5
  };
  // The matches are worked through in slot order. In the taped case the first match stores "270"
  // in slot 1, then the plain last match replaces the description shown, and the D goes with it.
  const std::vector<Case> cases = {
      {"the second feature of an earlier match goes with the last match",
       {{120, "FENCE", ""}, {100120, "GATE", ""}, {120, "WALL", ""}},
       {Cols({{1, "O 00 S120"}, {32, "P +1 WALL"}}), obs,
        Cols({{1, "O 00 S100120"}, {32, "P +1 GATE"}}), obs},
       {"", "", "", ""}},
      {"of several second features the last match's is written",
       {{120, "FENCE", ""},
        {100120, "GATE", ""},
        {120, "WALL", ""},
        {100999, "HEDGE", ""},
        {120, "POST", ""}},
       {Cols({{1, "O 00 S120"}, {32, "P +1 POST"}}), obs,
        Cols({{1, "O 00 S100999"}, {32, "P +1 HEDGE"}}), obs},
       {"", "", "", "", ""}},
      {"a taped earlier match keeps the tape, the untaped last one shows no D",
       {{120, "TAPE EDGE", ""}, {7, "EP", ""}, {120, "EP", ""}},
       {Cols({{1, "O 00 S120"}, {32, "P +1 EP"}}), obs},
       {"270", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopRun run;
    run.Run("traverse 120 ht 5 hz 10 za 90 sd 50\n", c.features);
    EXPECT_EQ(run.ObsBody(), c.obs);
    for (std::size_t slot = 1; slot < c.tape_angles.size(); ++slot) {
      EXPECT_EQ(run.ctx.features.TapeAngle[slot], c.tape_angles[slot - 1]) << "slot " << slot;
    }
  }
}

// One shot written twice, once for each feature. The repeat includes the observation and its
// vertical-angle warning, so a job with second features has more OBS warnings than flat shots.
TEST(RecordLoop, SecondFeatureRepeatsTheObservationUnderItsOwnNumber) {
  LoopRun run;
  run.Run(R"(
traverse 120 ht 5 hz 10 za 9.5959 sd 50
sideshot 130 ht 5 hz 10 za 90 sd 50
)",
          {{120, "FENCE", "X"},
           {100120, "+GATE*", "Y"},
           {130, "TAPE WALL", "N"},
           {100130, "HEDGE", "HINGE"}});
  const std::string obs120 =
      Observation("O 01 ", "5.00", "01 D  10 00 00.0", "  9 59 59.0", 65, "50.000");
  // The D here also applies to HEDGE, which is not taped itself: the repeat keeps the kind letter
  // of the first feature.
  const std::string obs130 =
      Observation("OD01 ", "5.00", "01 D  10 00 00.0", " 90 00 00.0", 65, "50.000");
  // The comments sit in different places: the first feature's comes before its observation (X, N),
  // the second's after it (HINGE). The second's is written only if longer than one character, so Y
  // is left out.
  EXPECT_EQ(run.ObsBody(), (Lines{
                               Cols({{1, "O 00 S120"}, {32, "P +1 FENCE"}}),
                               "O 99 X",  // a one-character comment of the first feature is written
                               obs120,
                               "R 99 ***WARNING*** Vertical Angle less than 10 Degrees",
                               Cols({{1, "O 00 S100120"}, {32, "C +1 GATE"}}),
                               obs120,
                               "R 99 ***WARNING*** Vertical Angle less than 10 Degrees",
                               // the second feature's one-character comment is not
                               Cols({{1, "OD00 S130"}, {32, "P +1 TAPE WALL"}}),
                               "OD99 N",
                               obs130,
                               Cols({{1, "OD00 S100130"}, {32, "P +1 HEDGE"}}),
                               obs130,
                               "OD99 HINGE",
                           }));
  // The mark must be cleared after use, or the next shot would repeat under a feature that is not
  // its own.
  EXPECT_FALSE(run.ctx.loop.SecondFeature);
}

// The same feature pair as for a shot, but setups and backsights show the first feature alone, and
// without its comment: neither X nor YY appears.
TEST(RecordLoop, SetupsAndBacksightsTakeNoSecondFeature) {
  LoopRun run;
  run.Run("setup 120 ht 5\nbacksight 120 ht 5 hz 0 za 90 sd 50\n",
          {{120, "FENCE", "X"}, {100120, "GATE", "YY"}});
  EXPECT_EQ(run.ObsBody(),
            (Lines{
                Cols({{1, "S 00 S120"}, {32, "P +1 FENCE"}}),
                Cols({{1, "S 01 "}, {25, "5.00"}}),
                Cols({{1, "O 00 S120"}, {32, "P +1 FENCE"}}),
                Observation("O 01 ", "5.00", "01 D   0 00 00.0", " 90 00 00.0", 65, "50.000"),
            }));
}

// Both limits are 10 and exclusive: a value of exactly 10 is not warned about. 9.5959 is 9 degrees
// 59 minutes 59 seconds, one second below. The distance check applies to backsights only, as the
// traverse shot and sideshot of 5 show.
TEST(RecordLoop, WarningsAtTheirThresholds) {
  struct Case {
    const char* record;
    Lines warnings;
  };
  const std::string distance = "R 99 ***WARNING*** Backsight Distance Error";
  const std::string vertical = "R 99 ***WARNING*** Vertical Angle less than 10 Degrees";
  // Where both warnings apply, the distance comes first, and the comparison below depends on that
  // order.
  const std::vector<Case> cases = {
      {"backsight 5 ht 5 hz 0 za 90 sd 9.5", {distance}},
      {"backsight 5 ht 5 hz 0 za 90 sd 10.0", {}},
      {"backsight 5 ht 5 hz 0 za 9.5959 sd 10.0", {vertical}},
      {"backsight 5 ht 5 hz 0 za 10 sd 10.0", {}},
      {"backsight 5 ht 5 hz 0 za 9.5959 sd 9.9999", {distance, vertical}},
      {"traverse 5 ht 5 hz 0 za 9.5959 sd 5", {vertical}},
      {"traverse 5 ht 5 hz 0 za 10 sd 5", {}},
      {"sideshot 5 ht 5 hz 0 za 9.5959 sd 5", {vertical}},
      {"sideshot 5 ht 5 hz 0 za 10 sd 5", {}},
      // a direction-only backsight is never warned about
      {"backsight-dir 5 ht 5 hz 0 za 5", {}},
  };
  for (const Case& c : cases) {
    LoopRun run;
    run.Run(c.record, {{5, "IP", ""}});
    Lines warnings;
    // Keeps the warning lines alone, so these cases do not depend on the layout of the observation
    // lines.
    for (const std::string& line : run.ObsBody()) {
      if (line.find("***WARNING***") != std::string::npos) warnings.push_back(line);
    }
    EXPECT_EQ(warnings, c.warnings) << c.record;
  }
}

// Ten records give eight remarks in each file, because types 7 and 8 write nothing. Type 0 counts
// as unknown, like 200.
TEST(RecordLoop, SettingsDeletedAndUnknownRecordsBecomeRemarks) {
  LoopRun run;
  // Must be set before Run, which writes the remark. Of the five settings only the distance unit
  // follows an option here.
  run.options.Unit = DistanceUnit::kMeters;
  run.Run(R"(
distance-unit
angle-unit
azimuth-system
angle-direction
vertical-system
record 7
record 8
deleted
record 0
record 200
)");
  // The two files word an unknown record differently, so the lists cannot be derived from one
  // another by swapping the line start.
  EXPECT_EQ(run.ObsBody(), (Lines{
                               "R 99 DISTANCE UNIT = METERS",
                               "R 99 ANGLE UNIT = DDD.MMSS",
                               "R 99 AZIMUTH SYSTEM = NORTH",
                               "R 99 ANGLE DIRECTION = RIGHT",
                               "R 99 VERTICAL SYSTEM = ZENITH",
                               "R 99 <<DELETED RECORD>>",
                               "R 99 <<??Deleted?? Record>>",
                               "R 99 <<??Deleted?? Record>>",
                           }));
  EXPECT_EQ(run.TrvBody(), (Lines{
                               "RE,DISTANCE UNIT = METERS",
                               "RE,ANGLE UNIT = DDD.MMSS",
                               "RE,AZIMUTH SYSTEM = NORTH",
                               "RE,ANGLE DIRECTION = RIGHT",
                               "RE,VERTICAL SYSTEM = ZENITH",
                               "RE,<<DELETED RECORD>>",
                               "RE,<<UNKNOWN RECORD>>",
                               "RE,<<UNKNOWN RECORD>>",
                           }));
}

// A lookup that finds nothing leaves the last result in place, so a missing entry shows the
// previous point's description. Point 0 is no such miss: it matches the empty slot and blanks the
// description.
TEST(RecordLoop, FeatureLookupLastMatchWinsAndPointZeroFindsTheEmptySlot) {
  LoopRun run;
  run.Run(R"(
setup 7 ht 5
setup 8 ht 5
setup 0 ht 5
)",
          {{7, "FIRST", ""}, {7, "LAST", ""}});
  EXPECT_EQ(run.ObsBody(), (Lines{
                               Cols({{1, "S 00 S7"}, {32, "P +1 LAST"}}),
                               Cols({{1, "S 01 "}, {25, "5.00"}}),
                               // no entry: the previous match stays
                               Cols({{1, "S 00 S8"}, {32, "P +1 LAST"}}),
                               Cols({{1, "S 01 "}, {25, "5.00"}}),
                               // the empty slot after the last entry has point 0
                               Cols({{1, "S 00 S0"}, {32, "P +1 "}}),
                               Cols({{1, "S 01 "}, {25, "5.00"}}),
                           }));
}

// The index answers which slots belong to a raw point number. Slot order matters, because the loop
// shows the last match.
TEST(FeatureIndex, FindsEachPointsSlotsInSlotOrder) {
  FeatureTable table;
  // Raw point numbers have 16 bits, so 65535 is the highest that can match. 100007 and 70000 lie
  // above it and must not be found under their low 16 bits: 70000 - 65536 = 4464.
  for (std::int64_t pt : {7, 100007, 3, 7, 70000, 65535}) {
    FeatureEntry e;
    e.FeaturePt = pt;
    table.slots.push_back(e);
  }
  table.slots.emplace_back();  // the empty slot 7
  // The count takes in the empty slot, so that a lookup of point 0 can reach it.
  table.FeatureCount = 7;
  const FeatureIndex index(table);
  // Copies the returned range into a vector so that it can be compared and printed.
  const auto slots = [&](std::uint16_t pt) {
    const auto s = index.Slots(pt);
    return std::vector<std::uint32_t>(s.begin(), s.end());
  };
  EXPECT_EQ(slots(7), (std::vector<std::uint32_t>{1, 4}));
  EXPECT_EQ(slots(3), (std::vector<std::uint32_t>{3}));
  EXPECT_EQ(slots(65535), (std::vector<std::uint32_t>{6}));
  // Slot 7 alone: the unused slot 0 is not part of the index.
  EXPECT_EQ(slots(0), (std::vector<std::uint32_t>{7}));
  EXPECT_TRUE(slots(4464).empty());  // 70000 is no raw point number, nor 70000 - 65536

  // Points above the highest one of a small table find nothing.
  FeatureTable small;
  // Point 5 goes in before point 2, so the index has to find the highest number itself instead of
  // taking the last one.
  for (std::int64_t pt : {5, 2}) small.slots.emplace_back().FeaturePt = pt;
  small.slots.emplace_back();
  small.FeatureCount = 3;
  const FeatureIndex small_index(small);
  EXPECT_EQ(small_index.Slots(5).size(), 1u);
  EXPECT_EQ(small_index.Slots(0).size(), 1u);
  EXPECT_TRUE(small_index.Slots(6).empty());
  EXPECT_TRUE(small_index.Slots(65535).empty());
  EXPECT_EQ(small_index.PointCount(), 6u);  // points 0 to 5
}

// What the record loop carries from one record to the next, as one comparable value:
// a pass writing one file must end with the state of the pass writing both.
auto LoopStateFields(const LoopState& s) {
  // std::tie holds references, so the LoopState must outlive the result; the comparison reads the
  // values. A field added to LoopState is compared only if it is listed here. NoteIndex and
  // SecondFeature are not in the list.
  return std::tie(s.RecType, s.Pending, s.LastShotPt, s.StationText, s.StationHtText, s.BsPoint,
                  s.BsHt, s.BsLastPt, s.BsLastHt, s.PrevBsPoint, s.PrevBsHt, s.BsField1, s.BsField2,
                  s.BsField3, s.TravStation, s.TravStationHt, s.TravPoint, s.TravDesc,
                  s.SideStation, s.SideStationHt, s.SidePoint, s.SideDesc, s.SideBsPoint, s.ShotHt,
                  s.FsField1, s.FsField2, s.FsField3, s.LkDesc, s.LkKind, s.LkComment, s.ObsKind);
}

TEST(RecordLoop, ObsOnlyWritesTheSameObsAndKeepsTheSameState) {
  LoopRun with_trv;
  with_trv.Run(kTraverse, kFeatures);
  LoopRun obs_only;
  // Comes before Run, because Run writes the TRV header as soon as a TRV writer is present, and
  // the sink would then not be empty.
  obs_only.ObsOnly();
  obs_only.Run(kTraverse, kFeatures);

  EXPECT_EQ(obs_only.ObsBody(), with_trv.ObsBody());
  EXPECT_EQ(obs_only.trv_sink.Text(), "");
  // The state is kept up even without TRV output: the pending shot and backsight texts must be the
  // same as if the records were being written.
  EXPECT_EQ(LoopStateFields(obs_only.ctx.loop), LoopStateFields(with_trv.ctx.loop));
}

// The pass that writes only the TRV file, beside the one that writes the OBS file and
// with that pass's feature table: the same TRV lines and the same loop state as one
// pass writing both, and the table's taped measurements are left to the OBS pass.
TEST(RecordLoop, TrvOnlyWritesTheSameTrvAndKeepsTheSameState) {
  // Extends the traverse job with the kinds of record that touch both the state and the table:
  // notes, taped shots, second features, deleted and unknown records, and a short backsight.
  std::string job(kTraverse);
  for (int i = 0; i < 6; ++i) job += "note-marker\n";  // the sixth writes its note
  job += R"(
sideshot 20 ht 5 hz 45 za 5 sd 12.5
traverse 120 ht 5 hz 10 za 9.5959 sd 50
sideshot 130 ht 5 hz 10 za 90 sd 50
deleted
record 200
setup 130 ht 1.25
backsight 120 ht 5.20 hz 0 za 90 sd 8
sideshot 20 ht 5 hz 0 za 5 sd 3.25
)";
  // The five entries of kFeatures take slots 1 to 5, so the added ones are slots 6 to 11, with
  // point 20 in both 6 and 11.
  std::vector<Feature> features = kFeatures;
  features.insert(features.end(), {{20, "TAPE EDGE", "CORNER"},
                                   {120, "FENCE", "X"},
                                   {100120, "+GATE*", "Y"},
                                   {130, "TAPE WALL", "N"},
                                   {100130, "HEDGE", "HINGE"},
                                   {20, "TAPE KERB", ""}});
  LoopRun both;
  // Entry 5 is the one the sixth marker writes, which makes it "NOTE 4", as the numbering here
  // starts at 0.
  for (int i = 0; i < 6; ++i)
    both.ctx.notes.slots.push_back(NoteEntry{"NOTE " + std::to_string(i), 1});
  both.Run(job, features);

  LoopRun trv_only;
  // The notes are copied by hand because the record loop only reads them; it does not load them.
  trv_only.ctx.notes = both.ctx.notes;
  // Without an OBS writer the pass is set up step by step: LoopRun::Run writes the OBS header
  // without a check and would load a feature table of its own.
  trv_only.ctx.obs = nullptr;
  trv_only.raw = both.raw;
  // The view has to point at this run's own copy, so it is set after the copy is made.
  trv_only.ctx.raw_bytes = trv_only.raw;
  // TrvBody drops the first twelve lines, so the header must be there or real records would be cut
  // off.
  WriteTrvHeader(*trv_only.ctx.trv, trv_only.ctx.base_name, trv_only.ctx.started);
  // A copy taken after the first pass, so a change made to the shared table by the second pass
  // would show up.
  const FeatureTable before = both.ctx.features;
  // Reads the features from the first run's table; the run's own table stays unused.
  RunRecordLoop(trv_only.ctx, both.ctx.features);

  EXPECT_EQ(trv_only.TrvBody(), both.TrvBody());
  EXPECT_NE(both.TrvText().find("NOTE "), std::string::npos);
  EXPECT_EQ(trv_only.obs_sink.Text(), "");
  // Compared one by one, since LoopStateFields leaves out these two.
  EXPECT_EQ(trv_only.ctx.loop.NoteIndex, both.ctx.loop.NoteIndex);
  EXPECT_EQ(trv_only.ctx.loop.SecondFeature, both.ctx.loop.SecondFeature);
  EXPECT_EQ(LoopStateFields(trv_only.ctx.loop), LoopStateFields(both.ctx.loop));
  // The OBS pass remembered the tapes; the TRV pass changed nothing of its table.
  EXPECT_EQ(both.ctx.features.TapeAngle[6], "180");
  // Point 20 was shot twice: hz 45 first stored "270", then the last sideshot at hz 0 replaced it
  // with "180" in both slots.
  EXPECT_EQ(both.ctx.features.TapeAngle[11], "180");
  EXPECT_EQ(both.ctx.features.TapeDist, before.TapeDist);
  EXPECT_EQ(both.ctx.features.TapeAngle, before.TapeAngle);
  // Had the pass used its own table instead of the one handed in, the taped distances would have
  // landed here.
  EXPECT_TRUE(trv_only.ctx.features.TapeDist.empty());
}

TEST(RecordLoop, NoteMarkersWriteTheNotesFromTheSixthOn) {
  LoopRun run;
  // Fills entries 1 to 4, so that the note with text becomes entry 5. Each has one line, so the
  // index moves on by one per marker.
  for (int i = 0; i < 4; ++i) run.ctx.notes.slots.push_back(NoteEntry{"", 1});
  run.ctx.notes.slots.push_back(NoteEntry{"MANHOLE AT STATION", 1});
  run.Run("note-marker\nnote-marker\nnote-marker\nnote-marker\nnote-marker\nnote-marker\n");
  EXPECT_EQ(run.ObsBody(), (Lines{Cols({{1, "R 99 *****"}, {15, "MANHOLE AT STATION"}})}));
  EXPECT_EQ(run.TrvBody(), (Lines{Cols({{1, "RE,*****"}, {15, "MANHOLE AT STATION"}})}));
}

// A report is made only when the whole percent has grown, which keeps 300 records to at most 101
// calls.
TEST(RecordLoop, ProgressFollowsTheRecordPositionInWholePercents) {
  LoopRun run;
  std::string job;
  for (int i = 0; i < 300; ++i) job += "angle-unit\n";
  run.Run(job);
  const std::vector<float>& p = run.progress.percents;
  ASSERT_FALSE(p.empty());
  // 300 records fill 5400 bytes, so a record takes 18. Positions count from 1.
  EXPECT_FLOAT_EQ(p.front(), 100.0f / 5400.0f);  // record 1 at byte 1 of 5400
  EXPECT_LE(p.size(), 101u);
  for (std::size_t i = 1; i < p.size(); ++i) {
    EXPECT_GE(static_cast<int>(p[i]), static_cast<int>(p[i - 1]) + 1);
  }
  // The position is where a record starts, so the last report stays below 100: record 300 starts
  // at byte 5383, which is 99.7 percent.
  EXPECT_LT(p.back(), 100.0f);
  // One past the last byte: 1 + 300 * 18.
  EXPECT_EQ(run.ctx.loop.RecPos, 5401u);
}

// Only whole records are read. Three bytes are less than the 18 of a record, so the loop ends
// before them and takes no record from the remainder.
TEST(RecordLoop, EmptyRawFileAndTrailingBytesWriteNoRecords) {
  LoopRun empty;
  empty.Run("");
  EXPECT_TRUE(empty.ObsBody().empty());
  EXPECT_TRUE(empty.TrvBody().empty());

  LoopRun partial;
  partial.Run("angle-unit\nhvd-bytes 0A 00 01\n");  // one record and 3 stray bytes
  EXPECT_EQ(partial.ObsBody(), (Lines{"R 99 ANGLE UNIT = DDD.MMSS"}));
}

}  // namespace
}  // namespace polnex
