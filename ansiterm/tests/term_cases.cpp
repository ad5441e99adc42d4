// Cases for the interpreter, the keyboard translation and the emulator lifecycle.
// Each trace starts after OpenTerm; "prep" steps set the scene and are not traced.
// ESC is written "\033" so that a following hex digit cannot join the escape.
#include "term_cases.h"

#include "recording_host.h"

#include <cstdio>
#include <initializer_list>
#include <ostream>

namespace ansiterm_test {

Step write(std::string bytes, int emulator) {
  Step s;
  s.kind = Step::Kind::Write;
  // The size has to be read before bytes is moved from on the next line.
  s.count = static_cast<std::int32_t>(bytes.size());
  s.bytes = std::move(bytes);
  s.emulator = emulator;
  return s;
}
// Sets a count that differs from the real length, for the cases that pass zero or a negative
// count.
Step write_count(std::string bytes, std::int32_t count) {
  Step s = write(std::move(bytes));
  s.count = count;
  return s;
}
Step literal(std::string bytes) {
  Step s = write(std::move(bytes));
  s.literal = 1;
  return s;
}
// The value stays a full 32-bit integer, so cases can type characters outside the byte range, such
// as 0x141 or -1.
Step typed(std::int32_t ch, int emulator) {
  Step s;
  s.kind = Step::Kind::Char;
  s.value = ch;
  s.emulator = emulator;
  return s;
}
Step key(std::int32_t virtual_key, int emulator) {
  Step s;
  s.kind = Step::Kind::Key;
  s.value = virtual_key;
  s.emulator = emulator;
  return s;
}
// An ordinary write with the quiet mark. It goes through the interpreter like the others, so it
// can also leave a sequence half open for the next step.
Step prep(std::string bytes, int emulator) {
  Step s = write(std::move(bytes), emulator);
  s.quiet = true;
  return s;
}

namespace {

using namespace std::string_literals;

// Uses the same separator as Recorder::trace. Empty parts are skipped, so they leave no stray
// separator in the expected text.
std::string join(std::initializer_list<std::string> parts) {
  std::string out;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += " | ";
    out += p;
  }
  return out;
}
// The end of every WriteTerm: UpdateScreen, then MoveCursor.
std::string end(int col, int row) {
  // Only two numbers are expected, so a nonzero third cursor argument, which the recorder appends,
  // makes the case fail.
  return "Update | Cursor " + std::to_string(col) + "," + std::to_string(row);
}
// Escapes through the recorder's own quoted(), so expected and recorded bytes are always spelled
// alike.
std::string put(int col, int row, const std::string& s) {
  return "Put " + std::to_string(col) + "," + std::to_string(row) + " " + quoted(s);
}
std::string clear(int l, int t, int r, int b) {
  return "Clear " + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
         std::to_string(b);
}
// hex must be written as the recorder prints it: lower case with at least two digits, as in 0x07
// or 0x3f.
std::string attr(const char* hex) { return std::string("Attr ") + hex; }
std::string sent(const std::string& bytes) { return "SendString " + quoted(bytes); }
std::string send_char(int ch) { return "SendChar " + std::to_string(ch); }

const std::string kScroll = "Scroll 0,1,0";
const std::string kClearAll = "Clear all";
// Exactly one full row. With wrap on, it leaves the cursor at column 80, one past the last cell,
// and the wrap happens only when the next character is drawn.
const std::string x80(80, 'x');

// The values are, in order, auto newline, echo and wrap. Cases without a config run with 0, 0, 1,
// as the first case checks.
constexpr TermConfig kWrapOff = {0, 0, 0};
constexpr TermConfig kAutoNewLine = {1, 0, 1};
constexpr TermConfig kEcho = {0, 1, 1};
constexpr TermConfig kEchoAutoNewLine = {1, 1, 1};

// Fields left out of a case keep the defaults of TermCase. Designated initialisers must follow the
// order in which the fields are declared, so a new field has to be placed accordingly in the cases
// that use it.
std::vector<TermCase> build() {
  std::vector<TermCase> t;
  auto add = [&t](TermCase c) { t.push_back(std::move(c)); };

  // ---- options block ----------------------------------------------------
  add({.name = "DefaultOptionsWithoutBlock",
       .steps = {},
       .trace = "",
       .config = std::nullopt,
       .expectConfig = TermConfig{0, 0, 1}});
  // Nonzero values other than 1 must count as on and be read back unchanged. 0x100 would turn into
  // zero if only its low byte were kept. With both options on, 'y' lands on row 2: one row for the
  // wrap, one for auto newline.
  add({.name = "OptionsBlockCopiedWhole",
       .steps = {prep(x80), write("y")},
       .trace = join({put(0, 2, "y"), end(1, 2)}),
       .config = TermConfig{5, 0, 0x100},
       .expectConfig = TermConfig{5, 0, 0x100}});

  // ---- sequences that end without effect --------------------------------
  add({.name = "QuestionMarkEndsSequence",
       .steps = {write("\033[?7h")},
       .trace = join({put(0, 0, "7h"), end(2, 0)})});
  // The byte after ESC is swallowed when it is not '[', so 'x' is not drawn.
  add({.name = "EscOtherByteConsumed", .steps = {write("\033x")}, .trace = end(0, 0)});
  // The second ESC is swallowed as the byte after the first and opens nothing, which leaves 'A' as
  // plain text.
  add({.name = "EscEscConsumedThenText",
       .steps = {write("\033\033A")},
       .trace = join({put(0, 0, "A"), end(1, 0)})});
  // The CR is used up by ending the sequence. If it were also carried out, the cursor would be at
  // column 0 instead of 3.
  add({.name = "CrEndsSequence", .steps = {prep("abc"), write("\033[2\r")}, .trace = end(3, 0)});
  add({.name = "LfEndsSequence", .steps = {prep("abc"), write("\033[5\n")}, .trace = end(3, 0)});
  // The ESC that breaks off a sequence does not begin another, so "[B" is drawn as text rather
  // than moving the cursor down.
  add({.name = "EscEndsSequenceWithoutStartingOne",
       .steps = {write("\033[3\033[B")},
       .trace = join({put(0, 0, "[B"), end(2, 0)})});
  // The literal is split because a 'B' right after \x80 would be read as a further hex digit.
  add({.name = "HighByteEndsSequence",
       .steps = {write("\033[3\x80"
                       "B")},
       .trace = join({put(0, 0, "B"), end(1, 0)})});
  add({.name = "UnknownFinalByteConsumed",
       .steps = {write("\033[5Zq")},
       .trace = join({put(0, 0, "q"), end(1, 0)})});

  // ---- cursor position ---------------------------------------------------
  add({.name = "CupNoParamsHomes",
       .steps = {prep("\033[10;10H"), write("\033[H")},
       .trace = end(0, 0)});
  add({.name = "CupZerosHome",
       .steps = {prep("\033[10;10H"), write("\033[0;0H")},
       .trace = end(0, 0)});
  add({.name = "CupOnesHome",
       .steps = {prep("\033[10;10H"), write("\033[1;1H")},
       .trace = end(0, 0)});
  // Parameters are row first and count from 1, while traces count from 0, so 5 becomes row 4.
  add({.name = "CupRowOnly", .steps = {write("\033[5H")}, .trace = end(0, 4)});
  // An empty parameter before the semicolon counts as 1, which gives row 0.
  add({.name = "CupColumnOnly", .steps = {write("\033[;5H")}, .trace = end(4, 0)});
  add({.name = "CupClampsToLastCell", .steps = {write("\033[99;99H")}, .trace = end(79, 24)});
  // The numbers do not fit in 32 bits and must still end up in the last cell instead of wrapping
  // round to a small value.
  add({.name = "CupHugeClamps",
       .steps = {write("\033[99999999999;99999999999H")},
       .trace = end(79, 24)});
  add({.name = "HvpLikeCup", .steps = {write("\033[3;4f")}, .trace = end(3, 2)});

  // ---- relative moves ----------------------------------------------------
  add({.name = "UpNoParam", .steps = {prep("\033[6;6H"), write("\033[A")}, .trace = end(5, 4)});
  add({.name = "UpZeroMeansOne",
       .steps = {prep("\033[6;6H"), write("\033[0A")},
       .trace = end(5, 4)});
  add({.name = "UpStopsAtRow0",
       .steps = {prep("\033[2;1H"), write("\033[3A")},
       .trace = end(0, 0)});
  add({.name = "DownOne", .steps = {prep("\033[6;6H"), write("\033[B")}, .trace = end(5, 6)});
  add({.name = "DownStopsAtRow24",
       .steps = {prep("\033[6;6H"), write("\033[30B")},
       .trace = end(5, 24)});
  // The largest 32-bit signed value: adding it to row 5 before limiting the result would overflow.
  add({.name = "DownHugeStopsAtRow24",
       .steps = {prep("\033[6;6H"), write("\033[2147483647B")},
       .trace = end(5, 24)});
  add({.name = "ForwardOne", .steps = {prep("\033[6;6H"), write("\033[C")}, .trace = end(6, 5)});
  add({.name = "ForwardStopsAtColumn79",
       .steps = {prep("\033[6;6H"), write("\033[100C")},
       .trace = end(79, 5)});
  // From column 80 a forward move goes back to 79, which also cancels the pending wrap.
  add({.name = "ForwardFromPendingWrap",
       .steps = {prep(x80), write("\033[C")},
       .trace = end(79, 0)});
  add({.name = "BackOne", .steps = {prep("\033[6;6H"), write("\033[D")}, .trace = end(4, 5)});
  add({.name = "BackStopsAtColumn0",
       .steps = {prep("\033[6;6H"), write("\033[99999999999D")},
       .trace = end(0, 5)});

  // ---- select graphic rendition -----------------------------------------
  add({.name = "SgrResetIs38",
       .steps = {write("\033[0m")},
       .trace = join({attr("0x38"), end(0, 0)})});
  add({.name = "SgrNoParamIsReset",
       .steps = {prep("\033[7m"), write("\033[m")},
       .trace = join({attr("0x38"), end(0, 0)})});
  // The attribute holds the background in the low three bits and the foreground in the next three.
  // Reset is foreground 7 on background 0, 7 << 3 = 0x38, and reverse swaps them to 0x07.
  add({.name = "SgrReverse",
       .steps = {write("\033[7m")},
       .trace = join({attr("0x07"), end(0, 0)})});
  // Underline is the extra bit 0x40 on top of the colours: 0x40 | 0x38 = 0x78.
  add({.name = "SgrUnderline",
       .steps = {write("\033[4m")},
       .trace = join({attr("0x78"), end(0, 0)})});
  // Within a colour red is 4, green 2 and blue 1, unlike the digits of the sequence, where red is
  // 1 and blue 4. Yellow is 6 and blue 1, so the result is 6 << 3 | 1 = 0x31.
  add({.name = "SgrBlueBackYellowFore",
       .steps = {write("\033[44;33m")},
       .trace = join({attr("0x31"), end(0, 0)})});
  // Concealed makes both colours 0, so text has the colour of its background.
  add({.name = "SgrConcealed",
       .steps = {write("\033[8m")},
       .trace = join({attr("0x00"), end(0, 0)})});
  add({.name = "SgrBoldIsYellow",
       .steps = {write("\033[1m")},
       .trace = join({attr("0x30"), end(0, 0)})});
  add({.name = "SgrBlinkIsRed",
       .steps = {write("\033[5m")},
       .trace = join({attr("0x20"), end(0, 0)})});
  // Parameters apply from left to right: 1 sets yellow, then 31 sets red. One Attr is sent for the
  // whole sequence, not one per parameter.
  add({.name = "SgrLaterParameterWins",
       .steps = {write("\033[1;31m")},
       .trace = join({attr("0x20"), end(0, 0)})});
  // An unknown parameter changes nothing, yet the current attribute is still sent.
  add({.name = "SgrUnknownSendsUnchanged",
       .steps = {write("\033[2m")},
       .trace = join({attr("0x38"), end(0, 0)})});
  add({.name = "SgrWhiteOnWhite",
       .steps = {write("\033[37;47m")},
       .trace = join({attr("0x3f"), end(0, 0)})});
  // Red on green is foreground 4, background 2. The swap gives 2 << 3 | 4 = 0x14.
  add({.name = "SgrReverseSwapsColours",
       .steps = {write("\033[31;42;7m")},
       .trace = join({attr("0x14"), end(0, 0)})});
  add({.name = "SgrUnderlineAndReverse",
       .steps = {write("\033[4;7m")},
       .trace = join({attr("0x47"), end(0, 0)})});
  // Setting green keeps the underline bit, 0x40 | 0x10 = 0x50, and it goes away only with
  // parameter 0.
  add({.name = "SgrOnlyResetClearsUnderline",
       .steps = {write("\033[4m\033[32m\033[0m")},
       .trace = join({attr("0x78"), attr("0x50"), attr("0x38"), end(0, 0)})});
  add({.name = "SgrThenText",
       .steps = {write("\033[31mA")},
       .trace = join({attr("0x20"), put(0, 0, "A"), end(1, 0)})});

  // ---- print step and wrapping ------------------------------------------
  add({.name = "EightyCharsLeaveWrapPending",
       .steps = {write(x80), write("y")},
       .trace = join({put(0, 0, x80), end(80, 0), put(0, 1, "y"), end(1, 1)})});
  // With wrap off the cursor stays on column 79, so 'y' is drawn over the last 'x'. The recorder
  // starts a new Put token because column 79 does not follow the run, whose next column is 80.
  add({.name = "WrapOffOverwritesColumn79",
       .steps = {write(x80 + "y")},
       .trace = join({put(0, 0, x80), put(79, 0, "y"), end(79, 0)}),
       .config = kWrapOff});
  add({.name = "WrapOffCursorStaysAt79",
       .steps = {write(x80)},
       .trace = join({put(0, 0, x80), end(79, 0)}),
       .config = kWrapOff});
  // The wrap moves down one row and auto newline adds another, so 'y' skips row 1.
  add({.name = "WrapWithAutoNewLineMovesTwoRows",
       .steps = {write(x80 + "y")},
       .trace = join({put(0, 0, x80), put(0, 2, "y"), end(1, 2)}),
       .config = kAutoNewLine});
  // The scroll comes when 'y' is drawn, not when the row fills up, so it sits between the two
  // runs.
  add({.name = "WrapOnLastRowScrolls",
       .steps = {prep("\033[25;1H"), write(x80 + "y")},
       .trace = join({put(0, 24, x80), kScroll, put(0, 24, "y"), end(1, 24)})});
  // In plain text these bytes are drawn as they are, whereas inside a sequence a high byte is
  // swallowed.
  add({.name = "HighBytesAreDrawn",
       .steps = {write("\x7f\x80\xff")},
       .trace = join({put(0, 0, "\x7f\x80\xff"), end(3, 0)})});
  // Long runs of text: the wrap in the middle of a run, runs over several rows,
  // a dropped control byte at every place of the run's first sixteen bytes.
  add({.name = "RunWrapsInItsMiddle",
       .steps = {prep("\033[1;76H"), write("abcdefghijklmnopqrst")},
       .trace = join({put(75, 0, "abcde"), put(0, 1, "fghijklmnopqrst"), end(15, 1)})});
  // 200 characters fill two rows of 80 and leave 40 on the third. No Update may come between the
  // rows.
  add({.name = "RunOverThreeRows",
       .steps = {write(std::string(200, 'z'))},
       .trace = join({put(0, 0, std::string(80, 'z')), put(0, 1, std::string(80, 'z')),
                      put(0, 2, std::string(40, 'z')), end(40, 2)})});
  // The byte 0x01 moves from the front of the text to place 15. It must vanish without leaving a
  // gap, so the letters on both sides form one run and the cursor ends at the count of 'a' plus
  // 16.
  for (int at = 0; at < 16; ++at)
    add({.name = "DroppedControlByteInRunAt" + std::to_string(at),
         .steps = {write(std::string(at, 'a') + "\x01" + "bcdefghijklmnopq")},
         .trace = join({put(0, 0, std::string(at, 'a') + "bcdefghijklmnopq"), end(at + 16, 0)})});
  // CR goes to column 0 and LF scrolls, since there is no row below. The nine letters that follow
  // leave the cursor at column 9.
  add({.name = "TextCrLfTextOnLastRow",
       .steps = {prep("\033[25;1H"), write("abc\r\ndefghijkl")},
       .trace = join({put(0, 24, "abc"), kScroll, put(0, 24, "defghijkl"), end(9, 24)})});

  // ---- cursor-position report -------------------------------------------
  add({.name = "ReportAtHome",
       .steps = {write("\033[6n")},
       .trace = join({sent("\033[1;1R"), end(0, 0)})});
  // The report counts from 1 and does not limit the column, so a pending wrap at column 80 is
  // reported as 81.
  add({.name = "ReportAtPendingWrap",
       .steps = {prep(x80), write("\033[6n")},
       .trace = join({sent("\033[1;81R"), end(80, 0)})});
  add({.name = "ReportAtLastCell",
       .steps = {prep("\033[25;80H"), write("\033[6n")},
       .trace = join({sent("\033[25;80R"), end(79, 24)})});
  add({.name = "ReportLongestAtPendingWrapOnRow24",
       .steps = {prep("\033[25;1H" + x80), write("\033[6n")},
       .trace = join({sent("\033[25;81R"), end(80, 24)})});
  add({.name = "StatusOtherThan6DoesNothing", .steps = {write("\033[5n")}, .trace = end(0, 0)});

  // ---- erase in line ----------------------------------------------------
  add({.name = "ElToEnd",
       .steps = {prep("\033[4;6H"), write("\033[K")},
       .trace = join({clear(5, 3, 79, 3), end(5, 3)})});
  add({.name = "ElToEndExplicit",
       .steps = {prep("\033[4;6H"), write("\033[0K")},
       .trace = join({clear(5, 3, 79, 3), end(5, 3)})});
  add({.name = "ElFromStart",
       .steps = {prep("\033[4;6H"), write("\033[1K")},
       .trace = join({clear(0, 3, 5, 3), end(5, 3)})});
  add({.name = "ElWholeLine",
       .steps = {prep("\033[4;6H"), write("\033[2K")},
       .trace = join({clear(0, 3, 79, 3), end(5, 3)})});
  add({.name = "ElOtherDoesNothing",
       .steps = {prep("\033[4;6H"), write("\033[3K")},
       .trace = end(5, 3)});
  // The cursor column goes into the rectangle as it is, so the left edge is 80 and the right edge
  // 79.
  add({.name = "ElToEndAtPendingWrap",
       .steps = {prep(x80), write("\033[K")},
       .trace = join({clear(80, 0, 79, 0), end(80, 0)})});
  // Here the cursor column is the right edge, so the rectangle reaches 80 instead of stopping at
  // 79.
  add({.name = "ElFromStartAtPendingWrap",
       .steps = {prep(x80), write("\033[1K")},
       .trace = join({clear(0, 0, 80, 0), end(80, 0)})});

  // ---- erase in display -------------------------------------------------
  add({.name = "EdToEndOnRow24",
       .steps = {prep("\033[25;11H"), write("\033[J")},
       .trace = join({clear(10, 24, 79, 24), end(10, 24)})});
  // Two rectangles: the full rows below the cursor come first, then the rest of its own row. On
  // row 24 there are no rows below, so only the second is sent.
  add({.name = "EdToEndRowsBelowFirst",
       .steps = {prep("\033[4;6H"), write("\033[J")},
       .trace = join({clear(0, 4, 79, 24), clear(5, 3, 79, 3), end(5, 3)})});
  add({.name = "EdFromStartOnRow0",
       .steps = {prep("\033[1;6H"), write("\033[1J")},
       .trace = join({clear(0, 0, 5, 0), end(5, 0)})});
  // The full rows above go first, then the cursor's row up to and including its column. On row 0
  // the first rectangle is left out.
  add({.name = "EdFromStart",
       .steps = {prep("\033[4;6H"), write("\033[1J")},
       .trace = join({clear(0, 0, 79, 2), clear(0, 3, 5, 3), end(5, 3)})});
  add({.name = "EdWholeScreenHomes",
       .steps = {prep("\033[4;6H"), write("\033[2J")},
       .trace = join({kClearAll, end(0, 0)})});
  add({.name = "EdOtherDoesNothing",
       .steps = {prep("\033[4;6H"), write("\033[3J")},
       .trace = end(5, 3)});
  add({.name = "EdToEndAtPendingWrap",
       .steps = {prep(x80), write("\033[J")},
       .trace = join({clear(0, 1, 79, 24), clear(80, 0, 79, 0), end(80, 0)})});
  add({.name = "EdFromStartAtPendingWrap",
       .steps = {prep("\033[3;1H" + x80), write("\033[1J")},
       .trace = join({clear(0, 0, 79, 1), clear(0, 2, 80, 2), end(80, 2)})});

  // ---- control bytes ----------------------------------------------------
  add({.name = "LfKeepsColumn", .steps = {prep("abc"), write("\n")}, .trace = end(3, 1)});
  add({.name = "LfOnRow24Scrolls",
       .steps = {prep("\033[25;4H"), write("\n")},
       .trace = join({kScroll, end(3, 24)})});
  add({.name = "CrReturnsToColumn0", .steps = {prep("abc"), write("\r")}, .trace = end(0, 0)});
  // With auto newline a CR also moves down a row, and on row 24 it scrolls.
  add({.name = "CrWithAutoNewLine",
       .steps = {prep("abc"), write("\r")},
       .trace = end(0, 1),
       .config = kAutoNewLine});
  add({.name = "CrOnRow24WithAutoNewLineScrolls",
       .steps = {prep("\033[25;4H"), write("\r")},
       .trace = join({kScroll, end(0, 24)}),
       .config = kAutoNewLine});
  // The CR already moves down one row and the LF moves down another, which gives row 2.
  add({.name = "CrLfWithAutoNewLine",
       .steps = {write("\r\n")},
       .trace = end(0, 2),
       .config = kAutoNewLine});
  add({.name = "HtFrom0", .steps = {write("\t")}, .trace = end(8, 0)});
  add({.name = "HtFrom3", .steps = {prep("abc"), write("\t")}, .trace = end(8, 0)});
  add({.name = "HtFrom8", .steps = {prep("\033[1;9H"), write("\t")}, .trace = end(16, 0)});
  // Tab stops lie at multiples of 8. The next one after 75 would be 80, which is off the row, so
  // the cursor stops at 79.
  add({.name = "HtFrom75", .steps = {prep("\033[1;76H"), write("\t")}, .trace = end(79, 0)});
  add({.name = "HtFrom79", .steps = {prep("\033[1;80H"), write("\t")}, .trace = end(79, 0)});
  add({.name = "HtAtPendingWrap", .steps = {prep(x80), write("\t")}, .trace = end(79, 0)});
  add({.name = "BsAtColumn0", .steps = {write("\b")}, .trace = end(0, 0)});
  add({.name = "BsMovesBackWithoutErasing",
       .steps = {prep("abcde"), write("\b")},
       .trace = end(4, 0)});
  // From a pending wrap, backspace goes to column 79, the cell of the last character drawn.
  add({.name = "BsAtPendingWrap", .steps = {prep(x80), write("\b")}, .trace = end(79, 0)});
  add({.name = "FfClearsAndHomes",
       .steps = {prep("\033[4;6H"), write("\f")},
       .trace = join({kClearAll, end(0, 0)})});
  // The s suffix keeps the leading NUL; as a plain C string the text would be empty.
  add({.name = "OtherControlsDropped",
       .steps = {write("\x00\x01\x0b\x0e\x1f"s)},
       .trace = end(0, 0)});

  // ---- state across calls -----------------------------------------------
  add({.name = "SequenceSplitInParameter",
       .steps = {write("\033[1"), write("2H")},
       .trace = join({end(0, 0), end(0, 11)})});
  // An ESC that ends one write stays open for the next. The first write still sends its Update and
  // Cursor, with the position unchanged.
  add({.name = "SequenceSplitAfterEsc",
       .steps = {write("\033"), write("[5;5H")},
       .trace = join({end(0, 0), end(4, 4)})});
  // Both the finished parameter 3 and the semicolon must survive the end of the call, or 7 would
  // be taken for the row.
  add({.name = "SequenceSplitAfterSemicolon",
       .steps = {write("\033[3;"), write("7H")},
       .trace = join({end(0, 0), end(6, 2)})});
  // Nothing is interpreted, but the closing Update and Cursor are still sent.
  add({.name = "CountZeroStillEnds", .steps = {write_count("abc", 0)}, .trace = end(0, 0)});
  add({.name = "CountNegativeInterpretsNothing",
       .steps = {write_count("abc", -1)},
       .trace = end(0, 0)});

  // ---- literal flag -----------------------------------------------------
  add({.name = "LiteralDrawsCrAndEsc",
       .steps = {literal("\r\033")},
       .trace = join({put(0, 0, "\r\033"), end(2, 0)})});
  add({.name = "LiteralDrawsNul",
       .steps = {literal("\0"s)},
       .trace = join({put(0, 0, "\0"s), end(1, 0)})});
  // Starting at column 76, the four control bytes take one cell each and fill the row, so the
  // letters begin on the next one. The literal is split to keep 'a' out of the \x01 escape.
  add({.name = "LiteralRunWrapsWithControlBytes",
       .steps = {prep("\033[1;77H"), literal("\r\n\033\x01"
                                             "abcdefghijkl")},
       .trace = join({put(76, 0, "\r\n\033\x01"), put(0, 1, "abcdefghijkl"), end(12, 1)})});
  add({.name = "LiteralHighBytes",
       .steps = {literal("\x7f\x80\xff")},
       .trace = join({put(0, 0, "\x7f\x80\xff"), end(3, 0)})});
  // The literal flag has no say inside an open sequence: 'B' completes it as three rows down
  // instead of being drawn.
  add({.name = "LiteralDoesNotEndSequence",
       .steps = {prep("\033[3"), literal("B")},
       .trace = end(0, 3)});
  add({.name = "LiteralDoesNotEndEscape",
       .steps = {prep("\033"), literal("x")},
       .trace = end(0, 0)});

  // ---- save and restore -------------------------------------------------
  add({.name = "SaveRestore", .steps = {write("\033[5;5H\033[s\033[H\033[u")}, .trace = end(4, 4)});
  // Without an earlier save the stored position is 0,0.
  add({.name = "RestoreWithoutSaveHomes",
       .steps = {prep("\033[5;5H"), write("\033[u")},
       .trace = end(0, 0)});
  // Column 80 is saved and restored as it is, so the pending wrap survives.
  add({.name = "SaveRestoreAtPendingWrap",
       .steps = {prep(x80 + "\033[s\033[H"), write("\033[u")},
       .trace = end(80, 0)});
  // Only the position is restored. No third Attr is expected, so the 'A' is drawn with the green
  // set after the save.
  add({.name = "SaveRestoreKeepsColours",
       .steps = {write("\033[31m\033[s\033[32m\033[uA")},
       .trace = join({attr("0x20"), attr("0x10"), put(0, 0, "A"), end(1, 0)})});

  // ---- parameter limits -------------------------------------------------
  add({.name = "ParametersAfterTenthDropped",
       .steps = {write("\033[31;32;33;34;35;36;37;30;31;32;44;45m")},
       .trace = join({attr("0x10"), end(0, 0)})});
  // The 3 is the 79th digit and still counts; the 9 is the 80th and is dropped. The move is
  // therefore 3 rows, while 39 would have ended on row 24.
  add({.name = "DigitsAfter79thDropped",
       .steps = {write("\033[" + std::string(78, '0') + "39B")},
       .trace = end(0, 3)});
  // The value is 2^32 + 1. Cut to 32 bits it would be 1 and set yellow, 0x30; held at a maximum it
  // is an unknown parameter and changes nothing.
  add({.name = "ParameterSaturatesInSgr",
       .steps = {write("\033[4294967297m")},
       .trace = join({attr("0x38"), end(0, 0)})});
  // The value is 2^32 + 6, which must not turn into 6 and set off a report.
  add({.name = "ParameterSaturatesInReport",
       .steps = {write("\033[4294967302n")},
       .trace = end(0, 0)});

  // ---- typed characters -------------------------------------------------
  add({.name = "TypedCharWithoutEcho", .steps = {typed('A')}, .trace = send_char(65)});
  // The character is sent first and then echoed like received text, complete with Update and
  // Cursor.
  add({.name = "TypedCharWithEcho",
       .steps = {typed('A')},
       .trace = join({send_char(65), put(0, 0, "A"), end(1, 0)}),
       .config = kEcho});
  // The host gets the whole value, 0x141 = 321, while the echo draws only the low byte, 0x41 or
  // 'A'. For -1 the low byte is 0xff.
  add({.name = "TypedWideValueSentWholeEchoedLowByte",
       .steps = {typed(0x141), typed(-1)},
       .trace = join({send_char(321), put(0, 0, "A"), end(1, 0), send_char(-1), put(1, 0, "\xff"),
                      end(2, 0)}),
       .config = kEcho});
  add({.name = "TypedCrWithEcho",
       .steps = {prep("abc"), typed('\r')},
       .trace = join({send_char(13), end(0, 0)}),
       .config = kEcho});
  add({.name = "TypedCrWithEchoAndAutoNewLine",
       .steps = {prep("abc"), typed('\r')},
       .trace = join({send_char(13), end(0, 1)}),
       .config = kEchoAutoNewLine});
  add({.name = "TypedBsWithEcho",
       .steps = {prep("abcde"), typed('\b')},
       .trace = join({send_char(8), end(4, 0)}),
       .config = kEcho});
  // The echoed ESC goes into the same interpreter state as received bytes, so the "[2C" that
  // arrives next completes it and moves two columns.
  add({.name = "TypedEscWithEchoThenReceived",
       .steps = {typed(0x1B), write("[2C")},
       .trace = join({send_char(27), end(0, 0), end(2, 0)}),
       .config = kEcho});
  // 'x' is sent as usual, but its echo is swallowed as the byte after ESC, so no Put appears.
  add({.name = "TypedEscWithEchoThenTyped",
       .steps = {typed(0x1B), typed('x')},
       .trace = join({send_char(27), end(0, 0), send_char(120), end(0, 0)}),
       .config = kEcho});
  // The reverse direction: typed characters complete a sequence that began in received data. The
  // digits 1 and 2 join to 12, which is row 11.
  add({.name = "EchoCompletesReceivedSequence",
       .steps = {prep("\033[1"), typed('2'), typed('H')},
       .trace = join({send_char(50), end(0, 0), send_char(72), end(0, 11)}),
       .config = kEcho});

  // ---- keys -------------------------------------------------------------
  add({.name = "ArrowsWithoutEcho",
       .steps = {prep("\033[6;6H"), key(kVkLeft), key(kVkUp), key(kVkRight), key(kVkDown)},
       .trace = join({sent("\033[D"), sent("\033[A"), sent("\033[C"), sent("\033[B")})});
  // With echo on, the sequence sent for the key is also interpreted locally. From 5,5 the four
  // keys lead through 4,5 and 4,4 and 5,4 back to 5,5.
  add({.name = "ArrowsWithEcho",
       .steps = {prep("\033[6;6H"), key(kVkLeft), key(kVkUp), key(kVkRight), key(kVkDown)},
       .trace = join({sent("\033[D"), end(4, 5), sent("\033[A"), end(4, 4), sent("\033[C"),
                      end(5, 4), sent("\033[B"), end(5, 5)}),
       .config = kEcho});
  add({.name = "LeftAtColumn0WithEcho",
       .steps = {key(kVkLeft)},
       .trace = join({sent("\033[D"), end(0, 0)}),
       .config = kEcho});
  add({.name = "UpAtRow0WithEcho",
       .steps = {key(kVkUp)},
       .trace = join({sent("\033[A"), end(0, 0)}),
       .config = kEcho});
  add({.name = "RightAtColumn79WithEcho",
       .steps = {prep("\033[1;80H"), key(kVkRight)},
       .trace = join({sent("\033[C"), end(79, 0)}),
       .config = kEcho});
  add({.name = "DownAtRow24WithEcho",
       .steps = {prep("\033[25;1H"), key(kVkDown)},
       .trace = join({sent("\033[B"), end(0, 24)}),
       .config = kEcho});
  // The empty trace also rules out a lone Update or Cursor. 'A' is passed here as a key code, not
  // as a typed character, so it sends nothing.
  add({.name = "OtherKeysProduceNothing",
       .steps = {key(kVkHome), key(kVkEnd), key(kVkF1), key(kVkInsert), key(kVkDelete), key('A'),
                 key(0)},
       .trace = ""});
  add({.name = "OtherKeysProduceNothingWithEcho",
       .steps = {key(kVkHome), key(kVkEnd), key(kVkF1), key(kVkInsert), key(kVkDelete), key('A'),
                 key(0)},
       .trace = "",
       .config = kEcho});

  // ---- two emulators ----------------------------------------------------
  add({.name = "TwoEmulatorsSideBySide",
       .steps = {write("\033[31mab", 0), write("\033[5;5H\033[44mZ", 1), write("c", 0),
                 typed('q', 1), write("\r", 1), typed('r', 0), write(x80 + "y", 1)},
       .trace = join(
           {attr("0x20"), put(0, 0, "ab"), end(2, 0), put(2, 0, "c"), end(3, 0), send_char('r')}),
       .config = TermConfig{0, 0, 1},
       .expectConfig = TermConfig{0, 0, 1},
       .emulators = 2,
       .config2 = TermConfig{1, 1, 0},
       .trace2 = join({attr("0x39"), put(4, 4, "Z"), end(5, 4), send_char('q'), put(5, 4, "q"),
                       end(6, 4), end(0, 5), put(0, 5, x80), put(79, 5, "y"), end(79, 5)}),
       .expectConfig2 = TermConfig{1, 1, 0}});
  return t;
}

}  // namespace

const std::vector<TermCase>& term_cases() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference and to the cases in it.
  static const std::vector<TermCase> cases = build();
  return cases;
}

// Prints the steps in order but not the expected trace, so a case can be recognised by its input.
void PrintTo(const TermCase& c, std::ostream* os) {
  *os << c.name << ":";
  for (const Step& s : c.steps) {
    *os << (s.emulator == 0 ? " " : " [emulator 1] ");
    char hex[16];
    switch (s.kind) {
      case Step::Kind::Write: {
        *os << (s.quiet ? "prep" : s.literal ? "literal" : "write") << " \"";
        // The unsigned type matters: a negative char would be widened before %03o and print far
        // more than three digits.
        for (const unsigned char b : s.bytes) {
          if (b == '"' || b == '\\') {
            *os << '\\' << b;
          } else if (b >= 0x20 && b < 0x7F) {
            *os << b;
          } else {
            // An octal escape ends after three digits, so a digit that follows in the text cannot
            // be read as part of it.
            std::snprintf(hex, sizeof hex, "\\%03o", b);
            *os << hex;
          }
        }
        *os << '"';
        // The count is shown only where it differs from the length, as in the cases with 0 and -1.
        if (s.count != static_cast<std::int32_t>(s.bytes.size())) *os << " count " << s.count;
        break;
      }
      case Step::Kind::Char: *os << "typed " << s.value; break;
      case Step::Kind::Key:
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(s.value));
        *os << "key " << hex;
        break;
    }
  }
}

}  // namespace ansiterm_test
