// A Windows host for the terminal module, run as a console program:
//   ansiterm-win-host MODULE
// It loads the module as a communications host does, checks its export table by
// name and by ordinal, runs the shared table of terminal cases through the
// recording host, reads the version record and the dialog template, and drives the
// real settings dialog. Each failed check prints one line; the exit status is the
// number of failed checks.
#include "case_runner.h"
#include "module_api.h"
#include "recording_host.h"
#include "term_cases.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace ansiterm_test;

// Only check and check_eq raise `checks`. A direct call of fail, as for the problems of a case or
// a dialog that hangs, raises `failures` alone, so the two totals are counted separately.
int failures = 0;
int checks = 0;

void fail(const std::string& what) {
  ++failures;
  std::printf("FAIL: %s\n", what.c_str());
}

// The result is handed back so that a caller can stop before it uses a pointer or handle that the
// check found missing.
bool check(bool ok, const std::string& what) {
  ++checks;
  if (!ok) fail(what);
  return ok;
}

// Both values must have exactly the same type, since T is deduced from each. That is why callers
// write std::string("..."), DWORD{80} or std::int32_t{1} instead of a bare literal.
template <typename T>
bool check_eq(const T& got, const T& expected, const std::string& what) {
  ++checks;
  if (got == expected) return true;
  // The choice is made at compile time because std::to_string has no overload for strings, and a
  // number cannot be turned into a std::string.
  if constexpr (std::is_convertible_v<T, std::string>) {
    fail(what + "\n  got:      " + std::string(got) + "\n  expected: " + std::string(expected));
  } else {
    fail(what + ": got " + std::to_string(got) + ", expected " + std::to_string(expected));
  }
  return false;
}

std::string config_text(const TermConfig& c) { return describe(c); }

// ---- the export table ---------------------------------------------------------

struct Export {
  const char* name;
  WORD ordinal;
};

constexpr Export kExports[] = {
    {"TermDlgProc", 1}, {"SetupTerm", 100},     {"WriteTerm", 101},       {"OpenTerm", 102},
    {"CloseTerm", 103}, {"GetTermConfig", 105}, {"ProcessTermChar", 106}, {"ProcessTermKey", 107},
};

// Both ways a host can bind an export must reach the same function.
void check_binding(HMODULE module) {
  for (const Export& e : kExports) {
    FARPROC byName = GetProcAddress(module, e.name);
    // MAKEINTRESOURCEA places the ordinal in the low word of a pointer whose upper part is zero,
    // which is how GetProcAddress tells an ordinal from a name.
    FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(e.ordinal));
    check(byName != nullptr, std::string("export ") + e.name + " bound by name");
    check(byOrdinal != nullptr,
          std::string("export ") + e.name + " bound by ordinal " + std::to_string(e.ordinal));
    // Two null results also compare equal, so this check means something only together with the
    // two before it.
    check(byName == byOrdinal,
          std::string("export ") + e.name + ": name and ordinal give the same address");
  }
  // The samples lie in the gaps of the table: 2, 50 and 99 between 1 and 100, 104 between 103 and
  // 105, and 108 just past the last ordinal.
  for (WORD ordinal : {WORD{2}, WORD{50}, WORD{99}, WORD{104}, WORD{108}})
    check(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)) == nullptr,
          "ordinal " + std::to_string(ordinal) + " is not assigned");
}

// The export directory as the loader sees it: exactly the eight names with their
// ordinals, under the module's own file name.
void check_export_directory(HMODULE module) {
  // A module handle is the address at which the image is mapped, so each relative address in the
  // headers becomes a pointer by adding it to this base.
  auto* base = reinterpret_cast<const BYTE*>(module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (!check(dir.VirtualAddress != 0, "the module has an export directory")) return;
  auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  check_eq(std::string(reinterpret_cast<const char*>(base + exports->Name)),
           std::string("ansiterm.trm"), "the export directory's module name");

  // A map sorts by name, so the comparison does not depend on the order of kExports or of the
  // module's name table.
  std::map<std::string, DWORD> named;
  auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  auto* nameOrdinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
  // The name-ordinal table holds indexes into the function table, not ordinals. With a Base of 1,
  // index 99 stands for ordinal 100.
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    named[reinterpret_cast<const char*>(base + names[i])] = exports->Base + nameOrdinals[i];
  std::map<std::string, DWORD> expected;
  for (const Export& e : kExports) expected[e.name] = e.ordinal;
  // Joining the pairs into one string, such as "CloseTerm@103 GetTermConfig@105 ", lets a failure
  // print both whole lists at once.
  std::string got, want;
  for (const auto& [name, ordinal] : named) got += name + "@" + std::to_string(ordinal) + " ";
  for (const auto& [name, ordinal] : expected) want += name + "@" + std::to_string(ordinal) + " ";
  check_eq(got, want, "exported names and ordinals");

  auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
  // The function table has a slot for each ordinal from Base on, and unassigned ones hold zero.
  // Counting the others also finds a function exported by ordinal without a name, which the name
  // list above cannot show.
  int assigned = 0;
  for (DWORD i = 0; i < exports->NumberOfFunctions; ++i)
    if (functions[i] != 0) ++assigned;
  check_eq(assigned, 8, "assigned ordinals");
}

// ---- the shared case table ------------------------------------------------------

void run_case_table(const ModuleApi& api) {
  for (const TermCase& c : term_cases()) {
    const CaseOutcome out = run_case(api, c);
    // Problems come ready-made from run_case and are failures already, so they go to fail
    // directly. The traces are compared even when there were problems.
    for (const std::string& p : out.problems) fail(c.name + ": " + p);
    check_eq(out.trace[0], c.trace, c.name);
    if (c.emulators > 1) check_eq(out.trace[1], c.trace2, c.name + " (second emulator)");
  }
}

// ---- lifecycle on the platform's local memory -----------------------------------

void check_lifecycle(const ModuleApi& api) {
  const TermCallbacks table = Recorder::callbacks(0);
  // The recorder is cleared first so that the trace compared below holds nothing but the calls
  // made by OpenTerm.
  Recorder::clear();
  HANDLE h = api.OpenTerm(nullptr, nullptr, &table);
  if (!check(h != nullptr, "OpenTerm returns a handle")) return;
  check_eq(Recorder::trace(0), std::string("Name \"ANSI (IBM-PC) Emulation\""),
           "OpenTerm calls only SetTermName");

  // A movable block: the handle is not the record's address, and no export
  // leaves it locked.
  HLOCAL block = static_cast<HLOCAL>(h);
  // For a movable block the LMEM_LOCKCOUNT bits of LocalFlags hold the number of locks not yet
  // released.
  check((LocalFlags(block) & LMEM_LOCKCOUNT) == 0, "the emulator block is unlocked after OpenTerm");
  // LocalLock on a fixed block returns the handle itself, so a different address shows that the
  // block is movable. The unlock below must follow, or the later lock count check would see this
  // lock.
  void* record = LocalLock(block);
  check(record != nullptr && record != h, "the handle is a movable local memory block");
  LocalUnlock(block);
  // The count of 6 covers "ab", the escape byte and "[2J": 2 + 1 + 3.
  api.WriteTerm(h, "ab\033[2J", 6, 0);
  api.ProcessTermChar(h, 'x');
  api.ProcessTermKey(h, 0x25);
  check((LocalFlags(block) & LMEM_LOCKCOUNT) == 0,
        "the emulator block is unlocked after every export");

  // The buffer is two bytes longer than the record and filled with 0xAA, so a write past the sixth
  // byte changes the filler and is noticed.
  unsigned char bytes[8];
  std::memset(bytes, 0xAA, sizeof bytes);
  check_eq(api.GetTermConfig(h, reinterpret_cast<TermConfig*>(bytes)), std::int32_t{1},
           "GetTermConfig result");
  // These are three 16-bit options in little-endian order, 0, 0 and 1, followed by the two filler
  // bytes that must survive.
  const unsigned char expected[8] = {0, 0, 0, 0, 1, 0, 0xAA, 0xAA};
  check(std::memcmp(bytes, expected, sizeof bytes) == 0,
        "GetTermConfig writes exactly the 6 default bytes");
  check_eq(api.GetTermConfig(h, nullptr), std::int32_t{0}, "GetTermConfig with a null buffer");
  // The value 7 differs from the defaults 0 and 1, so copying even a default record into it would
  // show.
  TermConfig untouched{7, 7, 7};
  check_eq(api.GetTermConfig(nullptr, &untouched), std::int32_t{0},
           "GetTermConfig with a null handle");
  check_eq(int{untouched.fAutoNewLine}, 7, "GetTermConfig with a null handle copies nothing");
  check(api.OpenTerm(nullptr, nullptr, nullptr) == nullptr,
        "OpenTerm without a callback table fails");
  // This must be the last use of `h`, because the block behind it is gone afterwards.
  check(api.CloseTerm(h) == nullptr, "CloseTerm frees the block (null result)");
  Recorder::clear();
}

// ---- the version record -------------------------------------------------------

void check_version_record(const std::string& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (!check(size != 0, "the module has a version record")) return;
  // VerQueryValueA returns pointers into this buffer instead of copies, so it has to outlive every
  // value read below.
  std::vector<char> info(size);
  if (!check(GetFileVersionInfoA(path.c_str(), 0, size, info.data()) != FALSE,
             "GetFileVersionInfo"))
    return;

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (check(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length) &&
                fixed != nullptr,
            "the version record's fixed part")) {
    // The upper word of the field is the major number and the lower word the minor one, so 0.80 is
    // 0 * 65536 + 80 = 80.
    check_eq(fixed->dwFileVersionMS, DWORD{80}, "file version 0.80 (major, minor)");
    check_eq(fixed->dwProductVersionMS, DWORD{80}, "product version 0.80 (major, minor)");
    check_eq(fixed->dwFileType, DWORD{VFT_DLL}, "file type");
  }

  // The translation value is an array of such pairs. Only the first is used, and the length check
  // below makes sure that at least one is there.
  struct Translation {
    WORD language, codePage;
  }* translation = nullptr;
  if (!check(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                            reinterpret_cast<void**>(&translation), &length) &&
                 length >= sizeof(Translation),
             "the version record's translation"))
    return;
  // The name of a string table is the language and the code page as four hex digits each. Language
  // 0x0409 with code page 0x04E4 would give "\StringFileInfo\040904e4\".
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%04x%04x\\", translation->language,
                translation->codePage);
  const std::pair<const char*, const char*> strings[] = {
      {"FileDescription", "Pavlux for Windows ANSI (IBM-PC) Terminal Emulation Module"},
      {"FileVersion", "0.80"},
      {"ProductName", "Pavlux for Windows"},
      {"ProductVersion", "0.80"},
  };
  for (const auto& [key, value] : strings) {
    char* text = nullptr;
    const std::string query = std::string(prefix) + key;
    if (check(
            VerQueryValueA(info.data(), query.c_str(), reinterpret_cast<void**>(&text), &length) &&
                text != nullptr,
            std::string("version string ") + key))
      check_eq(std::string(text), std::string(value), std::string("version string ") + key);
  }
}

// ---- the dialog template ------------------------------------------------------

// Reads a template field that is either an ordinal (0xFFFF, value) or a
// NUL-terminated UTF-16 string; returns the string, or "#value" for an ordinal.
std::string read_sz_or_ord(const WORD*& p) {
  // `p` is a reference and is left just behind the field: two words on for an ordinal, or past the
  // terminator for a string. An absent menu or class is a single zero word and comes back as an
  // empty string.
  if (*p == 0xFFFF) {
    const WORD value = p[1];
    p += 2;
    return "#" + std::to_string(value);
  }
  // Only the low byte of each UTF-16 unit is kept, which is enough for the plain ASCII texts that
  // the template is compared with.
  std::string out;
  while (*p != 0) out += static_cast<char>(*p++ & 0xFF);
  ++p;
  return out;
}

// The button class may be given by its predefined ordinal or by its name.
std::string class_name(std::string c) {
  // "#128" is how read_sz_or_ord returns the predefined button class, 0x0080. Any other class
  // passes through unchanged and so shows up in the comparison.
  if (c == "#128" || lstrcmpiA(c.c_str(), "Button") == 0) return "Button";
  return c;
}

// Rounds an address up to the next multiple of 4: one ending in 2 gives 2 + 3 = 5, cut to 4, while
// one already on a multiple stays where it is.
const WORD* align_dword(const WORD* p) {
  return reinterpret_cast<const WORD*>((reinterpret_cast<std::uintptr_t>(p) + 3) &
                                       ~std::uintptr_t{3});
}

// Returns the whole template as text. A missing resource also comes back as text, so it fails the
// caller's comparison with a readable reason.
std::string describe_template(HMODULE module) {
  HRSRC found = FindResourceA(module, "TERMDLGBOX", MAKEINTRESOURCEA(5) /* dialog */);
  if (found == nullptr) return "(no dialog resource TERMDLGBOX)";
  HGLOBAL loaded = LoadResource(module, found);
  auto* t = static_cast<const DLGTEMPLATE*>(LockResource(loaded));
  if (t == nullptr) return "(dialog resource not loaded)";
  char line[256];
  std::string out;
  std::snprintf(line, sizeof line, "style %08lx at %d,%d size %dx%d items %d\n",
                static_cast<unsigned long>(t->style), t->x, t->y, t->cx, t->cy, t->cdit);
  out += line;
  // The variable fields follow the fixed header without a length or an offset, so they can be
  // found only by reading menu, class and caption in this order, each call moving `p` to the next.
  const WORD* p = reinterpret_cast<const WORD*>(t + 1);
  const std::string menu = read_sz_or_ord(p);
  const std::string windowClass = read_sz_or_ord(p);
  const std::string caption = read_sz_or_ord(p);
  out += "menu \"" + menu + "\" class \"" + windowClass + "\" caption \"" + caption + "\"\n";
  // The font size and name are present only with this style bit. Reading them without it would
  // consume the start of the first control.
  if (t->style & DS_SETFONT) {
    const WORD points = *p++;
    out += "font " + std::to_string(points) + " \"" + read_sz_or_ord(p) + "\"\n";
  }
  for (int i = 0; i < t->cdit; ++i) {
    // Each control starts on a 4-byte boundary, but the strings before it may end between two, so
    // the padding has to be skipped first.
    p = align_dword(p);
    auto* item = reinterpret_cast<const DLGITEMTEMPLATE*>(p);
    p = reinterpret_cast<const WORD*>(item + 1);
    const std::string itemClass = class_name(read_sz_or_ord(p));
    const std::string text = read_sz_or_ord(p);
    const WORD extra = *p++;
    p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + extra);
    std::snprintf(line, sizeof line, "id %d class %s text \"%s\" at %d,%d size %dx%d style %08lx\n",
                  item->id, itemClass.c_str(), text.c_str(), item->x, item->y, item->cx, item->cy,
                  static_cast<unsigned long>(item->style));
    out += line;
  }
  return out;
}

void check_dialog_template(HMODULE module) {
  char line[256];
  std::string expected;
  std::snprintf(
      line, sizeof line, "style %08lx at 36,36 size 150x74 items 5\n",
      static_cast<unsigned long>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
  expected += line;
  expected += "menu \"\" class \"\" caption \"ANSI (IBM-PC) Terminal Settings\"\n";
  expected += "font 8 \"Helv\"\n";
  // Each control carries these four styles, and the button kind is added to them. A check box, for
  // example, becomes 50030000 | 3 = 50030003.
  const unsigned long control = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP;
  const struct {
    int id;
    const char* text;
    int x, y, cx, cy;
    unsigned long kind;
  } items[] = {
      {100, "Auto &New Line", 8, 8, 94, 12, BS_AUTOCHECKBOX},
      {101, "&Local Echo", 8, 20, 94, 12, BS_AUTOCHECKBOX},
      {102, "Auto Line &Wrap", 8, 32, 94, 12, BS_AUTOCHECKBOX},
      {1, "&OK", 10, 52, 40, 14, BS_DEFPUSHBUTTON},
      {2, "Cancel", 60, 52, 40, 14, BS_PUSHBUTTON},
  };
  for (const auto& i : items) {
    std::snprintf(line, sizeof line,
                  "id %d class Button text \"%s\" at %d,%d size %dx%d style %08lx\n", i.id, i.text,
                  i.x, i.y, i.cx, i.cy, control | i.kind);
    expected += line;
  }
  check_eq(describe_template(module), expected, "the dialog template TERMDLGBOX");
}

// ---- the settings dialog --------------------------------------------------------

constexpr char kCaption[] = "ANSI (IBM-PC) Terminal Settings";

// One run of SetupTerm. The steps run on the host's own thread, from a thread
// timer that the dialog's modal loop dispatches, as a host's own timers and line
// input would be while the dialog is open.
struct DialogRun {
  std::function<void(HWND)> onOpen;  // the checks and the closing action
  // Set just before onOpen is called; from then on the ticks measure how long the dialog takes to
  // close.
  bool opened = false;
  // Once set, later ticks do nothing, so one stuck dialog is reported only once.
  bool forced = false;
  // Restarted from 0 when the dialog opens, so that appearing and closing each have the full
  // kMaxTicks.
  int ticks = 0;
};

// A timer procedure receives no pointer from its creator, so the run in progress is reached
// through this global. Only one run can be active at a time, and it is null outside run_dialog.
DialogRun* currentRun = nullptr;
constexpr int kMaxTicks = 300;  // about 3 seconds at 10 ms, to appear and to close

// A dialog that does not appear or does not close fails the case and is ended
// from outside, so that one fault does not hang the whole run.
void force_end(DialogRun& run, HWND dialog, const char* why) {
  run.forced = true;
  fail(why);
  if (dialog != nullptr) EndDialog(dialog, -2);
}

void CALLBACK dialog_tick(HWND, UINT, UINT_PTR, DWORD) {
  DialogRun* run = currentRun;
  if (run == nullptr || run->forced) return;
  ++run->ticks;
  // The window can be found before its controls exist: wait until it is shown
  // with its buttons.
  HWND dialog = FindWindowA("#32770", kCaption);
  if (!run->opened && dialog != nullptr && IsWindowVisible(dialog) &&
      GetDlgItem(dialog, IDOK) != nullptr) {
    // The flag is set before the call because onOpen sends messages to the dialog. A tick
    // dispatched in the meantime must not find it unset and start onOpen a second time.
    run->opened = true;
    run->ticks = 0;
    run->onOpen(dialog);
    return;
  }
  if (run->ticks >= kMaxTicks)
    force_end(
        *run, dialog,
        run->opened ? "the settings dialog stayed open" : "the settings dialog did not appear");
}

// Runs SetupTerm for `h` with `onOpen` driving the dialog; returns SetupTerm's
// result.
std::intptr_t run_dialog(const ModuleApi& api, HANDLE h, std::function<void(HWND)> onOpen) {
  DialogRun run{std::move(onOpen)};
  currentRun = &run;
  // With a null window the id passed in is ignored and a new one returned, which KillTimer needs.
  // The timer has to start before SetupTerm, since that call does not return while the dialog is
  // open.
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, dialog_tick);
  const std::intptr_t result = api.SetupTerm(h);
  KillTimer(nullptr, timer);
  currentRun = nullptr;
  // Without this check, a SetupTerm that returned at once would skip all the checks inside onOpen
  // without a word.
  check(run.opened, "the settings dialog was shown");
  return result;
}

unsigned box(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id); }

// One digit per box in the order 100, 101, 102: "101" means new line and wrap on, local echo off.
std::string boxes(HWND dialog) {
  return std::to_string(box(dialog, 100)) + std::to_string(box(dialog, 101)) +
         std::to_string(box(dialog, 102));
}

// A click of the user on a control of the dialog.
void click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// A key pressed in the dialog, delivered through the dialog's own message loop.
void press_key(HWND dialog, WPARAM virtualKey) {
  // GetFocus sees only the calling thread's windows, which works here because the tick runs on the
  // thread of the dialog. Without a focused control inside the dialog, the key goes to the dialog
  // itself.
  HWND target = GetFocus();
  if (target == nullptr || (target != dialog && !IsChild(dialog, target))) target = dialog;
  // The keys must be posted, not sent: the modal loop turns Enter and Esc into the OK and Cancel
  // commands only for messages it takes from the queue. The dialog therefore closes after onOpen
  // has returned.
  PostMessageA(target, WM_KEYDOWN, virtualKey, 0);
  PostMessageA(target, WM_KEYUP, virtualKey, 0);
}

std::string window_text(HWND w) {
  // The zeroed buffer gives an empty string when the window does not exist, so a missing control
  // fails the text comparison.
  char text[128] = {};
  GetWindowTextA(w, text, sizeof text);
  return text;
}

TermConfig config_of(const ModuleApi& api, HANDLE h) {
  // The filler 0xEE is no option value used by the cases, so a field that GetTermConfig leaves
  // unwritten is visible in the comparison.
  TermConfig c{0xEE, 0xEE, 0xEE};
  check_eq(api.GetTermConfig(h, &c), std::int32_t{1}, "GetTermConfig after the dialog");
  return c;
}

// Ties an open emulator to a scope, so it is closed on every way out. Copying is disabled because
// two objects would close the same handle. The ModuleApi is held by reference and must outlive the
// object.
struct Emulator {
  const ModuleApi& api;
  HANDLE h;
  Emulator(const ModuleApi& a, HWND owner, const TermConfig* config, int slot) : api(a) {
    const TermCallbacks table = Recorder::callbacks(slot);
    h = api.OpenTerm(owner, config, &table);
    check(h != nullptr, "OpenTerm for the dialog");
    // Drops the calls recorded during OpenTerm, so that a later trace starts with the output of
    // the case itself.
    Recorder::clear(slot);
  }
  ~Emulator() { api.CloseTerm(h); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;
};

// How a case closes the dialog after changing boxes.
enum class Close { OkButton, EnterKey, CancelButton, EscKey, CloseBox };

const char* close_name(Close how) {
  switch (how) {
    case Close::OkButton: return "OK";
    case Close::EnterKey: return "Enter";
    case Close::CancelButton: return "Cancel";
    case Close::EscKey: return "Esc";
    case Close::CloseBox: return "the close box";
  }
  return "?";
}

// The two buttons are clicked with a sent message, handled before this returns. The keys and the
// close box are posted and take effect once the dialog's loop runs again.
void close_dialog(HWND dialog, Close how) {
  switch (how) {
    case Close::OkButton: click(dialog, IDOK); break;
    case Close::CancelButton: click(dialog, IDCANCEL); break;
    case Close::EnterKey: press_key(dialog, VK_RETURN); break;
    case Close::EscKey: press_key(dialog, VK_ESCAPE); break;
    case Close::CloseBox: PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); break;
  }
}

struct DialogCase {
  const char* name;
  TermConfig start;
  std::vector<int> toggled;  // boxes clicked, in order
  Close close;
  TermConfig expected;  // the options after SetupTerm
  const char* shown;    // the boxes as the dialog opens, 100 101 102
};

void check_dialog_cases(const ModuleApi& api, HWND owner) {
  // The starting values 5, 0x100, 3 and 9 show that any non-zero option appears as a checked box.
  // 0x100 has a zero low byte, so the whole word must be tested. OK stores such values as 1, while
  // Cancel has to leave the original numbers alone.
  const DialogCase cases[] = {
      {"OkAfterToggling", {1, 0, 1}, {100, 101}, Close::OkButton, {0, 1, 1}, "101"},
      {"EnterIsOk", {0, 0, 1}, {102}, Close::EnterKey, {0, 0, 0}, "001"},
      {"OkWithoutChangesWritesZeroOrOne", {5, 0, 0x100}, {}, Close::OkButton, {1, 0, 1}, "101"},
      {"CancelKeepsOptions", {0, 1, 1}, {100, 101, 102}, Close::CancelButton, {0, 1, 1}, "011"},
      {"EscKeepsOptions", {1, 1, 0}, {100, 102}, Close::EscKey, {1, 1, 0}, "110"},
      {"CloseBoxKeepsOptions", {0, 0, 1}, {101}, Close::CloseBox, {0, 0, 1}, "001"},
      {"CancelKeepsValuesOtherThanOne", {3, 0, 9}, {100}, Close::CancelButton, {3, 0, 9}, "101"},
  };
  for (const DialogCase& c : cases) {
    const std::string name = std::string("dialog ") + c.name + ": ";
    // Each case opens its own emulator, so the options left by one case cannot affect the next.
    Emulator e(api, owner, &c.start, 0);
    // Capturing by reference is sound because the lambda runs only while run_dialog is waiting,
    // when all these locals still exist.
    const std::intptr_t result = run_dialog(api, e.h, [&](HWND dialog) {
      check_eq(window_text(dialog), std::string(kCaption), name + "caption");
      check(GetWindow(dialog, GW_OWNER) == owner,
            name + "owned by the host window named in OpenTerm");
      check(GetPropA(dialog, "hEmul") == e.h,
            name + "the property hEmul holds the emulator handle");
      check_eq(window_text(GetDlgItem(dialog, 100)), std::string("Auto &New Line"),
               name + "box 100");
      check_eq(window_text(GetDlgItem(dialog, 101)), std::string("&Local Echo"), name + "box 101");
      check_eq(window_text(GetDlgItem(dialog, 102)), std::string("Auto Line &Wrap"),
               name + "box 102");
      check_eq(boxes(dialog), std::string(c.shown), name + "the boxes show the options");
      // SetupTerm holds the emulator locked while its dialog is open.
      check(api.WriteTerm(e.h, "", 0, 0) != 0,
            name + "the unlock result is non-zero during the dialog");
      for (int id : c.toggled) click(dialog, id);
      // The expected state is worked out from the clicks: "101" with boxes 100 and 101 clicked
      // becomes "001" and then "011".
      std::string toggled = c.shown;
      for (int id : c.toggled) toggled[id - 100] = toggled[id - 100] == '1' ? '0' : '1';
      check_eq(boxes(dialog), toggled, name + "the clicks toggle the boxes");
      close_dialog(dialog, c.close);
    });
    // The result is 1 for every way of closing, so it does not tell OK from Cancel; only the
    // options read below do. The cast gives check_eq one type whatever the width of intptr_t.
    check_eq(static_cast<long long>(result), 1LL,
             name + "SetupTerm's result after " + close_name(c.close));
    const TermConfig after = config_of(api, e.h);
    check(same_config(after, c.expected),
          name + "options " + config_text(after) + ", expected " + config_text(c.expected));
    // An empty write serves as a probe: its result is that of the unlock, and 0 means that no
    // other lock remains.
    check_eq(api.WriteTerm(e.h, "", 0, 0), std::int32_t{0},
             name + "the emulator is unlocked after the dialog");
    // The next case looks for its dialog by the same caption, so a window left behind would be
    // mistaken for the new one.
    check(FindWindowA("#32770", kCaption) == nullptr, name + "the dialog is gone");
  }
}

// The options take effect with the next byte: Auto Line Wrap switched off in the
// dialog makes the character after column 79 overwrite column 79.
void check_dialog_takes_effect(const ModuleApi& api, HWND owner) {
  Emulator e(api, owner, nullptr, 0);
  run_dialog(api, e.h, [](HWND dialog) {
    // Starting from the defaults 0, 0, 1, these two clicks switch Auto New Line on and Auto Line
    // Wrap off.
    click(dialog, 100);
    click(dialog, 102);
    click(dialog, IDOK);
  });
  Recorder::clear();
  // The 80 characters fill columns 0 to 79, so "y" falls on column 79 again. With Auto New Line
  // on, the carriage return also moves down a line, which gives the final cursor 0,1.
  const std::string text = std::string(80, 'x') + "y\r";
  check_eq(api.WriteTerm(e.h, text.data(), static_cast<std::int32_t>(text.size()), 0),
           std::int32_t{0}, "WriteTerm after the dialog");
  check_eq(Recorder::trace(0),
           "Put 0,0 \"" + std::string(80, 'x') + "\" | Put 79,0 \"y\" | Update | Cursor 0,1",
           "the next bytes use the options set in the dialog");
}

// One dialog for one emulator changes only that emulator, while output for the
// other one goes on during the dialog.
void check_dialog_changes_only_its_emulator(const ModuleApi& api, HWND owner) {
  // The two emulators record into different slots, so the output of the first can be checked apart
  // from the second.
  Emulator a(api, owner, nullptr, 0);
  Emulator b(api, owner, nullptr, 1);
  const std::intptr_t result = run_dialog(api, b.h, [&](HWND dialog) {
    // The sequence is 7 bytes long, with the escape counted as one. The result is 0 because only
    // the other emulator is locked by the open dialog.
    check_eq(api.WriteTerm(a.h, "\033[5;5HQ", 7, 0), std::int32_t{0},
             "two emulators: output for the other emulator during the dialog");
    click(dialog, 101);
    click(dialog, IDOK);
  });
  check_eq(static_cast<long long>(result), 1LL, "two emulators: SetupTerm's result");
  // Positions in the sequence count from 1 and those in the trace from 0, so 5;5 becomes 4,4, and
  // the cursor ends one column further at 5,4.
  check_eq(Recorder::trace(0), std::string("Put 4,4 \"Q\" | Update | Cursor 5,4"),
           "two emulators: the other emulator's output was interpreted");
  const TermConfig ca = config_of(api, a.h), cb = config_of(api, b.h);
  check(same_config(ca, TermConfig{0, 0, 1}),
        "two emulators: the other emulator keeps " + config_text(ca));
  check(same_config(cb, TermConfig{0, 1, 1}),
        "two emulators: the dialog's emulator has " + config_text(cb));
  Recorder::clear();
}

HWND make_host_window() {
  // The predefined STATIC class saves registering a window class. The window is created without
  // WS_VISIBLE and is needed only as the owner of the dialogs.
  return CreateWindowExA(0, "STATIC", "terminal", WS_OVERLAPPEDWINDOW, 0, 0, 640, 400, nullptr,
                         nullptr, GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ansiterm-win-host MODULE\n");
    return 2;
  }
  const std::string path = argv[1];
  // Without buffering, the lines already printed are not lost if the module brings the process
  // down.
  std::setvbuf(stdout, nullptr, _IONBF, 0);

  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) {
    std::printf("FAIL: cannot load %s (error %lu)\n", path.c_str(), GetLastError());
    return 1;
  }
  ModuleApi api;
  std::string error;
  if (!load_module(path, api, error)) {
    std::printf("FAIL: %s\n", error.c_str());
    return 1;
  }

  check_binding(module);
  check_export_directory(module);
  run_case_table(api);
  check_lifecycle(api);
  check_version_record(path);
  check_dialog_template(module);

  HWND owner = make_host_window();
  check(owner != nullptr, "the host window");
  check_dialog_cases(api, owner);
  check_dialog_takes_effect(api, owner);
  check_dialog_changes_only_its_emulator(api, owner);
  // The window may go only now, after the emulators that were opened with it as owner have been
  // closed inside the checks.
  DestroyWindow(owner);

  std::printf("%d checks, %d failed\n", checks, failures);
  return failures;
}
