// The job description: each statement's exact bytes, the exact scaling of angles,
// heights and distances, and errors that name their line.

#include "jobtool/job_description.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/file_text.h"
#include "testing/scratch_dir.h"

namespace polnex::jobtool {
namespace {

// "01 00 E9 03" -> bytes.
std::vector<std::uint8_t> Hex(const std::string& text) {
  // Spaces only group the digits for the reader: "01 00 E903" and "0100E903" give the same four
  // bytes.
  std::vector<std::uint8_t> bytes;
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  // Writing the bound as i + 1 < size keeps an empty string from wrapping the unsigned size, and
  // an odd last digit is dropped without an error, so expected texts need whole pairs.
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// Takes a std::string, not a char pointer, so a zero byte inside the text is kept. The cast to
// uint8_t turns a char such as \xE9 into 0xE9 whether or not char is signed.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The round brackets matter: with braces, n and 0 would become a list of two elements instead of n
// zeros.
std::vector<std::uint8_t> Zeros(std::size_t n) { return std::vector<std::uint8_t>(n, 0); }

// Joins the parts in the order given, so an expected file can be laid out as header, entry head,
// text and padding.
std::vector<std::uint8_t> Cat(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct RecordCase {
  const char* statement;
  const char* bytes;  // the 18-byte record: type, byte 2, point, height, hz, za, sd
};

// Multi-byte fields are stored low byte first, and a field left out is zero. Height 5.25 is stored
// as 525 = 0x020D, hence "0D02". Fields may come in any order, as the traverse case shows. The
// sideshot to 65535 fills every field but za to its largest value. The plain "record" statement
// takes stored values unscaled: hz 12346000 is written as that number.
TEST(JobDescriptionTest, EachObservationStatementWritesItsRecord) {
  const RecordCase cases[] = {
      {"setup 1001 ht 5.25", "01 00 E903 0D02 00000000 00000000 00000000"},
      {"backsight-dir 1000 ht 1.5 hz 0.0000 za 90.0000",
       "02 00 E803 9600 00000000 40548900 00000000"},
      {"backsight 1000 ht 1.5 hz 123.4530 za 90.0000 sd 123.4567",
       "03 00 E803 9600 D45FBC00 40548900 87D61200"},
      {"traverse 1002 za 271.3015 sd 0.1 hz 45.0 ht 0.1",
       "04 00 EA03 0A00 20AA4400 26F99D01 E8030000"},
      {"sideshot 65535 ht 655.35 hz 42949.67295 za 0 sd 429496.7295",
       "05 00 FFFF FFFF FFFFFFFF 00000000 FFFFFFFF"},
      {"sideshot 12", "05 00 0C00 0000 00000000 00000000 00000000"},
      {"note-marker", "06 00 0000 0000 00000000 00000000 00000000"},
      {"distance-unit", "09 00 0000 0000 00000000 00000000 00000000"},
      {"angle-unit", "0A 00 0000 0000 00000000 00000000 00000000"},
      {"azimuth-system", "0B 00 0000 0000 00000000 00000000 00000000"},
      {"angle-direction", "0C 00 0000 0000 00000000 00000000 00000000"},
      {"vertical-system", "0D 00 0000 0000 00000000 00000000 00000000"},
      {"deleted", "FC 00 0000 0000 00000000 00000000 00000000"},
      {"record 7 byte2 255 point 65535 height 999 hz 12346000 za 27000000 sd 99999",
       "07 FF FFFF E703 9062BC00 C0FC9B01 9F860100"},
      {"record 0", "00 00 0000 0000 00000000 00000000 00000000"},
      {"hvd-bytes 0102 03", "01 02 03"},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.statement);
    const JobFiles files = BuildJob(c.statement);
    EXPECT_TRUE(files.has_hvd);
    EXPECT_FALSE(files.has_ctx);
    EXPECT_FALSE(files.has_rtx);
    // Comparing whole vectors checks the length too: 18 bytes for a record, but just the three
    // given for hvd-bytes.
    EXPECT_EQ(files.hvd, Hex(c.bytes));
  }
}

struct ScaleCase {
  const char* field;   // as written after a sideshot
  // Height starts at byte 4, hz at 6, za at 10 and sd at 14.
  std::size_t offset;  // of the stored field in the record
  int size;
  std::uint32_t stored;
};

// Reads a field stored low byte first by starting at its highest byte. For hz 0.1 the bytes are 10
// 27 00 00: the value goes 0, 0, 39, then 39 * 256 + 16 = 10000. The index is not checked, so the
// caller must make sure the record is long enough.
std::uint32_t Field(const std::vector<std::uint8_t>& record, std::size_t offset, int size) {
  std::uint32_t value = 0;
  for (int k = size - 1; k >= 0; --k)
    value = value * 256 + record[offset + static_cast<std::size_t>(k)];
  return value;
}

// Angles are scaled by 100000, heights by 100 and distances by 10000, with a half rounded up:
// 0.000005 becomes 1 and 0.000004 becomes 0. Several cases fail if the scaling goes through a
// double: 0.29 * 100 comes out just below 29 and would truncate to 28, and 1.005 is held slightly
// too low and would round to 100 instead of 101.
TEST(JobDescriptionTest, DecimalTextsAreScaledExactly) {
  const ScaleCase cases[] = {
      {"hz 123.4530", 6, 4, 12345300},
      {"hz 0.1", 6, 4, 10000},
      {"hz 359.59599", 6, 4, 35959599},
      {"hz 123.46", 6, 4, 12346000},
      {"hz 1234.56789", 6, 4, 123456789},
      {"hz 0.000004", 6, 4, 0},
      {"hz 0.000005", 6, 4, 1},
      {"za 90", 10, 4, 9000000},
      {"ht 0.29", 4, 2, 29},
      {"ht 9.99", 4, 2, 999},
      {"ht 1.005", 4, 2, 101},
      {"ht 1.004", 4, 2, 100},
      {"sd 0.3", 14, 4, 3000},
      {"sd 9.9999", 14, 4, 99999},
      {"sd 10.00005", 14, 4, 100001},
      {"sd 1.23", 14, 4, 12300},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.field);
    const JobFiles files = BuildJob(std::string("sideshot 1 ") + c.field);
    // Must be ASSERT, not EXPECT: it leaves the test before Field can read past the end of a short
    // record.
    ASSERT_EQ(files.hvd.size(), 18u);
    EXPECT_EQ(Field(files.hvd, c.offset, c.size), c.stored);
  }
}

// After a header of 180 zeros, an entry fills whole 30-byte lines. The first line holds a count
// byte, two zeros, the point number and 25 bytes of text; each further line adds 30, so two lines
// hold 55 and three hold 85. Zeros pad the rest. The count is derived from the text unless "lines"
// sets it, and an entry with count 0 still takes one line.
TEST(JobDescriptionTest, PointNamesFollowTheHeaderInWholeLines) {
  const JobFiles files = BuildJob(
      "point 1001 \"EP\"\n"
      "point 12 \"TREE,OAK~BUSH WITH A VERY LONG NAME\"\n"  // 34 bytes: two lines
      "point 13 \"CL\" lines 3\n"
      "point 14 \"\" lines 0\n"
      "point 15 \"\"\n");
  EXPECT_FALSE(files.has_hvd);
  EXPECT_FALSE(files.has_rtx);
  ASSERT_TRUE(files.has_ctx);
  // Kept in a variable so the padding below follows its length; it must not exceed 55 bytes or the
  // subtraction wraps.
  const std::string long_text = "TREE,OAK~BUSH WITH A VERY LONG NAME";
  const auto expected = Cat({
      Zeros(180),
      Hex("01 0000 E9 03"),
      Bytes("EP"),
      Zeros(23),
      Hex("02 0000 0C 00"),
      Bytes(long_text),
      Zeros(55 - long_text.size()),
      Hex("03 0000 0D 00"),
      Bytes("CL"),
      Zeros(83),
      Hex("00 0000 0E 00"),
      Zeros(25),
      Hex("01 0000 0F 00"),
      Zeros(25),
  });
  EXPECT_EQ(files.ctx, expected);
}

// After a 90-byte header, a note takes 30 * N bytes: a count N, four zeros and a 25-byte piece,
// then pieces of 30 and a closing block of 30 zeros that N includes. "FENCE" therefore has N = 2.
// An empty note has no closing block. Short pieces are padded with spaces, unlike point names,
// which get zeros.
TEST(JobDescriptionTest, NotesTakeTheirPiecesAndAClosingBlock) {
  // 25 and 30 bytes fill the first two pieces exactly, so a split at any other place shows up in
  // the result.
  const std::string first(25, 'A');
  const std::string second(30, 'B');
  const JobFiles files = BuildJob("note \"" + first + second +
                                  "\"\n"
                                  "note \"\"\n"
                                  "note \"FENCE\"\n"
                                  "note-pieces \"GATE\" \"OPEN\"\n");
  EXPECT_FALSE(files.has_hvd);
  EXPECT_FALSE(files.has_ctx);
  ASSERT_TRUE(files.has_rtx);
  const auto expected = Cat({
      Zeros(90),
      Hex("03 00000000"),
      Bytes(first),
      Bytes(second),
      Zeros(30),  // N = 3
      Hex("01 00000000"),
      Zeros(25),  // N = 1: one block
      Hex("02 00000000"),
      Bytes("FENCE" + std::string(20, ' ')),
      Zeros(30),
      Hex("03 00000000"),
      Bytes("GATE" + std::string(21, ' ')),
      Bytes("OPEN" + std::string(26, ' ')),
      Zeros(30),
  });
  EXPECT_EQ(files.rtx, expected);
}

// The doubled backslashes reach the parser as escapes, while \xE9 is already a raw byte in the
// description. A # inside quotes is text; the one after them starts a comment. The text comes to
// 11 bytes, leaving 14 of the line's 25 as zeros.
TEST(JobDescriptionTest, TextsTakeEscapesAndBytesAsTheyAre) {
  const JobFiles files = BuildJob("point 1 \"a\\\"b\\\\c\\x7F\\0\\t\xE9#x\"  # comment\n");
  const auto expected = Cat({Zeros(180), Hex("01 0000 01 00"),
                             Bytes(std::string("a\"b\\c\x7F") + '\0' + "\t\xE9#x"), Zeros(14)});
  EXPECT_EQ(files.ctx, expected);
}

TEST(JobDescriptionTest, CommentsBlankLinesAndCrLfAreIgnoredAndFilesStayUnmade) {
  const JobFiles files =
      BuildJob("# a job with records only\r\n\r\n   \r\nsetup 1 # station\r\nnote-marker\r\n");
  // Two records of 18 bytes; the comment and blank lines add nothing.
  EXPECT_EQ(files.hvd.size(), 36u);
  EXPECT_FALSE(files.has_ctx);
  EXPECT_FALSE(files.has_rtx);
  EXPECT_TRUE(files.ctx.empty());
  EXPECT_TRUE(files.rtx.empty());

  const JobFiles nothing = BuildJob("# nothing\n");
  EXPECT_FALSE(nothing.has_hvd || nothing.has_ctx || nothing.has_rtx);
}

// A bytes statement without values still makes its file. The hvd file has no header and stays
// empty, while the other two start with theirs.
TEST(JobDescriptionTest, EmptyByteStatementsMakeTheirFilesAndTruncateCuts) {
  const JobFiles files = BuildJob(
      "hvd-bytes\n"
      "ctx-bytes\n"
      "rtx-bytes\n");
  EXPECT_TRUE(files.has_hvd && files.has_ctx && files.has_rtx);
  EXPECT_TRUE(files.hvd.empty());
  EXPECT_EQ(files.ctx, Zeros(180));
  EXPECT_EQ(files.rtx, Zeros(90));

  // Truncation acts on the file as built so far, so it has to follow the statements it cuts. 187
  // is the 180-byte header, 5 bytes of entry head and 2 of text. No statement before "truncate
  // rtx" makes that file, so the cut applies to a bare header.
  const JobFiles cut = BuildJob(
      "point 1001 \"EP\"\n"
      "truncate ctx 187\n"  // the entry ends after the first two text bytes
      "truncate rtx 50\n"   // shorter than the header
      "setup 1\n"
      "truncate hvd 10\n");
  EXPECT_EQ(cut.ctx, Cat({Zeros(180), Hex("01 0000 E9 03"), Bytes("EP")}));
  EXPECT_EQ(cut.rtx, Zeros(50));
  EXPECT_EQ(cut.hvd.size(), 10u);  // a partial record
}

TEST(JobDescriptionTest, ErrorsNameTheirLine) {
  const struct {
    const char* description;
    const char* message;
  } cases[] = {
      {"setup 1\nfoo 2", "line 2: unknown statement 'foo'"},
      {"setup", "line 1: 'setup' needs a point number"},
      {"setup 65536", "line 1: '65536' is too large for a point number"},
      {"setup -1", "line 1: '-1' is not a whole number (a point number)"},
      {"\n\nsetup 1 hz 10", "line 3: unknown field 'hz' (expected ht)"},
      {"sideshot 1 ht 1 ht 2", "line 1: field 'ht' given twice"},
      {"sideshot 1 ht", "line 1: field 'ht' has no value"},
      {"sideshot 1 ht 655.36", "line 1: '655.36' is too large for a height"},
      {"sideshot 1 ht 655.355", "line 1: '655.355' is too large for a height"},
      {"sideshot 1 hz 12.3.4", "line 1: '12.3.4' is not a decimal number (an angle)"},
      {"sideshot 1 sd 1.", "line 1: '1.' is not a decimal number (a distance)"},
      {"sideshot 1 sd .5", "line 1: '.5' is not a decimal number (a distance)"},
      {"sideshot 1 sd 429496.72955", "line 1: '429496.72955' is too large for a distance"},
      {"note-marker 1", "line 1: 'note-marker' takes no values"},
      {"record 256", "line 1: '256' is too large for a record type"},
      {"record 5 height 65536", "line 1: '65536' is too large for a 16-bit field"},
      {"record 5 ht 1", "line 1: unknown field 'ht' (expected byte2, point, height, hz, za, sd)"},
      {"point 1 EP", "line 1: 'point' needs a point number and a text in quotes"},
      {"point 1 \"EP", "line 1: text not closed by a double quote"},
      {"point 1 \"\\q\"", "line 1: unknown escape '\\q' in text"},
      {"point 1 \"\\x4\"", "line 1: \\x needs two hexadecimal digits"},
      {"point 1 \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\" lines 1",
       "line 1: the text has 26 bytes, 1 lines hold 25"},
      {"point 1 \"EP\" lines 256", "line 1: '256' is too large for a line count"},
      {"point 1 \"EP\" size 2", "line 1: unknown field 'size' (expected lines)"},
      {"note FENCE", "line 1: 'note' needs one text in quotes"},
      {"note-pieces \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"",
       "line 1: note piece 1 has 26 bytes, it holds 25"},
      {"hvd-bytes 0", "line 1: '0' is not whole bytes in hexadecimal"},
      {"ctx-bytes ZZ", "line 1: 'ZZ' is not hexadecimal"},
      {"truncate obs 1", "line 1: 'truncate' needs hvd, ctx or rtx, not 'obs'"},
      {"setup 1\ntruncate hvd 19", "line 2: the hvd file has only 18 bytes"},
      {"\"setup\" 1", "line 1: a statement starts with a word, not a text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    try {
      BuildJob(c.description);
      // Reached only when BuildJob returns normally. It records the failure without ending the
      // test, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
      // Compares the whole message, so a change of wording in the parser must be repeated here.
      // The path is not part of it: main.cpp puts that in front.
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(JobDescriptionTest, WriteJobWritesOnlyTheFilesMade) {
  const polnex::testing::ScratchDir scratch("jobtool_write");
  const std::string stem = scratch / "job";

  WriteJob(BuildJob("setup 1001 ht 1.5\npoint 1001 \"EP\"\n"), stem);
  EXPECT_EQ(polnex::testing::ReadText(stem + ".HVD").size(), 18u);
  // The 180-byte header plus one 30-byte entry.
  EXPECT_EQ(polnex::testing::ReadText(stem + ".CTX").size(), 210u);
  // Opening for reading does not create a file, so this shows that no RTX was written.
  EXPECT_FALSE(std::ifstream(stem + ".RTX").is_open());

  // WriteJob does not create missing directories. Its error is a runtime_error, not the
  // invalid_argument of a bad description, and main.cpp relies on that difference to name the
  // description file only for errors in its contents.
  EXPECT_THROW(WriteJob(BuildJob("setup 1"), scratch / "no/such/dir/job"), std::runtime_error);
}

}  // namespace
}  // namespace polnex::jobtool
