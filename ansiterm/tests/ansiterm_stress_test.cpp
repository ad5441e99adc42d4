// Random byte streams through the interpreter, with the module's sources compiled
// in under AddressSanitizer and UBSan. After every call the emulator record must
// hold a cursor on the screen (rows 0-24, columns 0-80), an interpreter state
// that fits its fields, and untouched fields around the parameter buffers.
#include "emulator.h"
#include "platform/linux_test_hooks.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using ansiterm::platform::local_lock;
using ansiterm::platform::local_unlock;

// Callbacks that check every argument against the screen.
struct Checks {
  // The callbacks are plain function pointers without a context argument, so their findings go
  // into static counters. They only count; the tests read the counters after the module has
  // returned.
  static inline long failures = 0;
  static inline long puts = 0;
  static void fail() { ++failures; }

  static intptr_t send_char(int32_t) { return 0; }
  static intptr_t send_string(const char* b, int32_t n) {
    // The string must have 1 to 15 bytes and also a NUL right behind them, at b[n], which the
    // length does not include.
    if (b == nullptr || n < 1 || n > 15 || b[n] != '\0') fail();
    return 0;
  }
  static intptr_t update() { return 0; }
  static intptr_t put(int32_t col, int32_t row, int32_t ch) {
    ++puts;
    if (col < 0 || col > 79 || row < 0 || row > 24 || ch < 0 || ch > 255) fail();
    return 0;
  }
  static intptr_t scroll(int32_t a, int32_t b, int32_t c) {
    if (a != 0 || b != 1 || c != 0) fail();
    return 0;
  }
  static intptr_t clear(const TermRect* r) {
    // Column 80 is allowed on both sides, since the cursor may stand there with a wrap pending.
    // Left beyond right is let through as an empty rectangle, while top beyond bottom counts as a
    // failure. A null pointer is accepted as it stands.
    if (r != nullptr && (r->left < 0 || r->left > 80 || r->right < 0 || r->right > 80 ||
                         r->top < 0 || r->bottom > 24 || r->top > r->bottom))
      fail();
    return 0;
  }
  static intptr_t cursor(int32_t col, int32_t row, int32_t zero) {
    // Unlike a drawn character, the cursor may be at column 80, one past the last cell.
    if (col < 0 || col > 80 || row < 0 || row > 24 || zero != 0) fail();
    return 0;
  }
  static intptr_t name(const char*) { return 0; }
  static intptr_t attr(int32_t a) {
    // The attribute must fit in seven bits, so bit 7 may not be set.
    if (a < 0 || a > 0x7F) fail();
    return 0;
  }
  static TermCallbacks table() {
    TermCallbacks t{};
    t.SendChar = send_char;
    t.SendString = send_string;
    t.UpdateScreen = update;
    t.PutChar = put;
    t.ScrollUp = scroll;
    t.ClearRect = clear;
    t.MoveCursor = cursor;
    t.SetTermName = name;
    t.SetAttr = attr;
    return t;
  }
};

// Looks at the record between calls (locking it like an export does).
struct RecordView {
  // Holds one lock for as long as the view lives. An export called meanwhile would return a
  // non-zero unlock result, so views are kept in short scopes between calls.
  HANDLE h;
  TermEmul* e;
  explicit RecordView(HANDLE handle) : h(handle), e(static_cast<TermEmul*>(local_lock(handle))) {}
  ~RecordView() { local_unlock(h); }
  RecordView(const RecordView&) = delete;
  RecordView& operator=(const RecordView&) = delete;
};

// Everything that must hold between calls; returns a description of the first
// violation, or an empty string.
std::string check_record(const TermEmul& e, const TermCallbacks& table, HWND owner) {
  if (e.nRow < 0 || e.nRow > 24) return "nRow " + std::to_string(e.nRow);
  if (e.nCol < 0 || e.nCol > 80) return "nCol " + std::to_string(e.nCol);
  if (e.nSavedRow < 0 || e.nSavedRow > 24) return "nSavedRow";
  if (e.nSavedCol < 0 || e.nSavedCol > 80) return "nSavedCol";
  // Column 80 stands for a pending wrap, which makes sense only while wrapping is on.
  if (!e.Config.fAutoWrap && e.nCol > 79) return "nCol 80 with wrap off";
  // A sequence is either just after its ESC or already inside its parameters, never both.
  if (e.fEscape && e.fControlSeq) return "both state flags";
  if ((e.fEscape != 0 && e.fEscape != 1) || (e.fControlSeq != 0 && e.fControlSeq != 1))
    return "state flag value";
  if (e.nParams < 0 || e.nParams > 10) return "nParams " + std::to_string(e.nParams);
  // The digit string: digits, a NUL within the 80 bytes, zeros behind it.
  std::size_t n = 0;
  while (n < sizeof e.szDigits && e.szDigits[n] != '\0') {
    if (e.szDigits[n] < '0' || e.szDigits[n] > '9') return "non-digit in szDigits";
    ++n;
  }
  // n reaches 80 only when the loop ran through the whole array without meeting a NUL.
  if (n > 79) return "szDigits lost its NUL";
  for (std::size_t i = n; i < sizeof e.szDigits; ++i)
    if (e.szDigits[i] != '\0') return "bytes behind the digits";
  for (int i = 0; i < 10; ++i)
    if (e.aParams[i] < 0) return "negative parameter";
  if (e.bFore > 7 || e.bBack > 7) return "colour index";
  if ((e.fUnderline != 0 && e.fUnderline != 1) || (e.fReverse != 0 && e.fReverse != 1))
    return "colour flag";
  // The table and the owner are set when the emulator is opened, so any difference later means
  // that a write went outside its own field.
  if (std::memcmp(&e.Callbacks, &table, sizeof table) != 0) return "callback table changed";
  if (e.hwndOwner != owner) return "owner changed";
  return {};
}

// Builds the stream from weighted pieces: of 100 draws about 28 are printable characters, 10 ESC,
// 10 an opening bracket, 18 digits, 8 semicolons and 10 final letters, so that sequences form,
// break off and run into each other. The rest are control bytes, high bytes and two kinds of
// oversized sequence. The last piece may carry the result past the requested size.
std::string random_stream(std::mt19937& rng, std::size_t size) {
  std::string s;
  s.reserve(size + 512);
  std::uniform_int_distribution<int> pick(0, 99);
  const char finals[] = "ABCDHfJKmnsu";
  while (s.size() < size) {
    const int k = pick(rng);
    if (k < 28)
      s += static_cast<char>(0x20 + rng() % 0x5F);
    else if (k < 38)
      s += '\033';
    else if (k < 48)
      s += '[';
    else if (k < 66)
      s += static_cast<char>('0' + rng() % 10);
    else if (k < 74)
      s += ';';
    else if (k < 84)
      s += finals[rng() % (sizeof finals - 1)];
    else if (k < 91)
      s += static_cast<char>(rng() % 0x20);
    else if (k < 96)
      s += static_cast<char>(0x80 + rng() % 0x80);
    else if (k < 98)
      s += "\033[" + std::string(60 + rng() % 200, static_cast<char>('0' + rng() % 10));
    else {
      // Gives 5 to 34 parameters, often more than the ten that the record holds. The generator
      // yields 32 bits, so values reach 4294967295, beyond a signed 32-bit integer. The longest
      // piece is 2 + 34 * 11 = 376 bytes, within the 512 reserved on top.
      s += "\033[";
      for (unsigned i = 0, m = 5 + rng() % 30; i < m; ++i)
        s += std::to_string(rng() % 100000000000ull) + ";";
    }
  }
  return s;
}

class Stress : public ::testing::Test {
 protected:
  // The failure counter is static and outlives the fixture, so it is reset for each test. The
  // table stays in the fixture because check compares the record's copy with it.
  void SetUp() override {
    Checks::failures = 0;
    table = Checks::table();
    h = OpenTerm(owner, nullptr, &table);
    ASSERT_NE(h, nullptr);
  }
  void TearDown() override { EXPECT_EQ(CloseTerm(h), nullptr); }

  std::string check() {
    RecordView v(h);
    return check_record(*v.e, table, owner);
  }
  // Writes the options straight into the record, so it must run between calls.
  void set_config(const TermConfig& c) {
    RecordView v(h);
    v.e->Config = c;
  }

  HWND owner = reinterpret_cast<HWND>(0x77);
  TermCallbacks table{};
  HANDLE h = nullptr;
};

TEST_F(Stress, RandomStreamKeepsTheRecordSound) {
  std::mt19937 rng(20261220u);
  // The seed is fixed, so the call number and offset in a failure message lead back to the same
  // point on every run.
  const std::string stream = random_stream(rng, 400 * 1024);
  ::testing::internal::CaptureStderr();  // the bells
  std::size_t off = 0;
  long calls = 0;
  std::string problem;
  // Stops at the first problem, before later calls can overwrite the state that shows it.
  while (off < stream.size() && problem.empty()) {
    const std::size_t n = std::min<std::size_t>(1 + rng() % 700, stream.size() - off);
    // About one call in 20 is literal and one in 50 first changes the options. The flags can
    // become 2, which covers set values other than 1.
    const int32_t lit = (rng() % 20 == 0) ? 1 : 0;
    if (rng() % 50 == 0)
      set_config(TermConfig{static_cast<uint16_t>(rng() % 3), static_cast<uint16_t>(rng() % 2),
                            static_cast<uint16_t>(rng() % 3)});
    int32_t result = 0;
    // Two calls in ten send a typed character or a key and use up none of the stream, so they can
    // fall in the middle of a sequence. A write moves the offset before the check, so a reported
    // offset is the end of the piece just written.
    switch (rng() % 10) {
      case 0: result = ProcessTermChar(h, static_cast<int32_t>(rng())); break;
      // Covers the key codes 0x20 to 0x2F, which include the four arrows at 0x25 to 0x28.
      case 1: result = ProcessTermKey(h, static_cast<int32_t>(0x20 + rng() % 16)); break;
      default:
        result = WriteTerm(h, stream.data() + off, static_cast<int32_t>(n), lit);
        off += n;
        break;
    }
    ++calls;
    // Nothing else holds the record here, so an unlock result other than 0 means that a call left
    // a lock behind.
    if (result != 0) problem = "unlock result " + std::to_string(result);
    if (problem.empty()) problem = check();
    if (problem.empty() && Checks::failures != 0)
      problem = "a callback got an argument off the screen";
  }
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(problem, "") << "after call " << calls << ", stream offset " << off;
  // Guards against a run that passes only because hardly anything was drawn.
  EXPECT_GT(Checks::puts, 10000);
}

// What a stream does to the screen, whatever buffers it comes in: every callback
// except the screen update and cursor move that end each WriteTerm.
struct Recorder {
  static inline std::string log;
  // Writes all four numbers each time, with zeros for those not given, so equal calls give equal
  // lines.
  static void add(char what, std::int64_t a = 0, std::int64_t b = 0, std::int64_t c = 0,
                  std::int64_t d = 0) {
    log += what;
    for (const std::int64_t v : {a, b, c, d}) log += ' ' + std::to_string(v);
    log += '\n';
  }
  // add returns nothing, so the comma expression supplies the 0 that the callback has to return.
  static intptr_t send_char(int32_t ch) { return add('c', ch), 0; }
  static intptr_t send_string(const char* b, int32_t n) {
    log += "s " + std::string(b, static_cast<std::size_t>(n)) + '\n';
    return 0;
  }
  static intptr_t none() { return 0; }
  static intptr_t put(int32_t col, int32_t row, int32_t ch) { return add('p', col, row, ch), 0; }
  static intptr_t scroll(int32_t a, int32_t b, int32_t c) { return add('u', a, b, c), 0; }
  static intptr_t clear(const TermRect* r) {
    if (r == nullptr) return add('C'), 0;
    return add('r', r->left, r->top, r->right, r->bottom), 0;
  }
  static intptr_t cursor(int32_t, int32_t, int32_t) { return 0; }
  static intptr_t name(const char*) { return 0; }
  static intptr_t attr(int32_t a) { return add('a', a), 0; }
  static TermCallbacks table() {
    TermCallbacks t{};
    t.SendChar = send_char;
    t.SendString = send_string;
    t.UpdateScreen = none;
    t.PutChar = put;
    t.ScrollUp = scroll;
    t.ClearRect = clear;
    t.MoveCursor = cursor;
    t.SetTermName = name;
    t.SetAttr = attr;
    return t;
  }

  // The log of the stream fed in pieces of `piece` bytes (0: random sizes), with the
  // cursor and the interpreter's state at the end.
  static std::string run(const std::string& stream, std::size_t piece) {
    // The log is shared by all runs, so it is emptied first and handed back as a copy.
    log.clear();
    const TermCallbacks t = table();
    HANDLE h = OpenTerm(nullptr, nullptr, &t);
    std::mt19937 rng(5);
    for (std::size_t off = 0; off < stream.size();) {
      // The last piece is cut to what is left of the stream. Random pieces have 1 to 300 bytes,
      // drawn from a fixed seed.
      const std::size_t n = std::min(piece != 0 ? piece : 1 + rng() % 300, stream.size() - off);
      WriteTerm(h, stream.data() + off, static_cast<int32_t>(n), 0);
      off += n;
    }
    {
      RecordView v(h);
      const TermEmul& e = *v.e;
      // Cursor moves are not logged, so the final position and the parser's state are added here;
      // a difference that no drawing has shown yet would otherwise go unnoticed. The inner scope
      // releases the lock before CloseTerm.
      add('E', e.nCol, e.nRow, e.fEscape, e.fControlSeq);
      add('P', e.nParams, e.aParams[0], e.aParams[1], e.aParams[9]);
      log += std::string("D ") + e.szDigits + '\n';
    }
    CloseTerm(h);
    return log;
  }
};

TEST(StreamPieces, AStreamActsTheSameWhateverBuffersItComesIn) {
  // Sequences at the limits: leading zeros around the 79 digits a parameter counts,
  // more than ten parameters, empty ones, values beyond 32 bits.
  std::string limits;
  // With 78 zeros the 5 is the 79th digit and still counts; with 79 zeros it is the 80th and falls
  // away. The counts 77 and 200 lie on either side of that edge.
  for (const int count : {77, 78, 79, 200}) {
    const std::string zeros(static_cast<std::size_t>(count), '0');
    limits += "\033[H\033[" + zeros + "5B*\033[" + zeros + "3;" + zeros + "9H*";
  }
  limits += "\033[1;2;3;4;5;6;7;8;9;10;11;12m\033[;;7H\033[;5H\033[99999999999;3H\033[4;44;1m";
  std::mt19937 rng(4711u);
  for (int round = 0; round < 4; ++round) {
    // The limit sequences come both first, in a fresh emulator, and last, in whatever state the
    // random part has left.
    const std::string stream = limits + random_stream(rng, 40 * 1024) + limits;
    ::testing::internal::CaptureStderr();  // the bells
    const std::string whole = Recorder::run(stream, stream.size());
    const std::string pieces = Recorder::run(stream, 0);
    const std::string bytes = Recorder::run(stream, 1);
    ::testing::internal::GetCapturedStderr();
    // Two empty logs would be equal as well, so the size is checked before the comparison.
    EXPECT_GT(whole.size(), 10000u);
    // Compared as a plain truth value, so that a failure does not print two very long logs.
    EXPECT_TRUE(whole == pieces) << "round " << round;
    EXPECT_TRUE(whole == bytes) << "round " << round;
  }
}

TEST_F(Stress, DigitAndParameterLimits) {
  const std::string digits = "\033[" + std::string(200, '9');
  WriteTerm(h, digits.data(), static_cast<int32_t>(digits.size()), 0);
  {
    RecordView v(h);
    // Of the 200 nines 79 are kept, which leaves the last of the 80 bytes for the NUL. The
    // sequence stays open between the two writes.
    EXPECT_EQ(std::strlen(v.e->szDigits), 79u);
    EXPECT_EQ(v.e->szDigits[79], '\0');
    EXPECT_EQ(v.e->fControlSeq, 1);
  }
  const std::string params(30, ';');
  WriteTerm(h, params.data(), static_cast<int32_t>(params.size()), 0);
  {
    RecordView v(h);
    EXPECT_EQ(v.e->nParams, 10);
    // The first semicolon ends the nines, whose value is held at the largest 32-bit integer. The
    // other semicolons add empty parameters, read as 0, and counting stops at ten.
    EXPECT_EQ(v.e->aParams[0], 2147483647);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(v.e->aParams[i], 0);
  }
  WriteTerm(h, "H", 1, 0);
  RecordView v(h);
  EXPECT_EQ(v.e->fControlSeq, 0);
  // The huge row is held at the last one, 24, and the empty column parameter gives column 0.
  EXPECT_EQ(v.e->nRow, 24);
  EXPECT_EQ(v.e->nCol, 0);
  EXPECT_EQ(check_record(*v.e, table, owner), "");
}

TEST_F(Stress, HugeCountsStopAtTheEdges) {
  // The sequences run on one emulator, so each starts where the one before left the cursor. The
  // third count has 20 digits and fits no 32-bit integer.
  for (const char* s : {"\033[2147483647B", "\033[2147483647C", "\033[99999999999999999999A",
                        "\033[2147483647;2147483647H", "\033[2147483647D"}) {
    WriteTerm(h, s, static_cast<int32_t>(std::strlen(s)), 0);
    EXPECT_EQ(check(), "") << s;
  }
  EXPECT_EQ(Checks::failures, 0);
}

// ---- the platform layer's local memory ----------------------------------------

TEST(LocalMemory, UnlockReportsWhetherTheBlockStaysLocked) {
  using namespace ansiterm::platform;
  Handle h = local_alloc_zeroed(64);
  ASSERT_NE(h, nullptr);
  auto* p = static_cast<unsigned char*>(local_lock(h));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_EQ(local_lock(h), p);
  // Two locks are held, so the first unlock reports that one remains and the second returns 0. A
  // further unlock without a lock also returns 0.
  EXPECT_NE(local_unlock(h), 0);
  EXPECT_EQ(local_unlock(h), 0);
  EXPECT_EQ(local_unlock(h), 0);
  EXPECT_EQ(local_free(h), nullptr);
  EXPECT_EQ(local_lock(nullptr), nullptr);
}

TEST(LocalMemory, OpenTermFailsWhenTheRecordCannotBeAllocated) {
  const TermCallbacks table = Checks::table();
  ansiterm::linux_layer::fail_allocations(true);
  HANDLE h = OpenTerm(nullptr, nullptr, &table);
  // The switch acts on the whole platform layer, so it is turned off again before the result is
  // checked.
  ansiterm::linux_layer::fail_allocations(false);
  EXPECT_EQ(h, nullptr);
}

// While something else holds the emulator locked (the open settings dialog does),
// every export's unlock result is non-zero; nested local echo still balances.
TEST(LocalMemory, UnlockResultWhileHeldElsewhere) {
  const TermCallbacks table = Checks::table();
  // Local echo is on, so a typed character is also drawn, which takes a second lock inside the
  // export.
  const TermConfig echo{0, 1, 1};
  HANDLE h = OpenTerm(nullptr, &echo, &table);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ProcessTermChar(h, 'a'), 0);
  EXPECT_EQ(ProcessTermKey(h, 0x25), 0);
  // This extra lock plays the part of the dialog. Each export takes and releases its own, so 1
  // comes back until the unlock below returns the count to 0.
  ASSERT_NE(local_lock(h), nullptr);
  EXPECT_EQ(WriteTerm(h, "x", 1, 0), 1);
  EXPECT_EQ(ProcessTermChar(h, 'a'), 1);
  EXPECT_EQ(ProcessTermKey(h, 0x27), 1);
  EXPECT_EQ(local_unlock(h), 0);
  EXPECT_EQ(WriteTerm(h, "x", 1, 0), 0);
  EXPECT_EQ(CloseTerm(h), nullptr);
}

}  // namespace
