// Loads the built module file and drives it through the recording host: the shared
// case table, the lifecycle, the bell, the settings dialog and the export table.
#include "case_runner.h"
#ifndef _WIN32
#include "linux_window.h"
#endif
#include "module_api.h"
#include "recording_host.h"
#include "term_cases.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <set>
#include <string>

#ifndef ANSITERM_MODULE_PATH
#error "ANSITERM_MODULE_PATH must name the built module"
#endif

namespace ansiterm_test {
namespace {

#ifndef _WIN32
namespace ll = ansiterm::linux_layer;
#endif

// The module is loaded on the first call and the same table is returned from then on. A failed
// load ends the whole process, because every later test would otherwise call through null function
// pointers.
const ModuleApi& module() {
  static ModuleApi api;
  static bool loaded = false;
  if (!loaded) {
    std::string error;
    if (!load_module(ANSITERM_MODULE_PATH, api, error)) {
      ADD_FAILURE() << "cannot load " << ANSITERM_MODULE_PATH << ": " << error;
      std::abort();
    }
    loaded = true;
  }
  return api;
}

// ---- the case table ---------------------------------------------------------

class TermCaseTest : public ::testing::TestWithParam<TermCase> {};

TEST(TermCasePrinter, ShowsTheNameAndTheStepsBytesEscaped) {
  const TermCase c{.name = "sample",
                   .steps = {prep("\033[2J"), write("A\"\\\r\n"), write_count("xyz", 2),
                             literal("\x01"), typed('q', 1), key(kVkLeft)},
                   .trace = ""};
  // The printer writes unprintable bytes as three-digit octal, so \r becomes \015, and a typed
  // character as its decimal code, so 'q' becomes 113. The count appears for the step that sets it
  // apart from the string's length, and the emulator prefix for the step aimed at emulator 1.
  EXPECT_EQ(::testing::PrintToString(c),
            "sample: prep \"\\033[2J\" write \"A\\\"\\\\\\015\\012\" write \"xyz\" count 2 "
            "literal \"\\001\" [emulator 1] typed 113 key 0x25");
}

// Problems are reported one by one beside the trace comparison, so a case with a matching trace
// still fails on a bad unlock result or wrong options.
TEST_P(TermCaseTest, TraceMatches) {
  const TermCase& c = GetParam();
  const CaseOutcome out = run_case(module(), c);
  for (const auto& p : out.problems) ADD_FAILURE() << p;
  EXPECT_EQ(out.trace[0], c.trace);
  if (c.emulators > 1) {
    EXPECT_EQ(out.trace[1], c.trace2);
  }
}

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, TermCaseTest, ::testing::ValuesIn(term_cases()),
                         [](const ::testing::TestParamInfo<TermCase>& param_info) {
                           return param_info.param.name;
                         });

// ---- lifecycle --------------------------------------------------------------

// An emulator on the recording host, closed at the end of the test.
struct Emulator {
  HANDLE h = nullptr;
  // The recorder is cleared before OpenTerm, not after it, so that a test can see the calls made
  // by opening. The callback table is a local that is gone when the constructor returns, so the
  // module has to work from its own copy.
  explicit Emulator(const TermConfig* config, int slot = 0) {
    const TermCallbacks table = Recorder::callbacks(slot);
    Recorder::clear();
    h = module().OpenTerm(reinterpret_cast<HWND>(0x4242), config, &table);
  }
  // Skips the close when OpenTerm failed, and empties the shared recorder so that nothing leaks
  // into the next test.
  ~Emulator() {
    if (h) module().CloseTerm(h);
    Recorder::clear();
  }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;
  TermConfig config() const {
    // The filler 0xEE differs from 0 and 1, so a field that GetTermConfig left unwritten shows up
    // in the comparison.
    TermConfig c{0xEE, 0xEE, 0xEE};
    EXPECT_EQ(module().GetTermConfig(h, &c), 1);
    return c;
  }
};

TEST(Lifecycle, OpenCallsOnlySetTermName) {
  Emulator e(nullptr);
  ASSERT_NE(e.h, nullptr);
  EXPECT_EQ(Recorder::trace(0), "Name \"ANSI (IBM-PC) Emulation\"");
}

TEST(Lifecycle, DefaultOptionBytes) {
  Emulator e(nullptr);
  unsigned char bytes[8];
  std::memset(bytes, 0xAA, sizeof bytes);
  ASSERT_EQ(module().GetTermConfig(e.h, reinterpret_cast<TermConfig*>(bytes)), 1);
  // Three little-endian 16-bit flags: 0 and 0 for new line and echo, then 1 for wrap, stored as
  // the bytes 1, 0. The two 0xAA bytes behind them must survive.
  const unsigned char expected[8] = {0, 0, 0, 0, 1, 0, 0xAA, 0xAA};  // exactly 6 bytes written
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
}

TEST(Lifecycle, GetTermConfigRefusesNullBufferAndNullHandle) {
  Emulator e(nullptr);
  EXPECT_EQ(module().GetTermConfig(e.h, nullptr), 0);
  TermConfig c{7, 7, 7};
  EXPECT_EQ(module().GetTermConfig(nullptr, &c), 0);
  // The 7 put in beforehand shows that the refused call left the caller's buffer alone.
  EXPECT_EQ(c.fAutoNewLine, 7);
}

TEST(Lifecycle, OpenWithoutCallbackTableFails) {
  EXPECT_EQ(module().OpenTerm(nullptr, nullptr, nullptr), nullptr);
}

TEST(Lifecycle, HandlesAreDistinctAndCloseFreesThem) {
  const TermCallbacks table = Recorder::callbacks(0);
  HANDLE a = module().OpenTerm(nullptr, nullptr, &table);
  HANDLE b = module().OpenTerm(nullptr, nullptr, &table);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  // A null result from CloseTerm means the record was freed.
  EXPECT_EQ(module().CloseTerm(a), nullptr);
  EXPECT_EQ(module().CloseTerm(b), nullptr);
  Recorder::clear();
}

// ---- the bell ---------------------------------------------------------------

// The Linux platform layer sounds the alert as BEL on standard error.
TEST(Bell, SoundsOncePerByteAndDrawsNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows platform layer sounds it with MessageBeep, which a test cannot hear";
#else
  Emulator e(nullptr);
  Recorder::clear();
  ::testing::internal::CaptureStderr();
  // The five bytes are a, BEL, b, BEL, BEL. The bell between the letters takes no column, so both
  // letters come out as one run from column 0 and the cursor ends at column 2.
  module().WriteTerm(e.h, "a\ab\a\a", 5, 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "\a\a\a");
  EXPECT_EQ(Recorder::trace(0), "Put 0,0 \"ab\" | Update | Cursor 2,0");
#endif
}

TEST(Bell, LiteralBelIsDrawnNotSounded) {
  Emulator e(nullptr);
  Recorder::clear();
  ::testing::internal::CaptureStderr();
  // With the literal argument set to 1 the control byte takes a cell like any other character,
  // which moves the cursor to column 1.
  module().WriteTerm(e.h, "\a", 1, 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Recorder::trace(0), "Put 0,0 \"\\x07\" | Update | Cursor 1,0");
}

// ---- the settings dialog ------------------------------------------------------

#ifdef _WIN32
// The Linux platform layer's windows stand in for the dialog below; on Windows the
// real dialog is driven by ansiterm-win-host.exe, and the export table is read by the
// MinGW tools (windows/check_module_file.cmake).
TEST(SettingsDialog, DrivenOnWindowsByTheWindowsHost) {
  GTEST_SKIP() << "the dialog's windows here are the Linux platform layer's";
}
TEST(Exports, ReadOnWindowsByTheMinGWTools) {
  GTEST_SKIP() << "needs nm on the module file, a tool of the Linux build";
}
#else

constexpr std::uint32_t kInit = TERM_WM_INITDIALOG;
constexpr std::uint32_t kCommand = TERM_WM_COMMAND;

// Owns a settings window of the Linux platform layer and passes messages straight to the module's
// TermDlgProc, so no message loop is involved.
struct Dialog {
  ll::DialogWindow* w = ll::make_settings_dialog();
  ~Dialog() { ll::destroy_window(w); }
  Dialog() = default;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;
  intptr_t send(std::uint32_t message, std::uintptr_t wparam, intptr_t lparam = 0) {
    return module().TermDlgProc(w, message, wparam, lparam);
  }
  // The emulator handle travels in the lparam of the init message; passing null gives a dialog
  // without an emulator.
  intptr_t start(HANDLE h) { return send(kInit, 0, reinterpret_cast<intptr_t>(h)); }
  // Packs the three boxes into decimal digits, one per box in the order 100, 101, 102: checked,
  // clear, checked reads as 101.
  unsigned boxes() const {
    return ll::box_state(w, 100) * 100 + ll::box_state(w, 101) * 10 + ll::box_state(w, 102);
  }
};

bool same(const TermConfig& a, const TermConfig& b) { return same_config(a, b); }

TEST(SettingsDialog, SetupTermCannotShowADialogHere) {
  const TermConfig start{1, 0, 1};
  Emulator e(&start);
  EXPECT_EQ(module().SetupTerm(e.h), -1);
  EXPECT_TRUE(same(e.config(), start));
  EXPECT_EQ(module().WriteTerm(e.h, "", 0, 0), 0);  // the handle ends unlocked
}

TEST(SettingsDialog, InitSetsBoxesAndProperty) {
  const TermConfig start{1, 0, 1};
  Emulator e(&start);
  Dialog d;
  // The init message must come first: it is what fills the boxes from the emulator's options and
  // attaches the property that the later commands are checked against.
  EXPECT_EQ(d.start(e.h), 1);
  EXPECT_EQ(d.boxes(), 101u);
  EXPECT_TRUE(ll::has_prop(d.w, "hEmul"));
  EXPECT_FALSE(d.w->ended);
}

TEST(SettingsDialog, OkWritesBoxesAndTheNextByteUsesThem) {
  Emulator e(nullptr);
  Dialog d;
  ASSERT_EQ(d.start(e.h), 1);
  ll::click_check_box(d.w, 100);  // Auto New Line on
  ll::click_check_box(d.w, 102);  // Auto Line Wrap off
  EXPECT_EQ(d.send(kCommand, 1), 1);
  EXPECT_TRUE(d.w->ended);
  EXPECT_EQ(d.w->result, 1);
  EXPECT_FALSE(ll::has_prop(d.w, "hEmul"));
  EXPECT_TRUE(same(e.config(), TermConfig{1, 0, 0}));

  Recorder::clear();
  // The 80 x's fill columns 0 to 79. With wrap now off the cursor stays at column 79, so y lands
  // on top of the last x, and with auto new line on the \r also moves down, giving the cursor 0,1.
  const std::string text = std::string(80, 'x') + "y\r";
  EXPECT_EQ(module().WriteTerm(e.h, text.data(), static_cast<int32_t>(text.size()), 0), 0);
  EXPECT_EQ(Recorder::trace(0),
            "Put 0,0 \"" + std::string(80, 'x') + "\" | Put 79,0 \"y\" | Update | Cursor 0,1");
}

TEST(SettingsDialog, OkIgnoresTheNotificationCode) {
  Emulator e(nullptr);
  Dialog d;
  ASSERT_EQ(d.start(e.h), 1);
  ll::click_check_box(d.w, 101);
  // The low word, 1, is the command and the high word, 5, is the notification code, which must not
  // keep OK from being recognised.
  EXPECT_EQ(d.send(kCommand, 0x00050001u), 1);
  EXPECT_TRUE(d.w->ended);
  EXPECT_TRUE(same(e.config(), TermConfig{0, 1, 1}));
}

TEST(SettingsDialog, CancelKeepsOptions) {
  const TermConfig start{0, 1, 1};
  Emulator e(&start);
  Dialog d;
  ASSERT_EQ(d.start(e.h), 1);
  ll::click_check_box(d.w, 100);
  ll::click_check_box(d.w, 101);
  ll::click_check_box(d.w, 102);
  EXPECT_EQ(d.send(kCommand, 2), 1);
  EXPECT_TRUE(d.w->ended);
  // Cancel ends the dialog with the same result as OK, so only the untouched options tell the two
  // apart.
  EXPECT_EQ(d.w->result, 1);
  EXPECT_FALSE(ll::has_prop(d.w, "hEmul"));
  EXPECT_TRUE(same(e.config(), start));
}

// Stored flags other than 0 and 1 count as set: the boxes show them checked and
// OK writes them back as 1.
TEST(SettingsDialog, OkWithoutChangesWritesZeroOrOne) {
  // 0x100 has its only set bit in the high byte, so a check of the low byte alone would take the
  // flag as clear.
  const TermConfig start{5, 0, 0x100};
  Emulator e(&start);
  Dialog d;
  ASSERT_EQ(d.start(e.h), 1);
  EXPECT_EQ(d.boxes(), 101u);
  EXPECT_EQ(d.send(kCommand, 1), 1);
  EXPECT_TRUE(same(e.config(), TermConfig{1, 0, 1}));
}

TEST(SettingsDialog, ChangesOnlyItsOwnEmulator) {
  Emulator a(nullptr, 0);
  const TermCallbacks table = Recorder::callbacks(1);
  // The second emulator is opened by hand on recorder slot 1, because the Emulator constructor
  // clears the shared recorder; it must therefore be closed by hand at the end.
  HANDLE b = module().OpenTerm(nullptr, nullptr, &table);
  Dialog d;
  ASSERT_EQ(d.start(b), 1);
  ll::click_check_box(d.w, 101);
  // Output for the other emulator while the dialog is open.
  EXPECT_EQ(module().WriteTerm(a.h, "\033[5;5H", 6, 0), 0);
  EXPECT_EQ(d.send(kCommand, 1), 1);
  EXPECT_TRUE(same(a.config(), TermConfig{0, 0, 1}));
  TermConfig cb{};
  ASSERT_EQ(module().GetTermConfig(b, &cb), 1);
  EXPECT_TRUE(same(cb, TermConfig{0, 1, 1}));
  module().CloseTerm(b);
}

TEST(SettingsDialog, WithoutAnEmulatorOnlyCancelCloses) {
  Dialog d;
  EXPECT_EQ(d.start(nullptr), 0);
  EXPECT_EQ(d.boxes(), 0u);
  ll::click_check_box(d.w, 100);
  // OK is still answered with 1, meaning handled, but with no emulator to write to it leaves the
  // dialog open.
  EXPECT_EQ(d.send(kCommand, 1), 1);
  EXPECT_FALSE(d.w->ended);
  EXPECT_EQ(d.send(kCommand, 2), 1);
  EXPECT_TRUE(d.w->ended);
  EXPECT_EQ(d.w->result, 1);
}

TEST(SettingsDialog, OtherCommandsAndMessagesDoNothing) {
  Emulator e(nullptr);
  Dialog d;
  ASSERT_EQ(d.start(e.h), 1);
  // 100 is the id of a check box, so a click on a box reaches the procedure as a command too and
  // must change nothing until OK.
  EXPECT_EQ(d.send(kCommand, 100), 0);
  EXPECT_EQ(d.send(kCommand, 3), 0);
  EXPECT_EQ(d.send(0x0010 /* close */, 0), 0);
  EXPECT_EQ(d.send(0x0000, 0), 0);
  EXPECT_FALSE(d.w->ended);
  EXPECT_TRUE(ll::has_prop(d.w, "hEmul"));
}

// ---- the export table -------------------------------------------------------

TEST(Exports, ExactlyTheEightNames) {
  // nm lists the dynamic symbols that the module itself defines, which leaves out whatever it
  // imports.
  const std::string command =
      std::string(ANSITERM_NM) + " -D --defined-only --format=posix '" + ANSITERM_MODULE_PATH + "'";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::set<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    std::string s(line);
    // In the posix format the symbol name comes first on the line, so the text up to the first
    // space is the name.
    names.insert(s.substr(0, s.find(' ')));
  }
  // A non-zero status means that nm itself failed, which is told apart here from a wrong list of
  // names.
  ASSERT_EQ(pclose(p), 0);
  const std::set<std::string> expected = {"TermDlgProc",     "SetupTerm",     "WriteTerm",
                                          "OpenTerm",        "CloseTerm",     "GetTermConfig",
                                          "ProcessTermChar", "ProcessTermKey"};
  // Comparing whole sets fails on a missing export and on an extra one alike.
  EXPECT_EQ(names, expected);
}

#endif

}  // namespace
}  // namespace ansiterm_test
