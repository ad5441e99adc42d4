#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/phases.h"
#include "phase_fixture.h"

namespace polnex {
namespace {

using testing::Blanks;
using testing::PhaseRun;

// A notes file: the 90-byte header, then the blocks as added.
struct NotesFile {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(90, 'H');

  // A note of `count` blocks: the count byte, four unused bytes and the first piece
  // (25 characters), one block per further piece (30), and 'Z' filling the blocks
  // that carry no text, so a reader that takes them shows up.
  NotesFile& Note(std::uint8_t count, const std::vector<std::string>& pieces) {
    bytes.push_back(count);
    bytes.insert(bytes.end(), {'u', 'u', 'u', 'u'});
    std::size_t blocks = 1;
    if (pieces.empty()) bytes.insert(bytes.end(), 25, 'Z');
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      std::string piece = pieces[i];
      piece.resize(i == 0 ? 25 : 30, ' ');
      bytes.insert(bytes.end(), piece.begin(), piece.end());
      if (i > 0) ++blocks;
    }
    for (; blocks < count; ++blocks) bytes.insert(bytes.end(), 30, 'Z');
    return *this;
  }
};

const std::string kFirst = "FIRST PIECE 25 CHARACTERS";        // 25
const std::string kSecond = "SECOND PIECE OF THIRTY CHARS..";  // 30

// Four one-block notes (entries 1 to 4), then a three-block note at entry 5: the
// first five markers are silent, the sixth writes entry 5.
NotesFile ExampleNotes() {
  NotesFile f;
  for (int i = 0; i < 4; ++i) f.Note(1, {});
  f.Note(3, {kFirst, kSecond});
  return f;
}

void Markers(PhaseRun& run, int count) {
  for (int i = 0; i < count; ++i) WriteNoteMarker(run.ctx);
}

TEST(NotesPass, ThreeBlockNoteFillsThreeEntries) {
  PhaseRun run;
  run.SetNotes(ExampleNotes().bytes);
  RunNotesPass(run.ctx);

  const auto& slots = run.ctx.notes.slots;
  ASSERT_EQ(slots.size(), 8u);  // slot 0 unused, four one-block notes, three entries
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(slots[i].NoteText, "");
    EXPECT_EQ(slots[i].NoteLines, 1);
  }
  EXPECT_EQ(slots[5].NoteText, kFirst);
  EXPECT_EQ(slots[5].NoteLines, 3);
  EXPECT_EQ(slots[6].NoteText, kSecond);
  EXPECT_EQ(slots[6].NoteLines, 0);
  EXPECT_EQ(slots[7].NoteText, "");
  EXPECT_EQ(slots[7].NoteLines, 0);
}

TEST(NoteMarker, FirstFiveAreSilentAndTheSixthWritesTheNoteInBothFiles) {
  PhaseRun run;
  run.SetNotes(ExampleNotes().bytes);
  RunNotesPass(run.ctx);

  Markers(run, 5);
  EXPECT_TRUE(run.ObsLines().empty());
  EXPECT_TRUE(run.TrvLines().empty());

  Markers(run, 1);
  EXPECT_EQ(run.TrvLines(), (std::vector<std::string>{"RE,*****      " + kFirst,
                                                      "RE, *****" + kSecond, "RE, *****"}));
  EXPECT_EQ(run.ObsLines(), (std::vector<std::string>{"R 99 *****    " + kFirst,
                                                      "R 99 *****" + kSecond, "R 99 *****"}));
  EXPECT_EQ(run.ctx.loop.NoteIndex, 7);
}

TEST(NoteMarker, ObsOnlyWritesOnlyTheObsLines) {
  PhaseRun run;
  run.ObsOnly();
  run.SetNotes(ExampleNotes().bytes);
  RunNotesPass(run.ctx);
  Markers(run, 6);
  EXPECT_EQ(run.ObsLines(), (std::vector<std::string>{"R 99 *****    " + kFirst,
                                                      "R 99 *****" + kSecond, "R 99 *****"}));
  EXPECT_TRUE(run.TrvText().empty());
}

TEST(NoteMarker, PastTheLastNoteWritesTheFirstLineWithEmptyText) {
  PhaseRun run;
  run.SetNotes(ExampleNotes().bytes);
  RunNotesPass(run.ctx);
  Markers(run, 7);  // the seventh marker takes entry 8; the table ends at 7
  const auto obs = run.ObsLines();
  ASSERT_EQ(obs.size(), 4u);
  EXPECT_EQ(obs[3], "R 99 *****    ");
  EXPECT_EQ(run.TrvLines().back(), "RE,*****      ");

  // Without any notes file the same holds for every marker past the fifth.
  PhaseRun none;
  RunNotesPass(none.ctx);
  Markers(none, 6);
  EXPECT_EQ(none.ObsLines(), std::vector<std::string>{"R 99 *****    "});
}

struct NotesCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> texts;  // entries 1, 2, ...
  std::vector<int> lines;
};

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
std::vector<std::uint8_t> Header() { return std::vector<std::uint8_t>(90, 'H'); }
std::vector<std::uint8_t> Cat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class NotesPassCases : public ::testing::TestWithParam<NotesCase> {};

TEST_P(NotesPassCases, FillsTheTable) {
  const NotesCase& c = GetParam();
  PhaseRun run;
  run.SetNotes(c.bytes);
  RunNotesPass(run.ctx);
  const auto& slots = run.ctx.notes.slots;
  ASSERT_EQ(slots.size(), c.texts.size() + 1);
  for (std::size_t i = 0; i < c.texts.size(); ++i) {
    EXPECT_EQ(slots[i + 1].NoteText, c.texts[i]) << "entry " << i + 1;
    EXPECT_EQ(slots[i + 1].NoteLines, c.lines[i]) << "entry " << i + 1;
  }
}

const std::string kPiece25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";

INSTANTIATE_TEST_SUITE_P(
    Files, NotesPassCases,
    ::testing::Values(
        NotesCase{"HeaderOnly", Header(), {}, {}},
        NotesCase{"ShorterThanTheHeader", Bytes("short"), {}, {}},
        // A count of 0 is a note of one block: the next note starts 30 bytes later.
        NotesCase{"CountZero",
                  Cat(Cat(Header(), Bytes(std::string(1, '\0') + std::string(29, 'Z'))),
                      Cat(Bytes("\x02uuuu" + kPiece25), Bytes(std::string(30, 'Z')))),
                  {"", kPiece25, ""},
                  {0, 2, 0}},
        NotesCase{"OneBlock", Cat(Header(), Bytes("\x01uuuu" + std::string(25, 'Z'))), {""}, {1}},
        // Trailing blanks and control bytes are part of the text.
        NotesCase{"ControlBytesKept",
                  Cat(Header(), Bytes(std::string("\x02uuuu") + "AB\t" + std::string(20, '\0') +
                                      "  " + std::string(30, 'Z'))),
                  {"AB\t" + std::string(20, '\0') + "  ", ""},
                  {2, 0}},
        // Blocks that run past the end: the characters that are there, and the pass ends.
        NotesCase{"CutOffInItsSecondBlock",
                  Cat(Header(), Bytes("\x04uuuu" + kPiece25 + "0123456789")),
                  {kPiece25, "0123456789", "", ""},
                  {4, 0, 0, 0}},
        NotesCase{"CutOffInItsFirstBlock",
                  Cat(Header(), Bytes("\x03uuuuABC")),
                  {"ABC", "", ""},
                  {3, 0, 0}}),
    [](const ::testing::TestParamInfo<NotesCase>& p) { return std::string(p.param.name); });

// A note of one block (count byte 1, or 0 taken as 1) is one entry: its marker writes
// one line of stars and zone blanks, and the next marker starts on the next note.
TEST(NoteMarker, AOneBlockNoteWritesOneLine) {
  for (const std::uint8_t count : {std::uint8_t{1}, std::uint8_t{0}}) {
    SCOPED_TRACE(static_cast<int>(count));
    PhaseRun run;
    NotesFile notes;
    for (int i = 0; i < 4; ++i) notes.Note(1, {});
    run.SetNotes(notes.Note(count, {}).Note(2, {kPiece25}).bytes);
    RunNotesPass(run.ctx);
    Markers(run, 7);
    EXPECT_EQ(run.TrvLines(), (std::vector<std::string>{"RE,*****      ",
                                                        "RE,*****      " + kPiece25, "RE, *****"}));
    EXPECT_EQ(run.ObsLines(), (std::vector<std::string>{
                                  "R 99 *****    ", "R 99 *****    " + kPiece25, "R 99 *****"}));
  }
}

TEST(NotesPass, ASecondRunKeepsNothingOfTheFirst) {
  PhaseRun run;
  run.SetNotes(NotesFile().Note(2, {kPiece25}).bytes);
  RunNotesPass(run.ctx);
  run.SetNotes({});
  RunNotesPass(run.ctx);
  EXPECT_EQ(run.ctx.notes.slots.size(), 1u);
}

TEST(NotesPass, ReportsProgressWithinTheFile) {
  PhaseRun run;
  run.SetNotes(ExampleNotes().bytes);
  RunNotesPass(run.ctx);
  const auto& p = run.progress.percents;
  ASSERT_EQ(p.size(), 5u);  // one per note
  for (std::size_t i = 1; i < p.size(); ++i) EXPECT_LT(p[i - 1], p[i]);
  EXPECT_LE(p.back(), 100.0f);
}

}  // namespace
}  // namespace polnex
