/*
 * Checks how the markers in point descriptions become the chain block of the OBS file.
 * Descriptions are turned into point-feature text, the feature load fills the run's table from it,
 * WriteChains walks that table, and the OBS lines are compared with the expected block. The load
 * has to come before WriteChains, and options have to be set before both. Plain tests cover whole
 * blocks with both lists, line breaks, progress and file spellings; the parameterized suite covers
 * one marker rule a case. In expected lines a middle dot stands for a blank, so that column
 * positions can be counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/phases.h"
#include "phase_fixture.h"

namespace polnex {
namespace {

using testing::Blanks;
using testing::PhaseRun;

// A chain run over a point-feature file's text, loaded by the feature load.
class ChainRun : public ::testing::Test {
 protected:
  void WritePf(const std::string& text) { run_.LoadPf(text); }

  // Points 1, 2, 3, ... with the given descriptions, in the editor's spelling.
  std::vector<std::string> Chains(const std::vector<std::string>& descriptions) {
    std::string text;
    // Point numbers follow the position, from 1: {"+EP", "EP"} gives "1,+EP,\r\n2,EP,\r\n". A
    // description given here must hold no comma, since the load would take what follows it as the
    // comment.
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
      text += std::to_string(i + 1) + "," + descriptions[i] + ",\r\n";
    }
    WritePf(text);
    WriteChains(run_.ctx);
    return run_.ObsLines();
  }

  // The test framework makes a new fixture for every test, so no output or table is carried from
  // one test to the next.
  PhaseRun run_;
};

// The two remarks frame the block even when `inner` is empty, which is what a job without chains
// gives.
std::vector<std::string> Block(std::vector<std::string> inner) {
  inner.insert(inner.begin(), "R 99 CHAIN DATA STARTS HERE");
  inner.push_back("R 99 CHAIN DATA ENDS HERE");
  return inner;
}

// Point 4 ends the first chain, so its list has no comma at the end and point 7, again EP, joins
// nothing. The "-" after "+CL" closes that chain: after S8 it returns to S5. The second "+EP"
// finds the name EP taken and becomes EP1; nothing ends it, so its list keeps the trailing comma.
TEST_F(ChainRun, WritesTheChainBlockOfTheCrewsMarkers) {
  EXPECT_EQ(Chains({"+EP", "EP", "*EP", "-EP", "+CL-", "CL", "EP", "CL", "+EP", "EP"}),
            Block(Blanks({
                "F·00·EP-99·······················+1·EP",
                "F·01·S1,S2,S3,S4",
                "F·02·S1,S2,S3,S4",
                "F·00·CL-99·······················+1·CL",
                "F·01·S5,S6,S8,S5",
                "F·02·S5,S6,S8,S5",
                "F·00·EP1-99······················+1·EP",
                "F·01·S9,S10,",
                "F·02·S9,S10,",
            })));
  EXPECT_EQ(run_.progress.labels, std::vector<std::string>{"Writing Chains"});
  // An assertion that stops the test here, because front() and back() on an empty list would be
  // undefined.
  ASSERT_FALSE(run_.progress.percents.empty());
  EXPECT_EQ(run_.progress.percents.front(), 0.0f);
  EXPECT_EQ(run_.progress.percents.back(), 100.0f);
}

// A list line takes ten points, so twelve split into ten and two. The full F 01 line has a blank
// after its last comma, the full F 02 line has none; the difference is part of the expected text.
TEST_F(ChainRun, TwelvePointsTakeTwoLinesOfEachList) {
  std::vector<std::string> d(12, "EP");
  d[0] = "+EP";
  EXPECT_EQ(Chains(d), Block(Blanks({
                           "F·00·EP-99·······················+1·EP",
                           "F·01·S1,S2,S3,S4,S5,S6,S7,S8,S9,S10,·",
                           "F·01·S11,S12,",
                           "F·02·S1,S2,S3,S4,S5,S6,S7,S8,S9,S10,",
                           "F·02·S11,S12,",
                       })));
}

// The end marker is the eleventh point, just past a full line. It still gets a line of its own,
// and without a trailing comma because the chain was ended.
TEST_F(ChainRun, TenPointsAndAnEndMarkerLeaveTheEndAlone) {
  std::vector<std::string> d(10, "EP");
  d[0] = "+EP";
  d.push_back("-EP");
  EXPECT_EQ(Chains(d), Block(Blanks({
                           "F·00·EP-99·······················+1·EP",
                           "F·01·S1,S2,S3,S4,S5,S6,S7,S8,S9,S10,·",
                           "F·01·S11",
                           "F·02·S1,S2,S3,S4,S5,S6,S7,S8,S9,S10,",
                           "F·02·S11",
                       })));
}

struct ChainCase {
  const char* name;
  std::vector<std::string> descriptions;  // points 1, 2, 3, ...
  std::vector<std::string> lists;         // the F 00 and F 01 lines of the block
  // Cases that leave out the last two fields run with "*" and "-99", the same values as the
  // defaults in RunOptions.
  std::string curve = "*";
  std::string suffix = "-99";
};

class ChainMarkers : public ChainRun, public ::testing::WithParamInterface<ChainCase> {};

// The block holds each chain's F 00 and F 01 lines; the F 02 lines repeat the F 01
// lines and are checked by the tests above, so here they are left out.
TEST_P(ChainMarkers, GiveTheChains) {
  const ChainCase& c = GetParam();
  // Both options are set before Chains is called, since that one call loads the file and writes
  // the block.
  run_.options.CurveCode = c.curve;
  run_.options.RunSuffix = c.suffix;
  std::vector<std::string> lines;
  for (const std::string& line : Chains(c.descriptions)) {
    // rfind with position 0 matches at the start of the line and nowhere else, so a chain name
    // that happened to contain this text would not be dropped.
    if (line.rfind("F 02 ", 0) != 0) lines.push_back(line);
  }
  std::vector<std::string> expected;
  for (const std::string& line : c.lists) expected.push_back(Blanks(line));
  EXPECT_EQ(lines, Block(expected));
}

// Some results need a second look. A "-" inside a later point, as in "EP-LT", does not end the
// chain; one in front does. A new start of the same code cuts off the older chain: in the tape
// case S4 goes to EP1, not to EP, while "TAPE+EP" neither starts nor joins a chain. With EP1
// already used by a crew's own code, repeated EP starts go on to EP2 and EP3. The long name has 26
// letters, so "F 00 ", name and "-99" fill 5 + 26 + 3 = 34 columns.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, ChainMarkers,
    ::testing::Values(
        // The curve code goes before the "+" test; the "-" test sees it still there.
        ChainCase{"CurveCodeBeforeTheStart",
                  {"*+EP", "EP", "-*EP"},
                  {"F·00·EP-99·······················+1·EP", "F·01·S1,S2,S3"}},
        ChainCase{"CurveCodeBeforeTheEnd",
                  {"+EP", "*-EP", "EP"},
                  {"F·00·EP-99·······················+1·EP", "F·01·S1,S2,S3,"}},
        ChainCase{"DashInsideTheStartClosesTheChain",
                  {"+EP-LT", "EP-LT", "EPLT", "EP"},
                  {"F·00·EPLT-99·····················+1·EPLT", "F·01·S1,S2,S3,S1"}},
        ChainCase{"TapeBeforeTheMarker",
                  {"+TAPE EP", "TAPE +EP", "TAPE+EP", "EP"},
                  {"F·00·EP-99·······················+1·EP", "F·01·S1,",
                   "F·00·EP1-99······················+1·EP", "F·01·S2,S4,"}},
        ChainCase{"CodesDifferByCase",
                  {"+EP", "+ep", "ep", "EP"},
                  {"F·00·EP-99·······················+1·EP", "F·01·S1,S4,",
                   "F·00·ep-99·······················+1·ep", "F·01·S2,S3,"}},
        ChainCase{"EmptySuffix",
                  {"+EP", "EP"},
                  {"F·00·EP··························+1·EP", "F·01·S1,S2,"},
                  "*",
                  ""},
        ChainCase{"OpenStartWhoseCodeNeverRecurs",
                  {"+EP", "CL"},
                  {"F·00·EP-99·······················+1·EP", "F·01·S1,"}},
        ChainCase{"ClosedStartWhoseCodeNeverRecurs",
                  {"+EP-", "CL"},
                  {"F·00·EP-99·······················+1·EP", "F·01·S1,S1"}},
        ChainCase{"EmptyCurveCodeComparesAsTyped",
                  {"+EP", "*EP", "EP"},
                  {"F·00·EP-99·······················+1·EP", "F·01·S1,S3,"},
                  ""},
        // The curve code is taken out where it stands before the "-" are.
        ChainCase{"LongerCurveCode",
                  {"+EP", "EPCP", "E-PC-P", "-PCEP"},
                  {"F·00·EP-99·······················+1·EP", "F·01·S1,S2,S3,S4"},
                  "PC"},
        ChainCase{"NamesCountOnPastTakenNames",
                  {"+EP1", "+EP", "+EP", "+EP"},
                  {"F·00·EP1-99······················+1·EP1", "F·01·S1,",
                   "F·00·EP-99·······················+1·EP", "F·01·S2,",
                   "F·00·EP2-99······················+1·EP", "F·01·S3,",
                   "F·00·EP3-99······················+1·EP", "F·01·S4,"}},
        // A name and suffix reaching column 34 push "+1 " onto a new line.
        ChainCase{"LongNameWrapsAtColumn34",
                  {"+ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
                  {"F·00·ABCDEFGHIJKLMNOPQRSTUVWXYZ-99",
                   "·································+1·ABCDEFGHIJKLMNOPQRSTUVWXYZ", "F·01·S1,"}},
        ChainCase{"NoStarts", {"EP", "-EP", "CL"}, {}}),
    [](const ::testing::TestParamInfo<ChainCase>& p) { return std::string(p.param.name); });

// Blanks around the number are dropped, and commas after the second belong to the comment, so
// point 1003 still has the code EP. The last line has no number but is kept as an entry: it joins
// the chain as the bare prefix "S".
TEST_F(ChainRun, ReadsBothSpellingsOfThePointFeatureFile) {
  WritePf(" 1001 ,+EP, \r\n 1002 ,TREE,OAK\r\n1003,EP,x,y\r\n,EP,\r\n");
  WriteChains(run_.ctx);
  EXPECT_EQ(run_.ObsLines(), Block(Blanks({
                                 "F·00·EP-99·······················+1·EP",
                                 "F·01·S1001,S1003,S,",
                                 "F·02·S1001,S1003,S,",
                             })));
}

TEST_F(ChainRun, AnEmptyOrMissingFileGivesOnlyTheTwoRemarks) {
  // Nothing was loaded here, so WriteChains meets the table as the run context made it and must
  // cope without any slots being prepared.
  WriteChains(run_.ctx);
  EXPECT_EQ(run_.ObsLines(), Block({}));

  // A second run, because run_ already holds a block in its output. This one goes through the load
  // with an empty text.
  PhaseRun empty;
  LoadFeatures(empty.ctx, "");
  WriteChains(empty.ctx);
  EXPECT_EQ(empty.ObsLines(), Block({}));
}

TEST_F(ChainRun, WritesToTheObsFileOnly) {
  Chains({"+EP", "EP"});
  EXPECT_TRUE(run_.TrvText().empty());
}

}  // namespace
}  // namespace polnex
