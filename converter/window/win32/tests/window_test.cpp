// The real window under a test driver, run as a console program:
//   polnex-window-test layout INSTALL_DIR
//   polnex-window-test drive INSTALL_DIR JOB_DIR
//   polnex-window-test desktop INSTALL_DIR JOB_DIR
//   polnex-window-test program INSTALL_DIR JOB_DIR POLNEX_EXE
// The window is the one polnex.exe shows, with its own window procedure and
// controls and the same message loop, on this program's main thread. A second
// thread plays the user: it finds each control by its control id, clicks, types,
// presses keys and answers the file dialog and the message boxes, as a user would.
//
// "layout" checks that every caption and text shows in full at the display's DPI,
// in the dialog font; "drive" converts the job in JOB_DIR (STEM.HVD, .CTX, .RTX)
// with Metric and the prefix P, copies the outputs to JOB_DIR\first\, edits a
// description on the "Edit Features" page, converts again, drives the "Job Check"
// page and its Export..., tries a missing raw file and closes the window. "desktop"
// works as a desktop user expects to on two jobs in JOB_DIR (SR12-A, SR12-B): Enter,
// a typed path, the recent jobs, the title, the page keys and F1, the captions,
// headings, columns and Replace dialog of "Edit Features", and the question about
// unsaved edits when leaving it. "program" starts polnex.exe itself with a job,
// --help, --version and wrong arguments, and reads what it shows. The run's clock is
// fixed at 2001-02-03 04:05:06, as polnex-convert --now gives it. Each failed check
// prints one line; the exit status is the number of failed checks; a dialog left open
// at the end is a failed check, and closed.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "polnex_version.h"
#include "window/help_text.h"
#include "window/win32/feature_page.h"
#include "window/win32/main_window.h"

namespace {

using polnex::shell::ControlId;
using polnex::shell::ControlKind;
using polnex::shell::ControlNumber;
using polnex::shell::MainWindow;

std::atomic<int> failures{0};

// A window of the window's thread that counts the markers posted to it: once a
// marker is counted, every message posted before it has been handled.
std::atomic<int> markers_seen{0};
constexpr UINT kMarker = WM_APP + 1;
// Holds down (or lets go of) Ctrl and Shift for the window's thread, as the keyboard
// would: the window asks the thread's key state whether they are down.
constexpr UINT kHoldKeys = WM_APP + 2;
constexpr WPARAM kCtrl = 1;
constexpr WPARAM kShift = 2;

LRESULT CALLBACK MarkerProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kMarker) {
    ++markers_seen;
    return 0;
  }
  if (message == kHoldKeys) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = keys[VK_LCONTROL] = (wparam & kCtrl) ? 0x80 : 0;
    keys[VK_SHIFT] = keys[VK_LSHIFT] = (wparam & kShift) ? 0x80 : 0;
    SetKeyboardState(keys);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

HWND MakeMarkerWindow() {
  WNDCLASSA marker{};
  marker.lpfnWndProc = MarkerProc;
  marker.hInstance = GetModuleHandleA(nullptr);
  marker.lpszClassName = "PolnexTestMarker";
  RegisterClassA(&marker);
  return CreateWindowExA(0, marker.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         marker.hInstance, nullptr);
}

void Fail(const std::string& what) {
  ++failures;
  std::printf("FAIL: %s\n", what.c_str());
  std::fflush(stdout);
}

bool Check(bool ok, const std::string& what) {
  if (!ok) Fail(what);
  return ok;
}

bool CheckEq(const std::string& got, const std::string& expected, const std::string& what) {
  return Check(got == expected,
               what + "\n  got:      \"" + got + "\"\n  expected: \"" + expected + "\"");
}

std::string WindowText(HWND hwnd) {
  char text[4096] = {};
  SendMessageA(hwnd, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
  return text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits up to ten seconds for `ready`.
bool WaitFor(const std::function<bool()>& ready) {
  for (int i = 0; i < 500; ++i) {
    if (ready()) return true;
    Sleep(20);
  }
  return ready();
}

// ---- the user's side ---------------------------------------------------------

class User {
 public:
  User(HWND window, HWND marker, DWORD ui_thread)
      : window_(window), marker_(marker), ui_thread_(ui_thread) {}

  // A control found as the dialog manager finds it: by its control id.
  HWND Control(ControlId id) const { return ById(window_, ControlNumber(id)); }
  struct IdSearch {
    int id;
    HWND found;
  };
  static BOOL CALLBACK FindById(HWND child, LPARAM data) {
    auto* s = reinterpret_cast<IdSearch*>(data);
    if (GetDlgCtrlID(child) != s->id) return TRUE;
    s->found = child;
    return FALSE;
  }
  HWND ById(HWND parent, int id) const {
    IdSearch search{id, nullptr};
    EnumChildWindows(parent, FindById, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  void Click(HWND button) const { PostMessageA(button, BM_CLICK, 0, 0); }
  void Click(ControlId id) const { Click(Control(id)); }
  // A mouse press and release at a point of a control's client area.
  void Press(HWND hwnd, POINT at, WPARAM keys = 0) const {
    PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(at.x, at.y));
    PostMessageA(hwnd, WM_LBUTTONUP, keys, MAKELPARAM(at.x, at.y));
  }
  // Keystrokes into the focused box: the whole text is replaced, one key at a time.
  void Type(HWND box, const std::string& text) const {
    SendMessageA(box, EM_SETSEL, 0, -1);
    PostMessageA(box, WM_KEYDOWN, VK_DELETE, 0);
    PostMessageA(box, WM_KEYUP, VK_DELETE, 0);
    for (char c : text) PostMessageA(box, WM_CHAR, static_cast<unsigned char>(c), 1);
  }
  void SetText(HWND box, const std::string& text) const {
    SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // A key pressed and let go, as the keyboard sends it (with Alt: as system keys). The
  // character it types (the WM_SYSCHAR an access key answers) the window's own message
  // loop makes of the press, as it does of a real key's.
  void Key(HWND to, WPARAM key, bool alt = false) const {
    if (alt) {
      PostMessageA(to, WM_SYSKEYDOWN, key, 0x20000000);
      PostMessageA(to, WM_SYSKEYUP, key, 0xE0000000);
    } else {
      PostMessageA(to, WM_KEYDOWN, key, 1);
      PostMessageA(to, WM_KEYUP, key, 0xC0000001);
    }
  }
  // A key pressed with Ctrl (and Shift) held, on the control with the focus.
  void CtrlKey(WPARAM key, bool shift = false) const {
    PostMessageA(marker_, kHoldKeys, kCtrl | (shift ? kShift : 0), 0);
    HWND to = Focus();
    Key(to ? to : window_, key);
    PostMessageA(marker_, kHoldKeys, 0, 0);
  }
  // The focus moved to a control as the dialog manager moves it.
  void FocusOn(HWND control) const {
    PostMessageA(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    Settle();
  }
  HWND Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(ui_thread_, &info);
    return info.hwndFocus;
  }
  // Waits until every message posted so far has been handled, and every message their
  // handling posted in turn (the character a key's press makes): a second marker, posted
  // once the first is counted, comes after those.
  void Settle() const {
    for (int round = 0; round < 2; ++round) {
      const int before = markers_seen.load();
      PostMessageA(marker_, kMarker, 0, 0);
      WaitFor([before] { return markers_seen.load() > before; });
    }
  }

  // The visible dialog window of the window's thread with this title.
  struct TitleSearch {
    std::string title;
    HWND found;
  };
  static BOOL CALLBACK FindByTitle(HWND hwnd, LPARAM data) {
    auto* s = reinterpret_cast<TitleSearch*>(data);
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof(name));
    if (std::string(name) != "#32770" || !IsWindowVisible(hwnd)) return TRUE;
    char text[256] = {};
    GetWindowTextA(hwnd, text, sizeof(text));
    if (s->title != text) return TRUE;
    s->found = hwnd;
    return FALSE;
  }
  HWND Dialog(const std::string& title) const {
    TitleSearch search{title, nullptr};
    EnumThreadWindows(ui_thread_, FindByTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  struct Message {
    bool shown = false;
    std::string text;
    bool has_icon = false;
    std::vector<std::string> buttons;
    bool convert_enabled = true;
    std::string phase_label;
    int progress = -1;
  };
  static BOOL CALLBACK NoteMessageControl(HWND child, LPARAM data) {
    auto* s = reinterpret_cast<Message*>(data);
    char name[64] = {};
    GetClassNameA(child, name, sizeof(name));
    const LONG_PTR style = GetWindowLongPtrA(child, GWL_STYLE);
    if (std::string(name) == "Button" && IsWindowVisible(child))
      s->buttons.push_back(WindowText(child));
    if (std::string(name) == "Static" && (style & SS_TYPEMASK) == SS_ICON &&
        IsWindowVisible(child)) {
      s->has_icon = SendMessageA(child, STM_GETICON, 0, 0) != 0;
    }
    return TRUE;
  }
  // Waits for the next message box, notes what it shows, presses OK.
  Message AnswerMessage() const {
    Message seen;
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = Dialog("POLNEX")) != nullptr; })) return seen;
    Sleep(50);
    seen.shown = true;
    seen.text = WindowText(ById(box, 0xFFFF));
    seen.convert_enabled = IsWindowEnabled(Control(ControlId::Convert)) != FALSE;
    seen.phase_label = WindowText(Control(ControlId::Plabel));
    seen.progress =
        static_cast<int>(SendMessageA(Control(ControlId::ProgressBar), PBM_GETPOS, 0, 0));
    EnumChildWindows(box, NoteMessageControl, reinterpret_cast<LPARAM>(&seen));
    PostMessageA(box, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    WaitFor([&] { return !IsWindow(box); });
    return seen;
  }

  // Waits for the question titled "POLNEX" (a task dialog, or the classic message box
  // where there is none), notes its texts and buttons and presses the button whose
  // caption, without its access key mark, is `press`.
  struct Question {
    bool shown = false;
    std::vector<std::string> texts;
    std::vector<std::string> buttons;
    bool Says(const std::string& text) const {
      return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
  };
  static BOOL CALLBACK NoteQuestionControl(HWND child, LPARAM data) {
    auto* q = reinterpret_cast<Question*>(data);
    char name[64] = {};
    GetClassNameA(child, name, sizeof(name));
    if (!IsWindowVisible(child)) return TRUE;
    std::string text = WindowText(child);
    if (std::string(name) == "Button") {
      text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
      q->buttons.push_back(text);
    } else if (!text.empty()) {
      q->texts.push_back(text);
    }
    return TRUE;
  }
  struct ButtonSearch {
    std::string caption;
    HWND found;
  };
  static BOOL CALLBACK FindButton(HWND child, LPARAM data) {
    auto* s = reinterpret_cast<ButtonSearch*>(data);
    char name[64] = {};
    GetClassNameA(child, name, sizeof(name));
    std::string text = WindowText(child);
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    if (std::string(name) != "Button" || text != s->caption) return TRUE;
    s->found = child;
    return FALSE;
  }
  Question AnswerQuestion(const std::string& press) const {
    Question seen;
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = Dialog("POLNEX")) != nullptr; })) return seen;
    Sleep(50);
    seen.shown = true;
    EnumChildWindows(box, NoteQuestionControl, reinterpret_cast<LPARAM>(&seen));
    ButtonSearch search{press, nullptr};
    EnumChildWindows(box, FindButton, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      PostMessageA(search.found, BM_CLICK, 0, 0);
    } else {
      PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    }
    WaitFor([&] { return !IsWindow(box); });
    return seen;
  }

  // Every dialog still open on the window's thread fails the test and is closed, so
  // that a question nobody answered ends the run instead of holding it.
  static BOOL CALLBACK CloseDialog(HWND hwnd, LPARAM) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof(name));
    if (std::string(name) != "#32770" || !IsWindowVisible(hwnd)) return TRUE;
    Question left;
    EnumChildWindows(hwnd, NoteQuestionControl, reinterpret_cast<LPARAM>(&left));
    std::string texts;
    for (const std::string& text : left.texts) texts += " \"" + text + "\"";
    Fail("a dialog was left open: \"" + WindowText(hwnd) + "\"" + texts);
    PostMessageA(hwnd, WM_COMMAND, IDCANCEL, 0);
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    return TRUE;
  }
  void CloseLeftDialogs() const {
    EnumThreadWindows(ui_thread_, CloseDialog, 0);
    if (IsWindow(window_)) Settle();
  }

  // Waits for the Open dialog, types `path` as the file name and presses Open.
  bool ChooseFile(const std::string& path) const {
    HWND dialog = nullptr;
    if (!WaitFor([&] { return (dialog = Dialog("Open")) != nullptr; })) return false;
    Sleep(100);
    HWND name = ById(dialog, 0x47c);        // the file name box (a combo box)
    if (!name) name = ById(dialog, 0x480);  // or an edit box
    if (!name) return false;
    SetText(name, path);
    PostMessageA(dialog, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    return WaitFor([&] { return !IsWindow(dialog); });
  }

  // Waits for the Open dialog and cancels it.
  bool CancelFileDialog() const {
    HWND dialog = nullptr;
    if (!WaitFor([&] { return (dialog = Dialog("Open")) != nullptr; })) return false;
    Sleep(100);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL,
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    return WaitFor([&] { return !IsWindow(dialog); });
  }

  bool Visible(ControlId id) const { return IsWindowVisible(Control(id)) != FALSE; }

  // The page that shows (1 to 4, 0 for none), and the tab the strip marks (1 to 4).
  int ShownPage() const {
    const ControlId frames[] = {ControlId::Frame2, ControlId::Frame3, ControlId::Frame4,
                                ControlId::Frame5};
    int shown = 0;
    for (int page = 1; page <= 4; ++page)
      if (Visible(frames[page - 1])) shown = shown == 0 ? page : -1;
    return shown;
  }
  int MarkedTab() const {
    return static_cast<int>(SendMessageA(Control(ControlId::TabStrip1), TCM_GETCURSEL, 0, 0)) + 1;
  }
  void PressTab(int page) const {
    HWND tabs = Control(ControlId::TabStrip1);
    RECT tab{};
    SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(page - 1),
                 reinterpret_cast<LPARAM>(&tab));
    POINT at{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2};
    // The strip asks where the pointer was (a press on the marked tab shows its page
    // again), so the pointer goes there too.
    POINT screen = at;
    ClientToScreen(tabs, &screen);
    SetCursorPos(screen.x, screen.y);
    Press(tabs, at);
  }
  HWND Window() const { return window_; }

  // A file dropped onto the window, as the shell hands it over.
  void Drop(const std::string& path) const {
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + path.size() + 2);
    auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = FALSE;
    std::copy(path.begin(), path.end(), reinterpret_cast<char*>(files + 1));
    GlobalUnlock(memory);
    PostMessageA(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  }

  RECT Rect(ControlId id) const {
    RECT r{};
    GetWindowRect(Control(id), &r);
    return r;
  }

 private:
  HWND window_;
  HWND marker_;
  DWORD ui_thread_;
};

// ---- every text in full --------------------------------------------------------

SIZE TextSize(HWND control, const std::string& text, bool prefix) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
  RECT box{0, 0, 0, 0};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box,
            DT_CALCRECT | DT_SINGLELINE | (prefix ? 0U : DT_NOPREFIX));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return {box.right - box.left, std::max<LONG>(box.bottom - box.top, metrics.tmHeight)};
}

SIZE ClientSize(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return {r.right, r.bottom};
}

void CheckTextsShowInFull(MainWindow& window) {
  const std::string dpi = " at " + std::to_string(window.Dpi()) + " DPI";
  for (const auto& control : polnex::shell::Form1Controls()) {
    HWND hwnd = window.Control(control.id);
    const std::string name = std::string(control.name) + dpi;
    const SIZE client = ClientSize(hwnd);
    switch (control.kind) {
      case ControlKind::Label: {
        const std::string text = control.id == ControlId::Plabel ? "Converting Point Observations"
                                                                 : std::string(control.text);
        const SIZE need = TextSize(hwnd, text, false);
        Check(client.cx > need.cx, name + ": the label is narrower than its text");
        Check(client.cy >= need.cy, name + ": the label is lower than its text");
        break;
      }
      case ControlKind::PushButton:
      case ControlKind::OptionButton:
      case ControlKind::CheckBox: {
        SIZE ideal{0, 0};
        SendMessageA(hwnd, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
        const SIZE text = TextSize(hwnd, WindowText(hwnd), true);
        Check(client.cx >= ideal.cx && client.cy >= ideal.cy,
              name + ": smaller than the control's own ideal size " + std::to_string(ideal.cx) +
                  "x" + std::to_string(ideal.cy) + ", got " + std::to_string(client.cx) + "x" +
                  std::to_string(client.cy));
        Check(client.cx > text.cx && client.cy >= text.cy, name + ": the caption does not fit");
        break;
      }
      case ControlKind::TextBox: {
        const LRESULT margins = SendMessageA(hwnd, EM_GETMARGINS, 0, 0);
        const SIZE text = TextSize(hwnd, WindowText(hwnd), false);
        Check(client.cx - LOWORD(margins) - HIWORD(margins) > text.cx,
              name + ": the text does not fit");
        Check(client.cy >= text.cy, name + ": the box is lower than its text");
        break;
      }
      case ControlKind::Frame:
        if (!control.text.empty()) {
          Check(client.cx > TextSize(hwnd, std::string(control.text), true).cx + 16,
                name + ": the frame's caption does not fit");
        }
        break;
      case ControlKind::TabStrip: {
        RECT frame_rect{}, tab_rect{};
        GetWindowRect(window.Control(ControlId::Frame4), &frame_rect);
        for (int i = 0; i < 3; ++i) {
          RECT item{};
          SendMessageA(hwnd, TCM_GETITEMRECT, static_cast<WPARAM>(i),
                       reinterpret_cast<LPARAM>(&item));
          std::string caption(polnex::shell::kTabCaptions[static_cast<std::size_t>(i)]);
          Check(item.right <= client.cx,
                name + ": tab " + std::to_string(i + 1) + " is cut off at the right");
          Check(item.right - item.left > TextSize(hwnd, caption, true).cx,
                name + ": tab " + std::to_string(i + 1) + " is narrower than its caption");
          GetWindowRect(hwnd, &tab_rect);
          Check(tab_rect.top + item.bottom <= frame_rect.top, name + ": a page covers the tabs");
        }
        break;
      }
      case ControlKind::ListBox: {
        if (control.id != ControlId::HelpText1) break;  // the findings list scrolls sideways
        long widest = 0;
        for (std::string_view line : polnex::shell::HelpLines()) {
          widest = std::max(widest, TextSize(hwnd, std::string(line), false).cx);
        }
        Check(widest < client.cx, name + ": a help line needs sideways scrolling");
        break;
      }
      default: break;
    }
  }
  for (HWND button : {window.Features().FindButton(), window.Features().FileOrderButton()}) {
    SIZE ideal{0, 0};
    SendMessageA(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
    const SIZE client = ClientSize(button);
    Check(client.cx >= ideal.cx && client.cy >= ideal.cy,
          WindowText(button) + dpi + ": caption cut off");
  }
  // The Convert caption is bold and larger than the dialog font.
  {
    HWND convert = window.Control(ControlId::Convert);
    HDC dc = GetDC(convert);
    TEXTMETRICA bold{}, plain{};
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(convert, WM_GETFONT, 0, 0)));
    GetTextMetricsA(dc, &bold);
    SelectObject(dc, reinterpret_cast<HFONT>(
                         SendMessageA(window.Control(ControlId::GetFile), WM_GETFONT, 0, 0)));
    GetTextMetricsA(dc, &plain);
    SelectObject(dc, old);
    ReleaseDC(convert, dc);
    Check(bold.tmWeight >= FW_BOLD && bold.tmHeight > plain.tmHeight,
          "the Convert caption is bold and larger" + dpi + ": weight " +
              std::to_string(bold.tmWeight));
  }

  // The arrangement of the twips, in proportion.
  const double scale = window.PixelsPerTwip();
  Check(scale >= window.Dpi() / 1440.0 - 1e-9,
        "the twips are worth less than the display's own" + dpi);
  const SIZE form = ClientSize(window.Handle());
  const auto& place = polnex::shell::Entry(ControlId::Form1).place;
  Check(
      std::abs(form.cx - place.width * scale) <= 1 && std::abs(form.cy - place.height * scale) <= 1,
      "the window's client area is not that of the twips" + dpi);
}

// ---- the driven run ------------------------------------------------------------

void DriveTheJobCheckPage(const User& user, const MainWindow& window, const std::string& job_dir);

void DriveTheWindow(const User& user, const MainWindow& driven, const std::string& install_dir,
                    const std::string& job_dir) {
  const std::string stem = job_dir + "\\SR12-A";

  // A fresh window: the first page, its defaults and the focus on Filename.
  Check(user.Visible(ControlId::Frame2) && !user.Visible(ControlId::Frame3) &&
            !user.Visible(ControlId::Frame4),
        "a fresh window shows the first page only");
  CheckEq(WindowText(user.Control(ControlId::Prefix1)), "S", "the prefix at start");
  CheckEq(WindowText(user.Control(ControlId::file1)), "C:\\jobs\\",
          "the file name box from the settings file");
  Check(user.Focus() == user.Control(ControlId::GetFile),
        "a fresh window has the focus on Filename");

  // Access keys: Alt+M selects Metric, Alt+E English, Alt+M again.
  for (auto [key, on] : {std::pair{'M', ControlId::EM2}, std::pair{'E', ControlId::EM1},
                         std::pair{'M', ControlId::EM2}}) {
    user.Key(user.Control(ControlId::file1), static_cast<WPARAM>(key), true);
    user.Settle();
    Check(SendMessageA(user.Control(on), BM_GETCHECK, 0, 0) == BST_CHECKED,
          std::string("Alt+") + key + " selects its option button");
  }
  // The Tab order is the table's, round and round: from wherever the focus is, Tab
  // goes on to the next control of the page that takes input.
  const std::vector<ControlId> cycle = {
      ControlId::GetFile, ControlId::file1,      ControlId::DownLoad, ControlId::EM2,
      ControlId::Prefix1, ControlId::Curvecode1, ControlId::Suffix1,  ControlId::CommentCode1,
      ControlId::Convert, ControlId::OptionOBS,  ControlId::TabStrip1};
  auto at = [&](HWND focus) {
    // The file box's text field is a window of its own inside the box.
    if (GetParent(focus) == user.Control(ControlId::file1)) focus = GetParent(focus);
    for (std::size_t i = 0; i < cycle.size(); ++i) {
      if (GetDlgCtrlID(focus) == ControlNumber(cycle[i])) return static_cast<int>(i);
    }
    return -1;
  };
  int place = at(user.Focus());
  Check(place >= 0, "the focus is on a control of the first page");
  for (std::size_t step = 0; step < cycle.size() + 1 && place >= 0; ++step) {
    user.Key(user.Focus(), VK_TAB);
    user.Settle();
    const int next = at(user.Focus());
    Check(next == (place + 1) % static_cast<int>(cycle.size()),
          "Tab from " +
              std::string(polnex::shell::Entry(cycle[static_cast<std::size_t>(place)]).name) +
              " goes to the next control of the table, not to id " +
              std::to_string(GetDlgCtrlID(user.Focus())));
    place = next;
  }

  // The options: Metric, prefix P, and the TRV file too.
  user.SetText(user.Control(ControlId::Prefix1), "P");
  user.Click(ControlId::OptionOBS);
  user.Settle();
  Check(SendMessageA(user.Control(ControlId::OptionOBS), BM_GETCHECK, 0, 0) == BST_UNCHECKED,
        "OBS Only cleared");

  // Tooltips on the controls that have one.
  HWND tips = FindWindowExA(nullptr, nullptr, TOOLTIPS_CLASSA, nullptr);
  while (tips &&
         GetWindow(tips, GW_OWNER) != GetAncestor(user.Control(ControlId::Convert), GA_ROOT)) {
    tips = FindWindowExA(nullptr, tips, TOOLTIPS_CLASSA, nullptr);
  }
  int with_tooltip = 0;
  for (const auto& control : polnex::shell::Form1Controls())
    with_tooltip += control.tooltip.empty() ? 0 : 1;
  Check(tips && SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0) == with_tooltip,
        "every tooltip of the table is there");
  if (tips) {
    char tip[256] = {};
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = GetAncestor(user.Control(ControlId::Convert), GA_ROOT);
    tool.uId = reinterpret_cast<UINT_PTR>(user.Control(ControlId::GetFile));
    tool.lpszText = tip;
    SendMessageA(tips, TTM_GETTEXTA, sizeof(tip), reinterpret_cast<LPARAM>(&tool));
    CheckEq(tip, "Press to Enter Filename", "the tooltip of Filename");
  }

  // A job file dropped onto the window is chosen; any other file is refused.
  user.Drop(stem + ".hvd");
  user.Settle();
  CheckEq(WindowText(user.Control(ControlId::file1)), stem + ".hvd",
          "a dropped job file in the file name box");
  CheckEq(WindowText(user.Control(ControlId::Suffix1)), "-A",
          "the run suffix of the dropped job file");
  user.Drop(job_dir + "\\notes.txt");
  const User::Message refused = user.AnswerMessage();
  Check(refused.shown && refused.text.find("notes.txt") != std::string::npos,
        "a dropped file that is no job is refused: " + refused.text);
  CheckEq(WindowText(user.Control(ControlId::file1)), stem + ".hvd",
          "a refused file leaves the job");

  // Filename: the job through the file dialog.
  user.Click(ControlId::GetFile);
  Check(user.ChooseFile(stem + ".hvd"), "the file dialog is answered");
  user.Settle();
  CheckEq(WindowText(user.Control(ControlId::file1)), stem + ".hvd",
          "the chosen path in the file name box");
  CheckEq(WindowText(user.Control(ControlId::Suffix1)), "-A",
          "the run suffix from the chosen name");

  // Download: the communications program's settings file is not there to copy, and
  // the message says which file.
  user.Click(ControlId::DownLoad);
  const User::Message no_comm = user.AnswerMessage();
  Check(no_comm.shown && no_comm.text.find("C:\\comm\\server.pvx") != std::string::npos,
        "Download names the missing settings file: " + no_comm.text);

  // Convert; the completion message is plain, with OK only, over disabled inputs.
  user.Click(ControlId::Convert);
  User::Message done = user.AnswerMessage();
  Check(done.shown, "a conversion ends with a message");
  Check(done.text.rfind("The File Conversion is Complete", 0) == 0,
        "the completion message: " + done.text);
  Check(!done.has_icon, "the message box has no icon");
  Check(done.buttons == std::vector<std::string>{"OK"}, "the message box has an OK button only");
  Check(!done.convert_enabled, "Convert is disabled while the run is on the screen");
  Check(done.phase_label == "Conversion Complete" && done.progress == 100,
        "the run showed its phases and progress: \"" + done.phase_label + "\", " +
            std::to_string(done.progress));
  user.Settle();
  Check(IsWindowEnabled(user.Control(ControlId::Convert)) != FALSE,
        "Convert enabled again after the run");
  CreateDirectoryA((job_dir + "\\first").c_str(), nullptr);
  for (const char* ext : {".obs", ".TRV", ".pf"}) {
    Check(CopyFileA((stem + ext).c_str(), (job_dir + "\\first\\SR12-A" + ext).c_str(), FALSE) !=
              FALSE,
          std::string("the conversion wrote ") + ext);
  }

  // Enter presses Convert, the first page's default button.
  user.Key(user.Control(ControlId::Prefix1), VK_RETURN);
  done = user.AnswerMessage();
  Check(done.shown && done.text.rfind("The File Conversion is Complete", 0) == 0, "Enter converts");

  // Edit Features: a press on the tab, a row, a new description, Done.
  HWND tabs = user.Control(ControlId::TabStrip1);
  RECT tab{};
  SendMessageA(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
  user.Press(tabs, {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  user.Settle();
  Check(user.Visible(ControlId::Frame3) && !user.Visible(ControlId::Frame2),
        "the tab shows the Edit Features page");
  HWND grid = user.Control(ControlId::PointGrid1);
  const int items = static_cast<int>(SendMessageA(grid, LVM_GETITEMCOUNT, 0, 0));
  Check(items > 2, "the grid shows the job's points");
  constexpr int kItem = 2;  // grid row 3: the second entry of the file
  RECT row{};
  row.left = LVIR_BOUNDS;
  SendMessageA(grid, LVM_GETITEMRECT, kItem, reinterpret_cast<LPARAM>(&row));
  user.Press(grid, {row.left + 8, (row.top + row.bottom) / 2});
  user.Settle();
  char point[64] = {};
  LVITEMA cell{};
  cell.iSubItem = 0;
  cell.pszText = point;
  cell.cchTextMax = sizeof(point);
  SendMessageA(grid, LVM_GETITEMTEXTA, kItem, reinterpret_cast<LPARAM>(&cell));
  CheckEq(WindowText(user.Control(ControlId::GridLabel1)), point,
          "the clicked row's point in the label");
  auto cell_text = [grid](int item, int column) {
    char text[128] = {};
    LVITEMA c{};
    c.iSubItem = column;
    c.pszText = text;
    c.cchTextMax = sizeof(text);
    SendMessageA(grid, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&c));
    return std::string(text);
  };
  // A click on the Point heading sorts by point number, the second click descending,
  // the third back to the file's order.
  HWND header = reinterpret_cast<HWND>(SendMessageA(grid, LVM_GETHEADER, 0, 0));
  RECT heading{};
  SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&heading));
  const std::string first_in_file = cell_text(1, 0);
  std::vector<std::string> firsts;
  for (int click = 0; click < 3; ++click) {
    user.Press(header, {(heading.left + heading.right) / 2, (heading.top + heading.bottom) / 2});
    user.Settle();
    firsts.push_back(cell_text(1, 0));
  }
  Check(std::stoi(firsts[0]) <= std::stoi(first_in_file) &&
            std::stoi(firsts[1]) > std::stoi(firsts[0]),
        "a click on the Point heading sorts up, the next down: " + firsts[0] + ", " + firsts[1]);
  CheckEq(firsts[2], first_in_file, "the third click shows the file's order again");

  // Find: the system's Find/Replace dialog finds a description and chooses its row.
  user.Click(user.Control(ControlId::FindFeatures));
  HWND find = nullptr;
  Check(WaitFor([&] { return (find = user.Dialog("Replace")) != nullptr; }),
        "Find... opens the Find/Replace dialog");
  if (find) {
    user.SetText(user.ById(find, 0x480), "sign");
    PostMessageA(find, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(find, IDOK)));
    user.Settle();
    CheckEq(WindowText(user.Control(ControlId::GridText1)), "SIGN",
            "Find Next shows the found row in the boxes");
    Check(WindowText(user.Control(ControlId::GridLabel1)).rfind("1008", 0) == 0,
          "the found row's point in the label");
    PostMessageA(find, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(find, IDCANCEL)));
    WaitFor([&] { return !IsWindow(find); });
  }

  // Shift and a press blanks the row under the mouse.
  constexpr int kBlanked = 5;
  SendMessageA(grid, LVM_ENSUREVISIBLE, kBlanked, FALSE);
  RECT blank_row{};
  blank_row.left = LVIR_BOUNDS;
  SendMessageA(grid, LVM_GETITEMRECT, kBlanked, reinterpret_cast<LPARAM>(&blank_row));
  const std::string blanked_point = cell_text(kBlanked, 0);
  user.Press(grid, {blank_row.left + 8, (blank_row.top + blank_row.bottom) / 2}, MK_SHIFT);
  user.Settle();
  Check(cell_text(kBlanked, 0) == " " && cell_text(kBlanked, 1) == " " &&
            cell_text(kBlanked, 2) == " ",
        "Shift and a press blanks the row of point " + blanked_point);

  // Back to the row chosen first (the list may have scrolled), then the boxes.
  SendMessageA(grid, LVM_ENSUREVISIBLE, kItem, FALSE);
  row.left = LVIR_BOUNDS;
  SendMessageA(grid, LVM_GETITEMRECT, kItem, reinterpret_cast<LPARAM>(&row));
  user.Press(grid, {row.left + 8, (row.top + row.bottom) / 2});
  user.Settle();
  CheckEq(WindowText(user.Control(ControlId::GridLabel1)), point, "the row chosen again");
  HWND description = user.Control(ControlId::GridText1);
  // Alt+S goes to the description box, Alt+T to the comment box.
  user.Key(grid, 'T', true);
  user.Settle();
  Check(user.Focus() == user.Control(ControlId::ComText1), "Alt+T gives the comment box the focus");
  user.Key(grid, 'S', true);
  user.Settle();
  Check(user.Focus() == description, "Alt+S gives the description box the focus");
  user.Type(description, "CHANGED DESC");
  user.Settle();
  char shown[64] = {};
  cell.iSubItem = 1;
  cell.pszText = shown;
  cell.cchTextMax = sizeof(shown);
  SendMessageA(grid, LVM_GETITEMTEXTA, kItem, reinterpret_cast<LPARAM>(&cell));
  CheckEq(shown, "CHANGED DESC", "the typed description in the grid");
  user.Click(ControlId::Command1);
  user.Settle();
  Check(user.Visible(ControlId::Frame2) && !user.Visible(ControlId::Frame3),
        "Done shows the first page");
  Check(ReadFile(stem + ".pf").find(std::string(point) + ",CHANGED DESC,") != std::string::npos,
        "Done wrote the change into the point-feature file");

  user.Click(ControlId::Convert);
  done = user.AnswerMessage();
  Check(done.shown && done.text.rfind("The File Conversion is Complete", 0) == 0,
        "the second conversion");
  Check(ReadFile(stem + ".obs").find("CHANGED DESC") != std::string::npos,
        "the change is in the .obs");
  user.Settle();
  DriveTheJobCheckPage(user, driven, job_dir);

  // A missing raw file: the error message, and the window goes on.
  user.Click(ControlId::GetFile);
  Check(user.ChooseFile(job_dir + "\\missing.hvd"), "the file dialog takes a new name");
  user.Settle();
  user.Click(ControlId::Convert);
  const User::Message error = user.AnswerMessage();
  Check(error.shown && error.text.find("missing") != std::string::npos,
        "a missing raw file is reported with its path: " + error.text);
  Check(error.text.find("The File Conversion is Complete") == std::string::npos,
        "no completion for a failed run");
  user.Settle();
  Check(IsWindowEnabled(user.Control(ControlId::Convert)) != FALSE &&
            IsWindowEnabled(user.Control(ControlId::GetFile)),
        "the window stays usable after the error");
  SendMessageA(tabs, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&tab));
  user.Press(tabs, {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  user.Settle();
  Check(user.Visible(ControlId::Frame4), "the Help tab shows its page after the error");
  Check(SendMessageA(user.Control(ControlId::HelpText1), LB_GETCOUNT, 0, 0) ==
            static_cast<LRESULT>(polnex::shell::kHelpLineCount),
        "the help list holds one item per help line");

  // A larger window: the grid and the help list take the room, Done follows the
  // grid's bottom and stays centred.
  const RECT grid_before = user.Rect(ControlId::PointGrid1),
             done_before = user.Rect(ControlId::Command1);
  const RECT help_before = user.Rect(ControlId::HelpText1),
             convert_before = user.Rect(ControlId::Convert);
  RECT outer{};
  GetWindowRect(GetAncestor(user.Control(ControlId::Convert), GA_ROOT), &outer);
  SetWindowPos(GetAncestor(user.Control(ControlId::Convert), GA_ROOT), nullptr, 0, 0,
               outer.right - outer.left + 200, outer.bottom - outer.top + 100,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  user.Settle();
  const RECT grid_after = user.Rect(ControlId::PointGrid1),
             done_after = user.Rect(ControlId::Command1);
  const RECT help_after = user.Rect(ControlId::HelpText1);
  Check(grid_after.right - grid_after.left == grid_before.right - grid_before.left + 200 &&
            grid_after.bottom - grid_after.top == grid_before.bottom - grid_before.top + 100,
        "the grid takes the room of a larger window");
  Check(done_after.top == done_before.top + 100 && done_after.left == done_before.left + 100,
        "Done follows the grid's bottom and stays centred under it");
  Check(help_after.right - help_after.left == help_before.right - help_before.left + 200,
        "the help list takes the room of a larger window");
  const RECT convert_after = user.Rect(ControlId::Convert);
  Check(convert_after.right - convert_after.left == convert_before.right - convert_before.left &&
            convert_after.top == convert_before.top,
        "Convert keeps its place and size");

  // Back to the real job, and close.
  SendMessageA(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
  user.Press(tabs, {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  user.Click(ControlId::GetFile);
  Check(user.ChooseFile(stem + ".hvd"), "the job chosen again");
  user.Settle();

  // Closing during a conversion: the run goes on to its end and reports, then the
  // window closes (a close request gets through while the run paints its progress).
  const HWND window = GetAncestor(user.Control(ControlId::Convert), GA_ROOT);
  user.Click(ControlId::Convert);
  PostMessageA(window, WM_CLOSE, 0, 0);
  done = user.AnswerMessage();
  Check(done.shown && done.text.rfind("The File Conversion is Complete", 0) == 0,
        "a close during a conversion lets the run end: " + done.text);
  Check(WaitFor([window] { return !IsWindow(window); }),
        "the window closes once the run has ended");
  (void)install_dir;
}

// ---- the "Job Check" page --------------------------------------------------------

// Where the page's view puts a point, in the drawing area's client coordinates. Read
// after Settle(): the window's thread is then waiting for its next message.
POINT PointOnSketch(const MainWindow& window, std::int64_t number) {
  const polnex::shell::JobCheckPage& page = window.Form().CheckPage();
  const auto mark = page.Model().MarkOf(number);
  if (!mark) return {-1000, -1000};
  const polnex::ScreenPoint at =
      page.View().ToScreen(page.Model().marks[*mark].x, page.Model().marks[*mark].y);
  return {static_cast<LONG>(std::lround(at.x)), static_cast<LONG>(std::lround(at.y))};
}

bool EveryPointShows(const MainWindow& window, HWND sketch) {
  RECT client{};
  GetClientRect(sketch, &client);
  for (const auto& mark : window.Form().CheckPage().Model().marks) {
    const POINT at = PointOnSketch(window, mark.number);
    if (at.x < 0 || at.y < 0 || at.x > client.right || at.y > client.bottom) return false;
  }
  return true;
}

// The page of the job just converted: its findings, the wheel, a drag, the keys, Fit,
// a finding chosen in the list, and a double-click to edit a point whose Done comes
// back with the changed chain.
// Export... on the Job Check page: the Save dialog opens on the job's folder with its
// name, "DXF R12, bare point numbers" is chosen in the type list and a name typed
// without an extension into JOB_DIR\export\. The job's files as they were then go
// to JOB_DIR\export\job\, for the build to compare the drawing with polnex-convert's.
void DriveTheExport(const User& user, const std::string& job_dir) {
  const std::string folder = job_dir + "\\export";
  CreateDirectoryA(folder.c_str(), nullptr);
  CreateDirectoryA((folder + "\\job").c_str(), nullptr);
  user.Click(ControlId::Export);
  HWND dialog = nullptr;
  if (!Check(WaitFor([&] { return (dialog = user.Dialog("Export")) != nullptr; }),
             "Export... opens the Save dialog titled Export"))
    return;
  Sleep(100);
  HWND name = user.ById(dialog, 0x47c);        // the file name box (a combo box)
  if (!name) name = user.ById(dialog, 0x480);  // or an edit box
  HWND types = user.ById(dialog, 0x470);       // the type list
  CheckEq(WindowText(name), "SR12-A.xml", "the Save dialog proposes the job's name");
  const LRESULT entry = SendMessageA(types, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>("DXF R12, bare point numbers"));
  Check(entry != CB_ERR, "the type list offers DXF R12 with bare point numbers");
  SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELENDOK),
               reinterpret_cast<LPARAM>(types));
  user.SetText(name, folder + "\\SR12-A");
  PostMessageA(dialog, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  // A dialog still up (a question the test does not expect) is cancelled, not left.
  if (!WaitFor([&] { return !IsWindow(dialog); })) {
    Fail("the Save dialog stays open");
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }
  const User::Message done = user.AnswerMessage();
  CheckEq(done.text, "The DXF drawing is written:\n" + folder + "\\SR12-A.dxf",
          "Export... says what it wrote");
  const std::string stem = job_dir + "\\SR12-A";
  for (const char* ext : {".HVD", ".CTX", ".RTX", ".pf"}) {
    Check(CopyFileA((stem + ext).c_str(), (folder + "\\job\\SR12-A" + ext).c_str(), FALSE) != 0,
          std::string("the exported job's ") + ext + " copied");
  }
}

void DriveTheJobCheckPage(const User& user, const MainWindow& window, const std::string& job_dir) {
  HWND tabs = user.Control(ControlId::TabStrip1);
  RECT tab{};
  SendMessageA(tabs, TCM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&tab));
  user.Press(tabs, {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  user.Settle();
  Check(user.Visible(ControlId::Frame5) && !user.Visible(ControlId::Frame2),
        "the tab shows the Job Check page");
  const polnex::shell::JobCheckPage& page = window.Form().CheckPage();
  HWND list = user.Control(ControlId::Findings1);
  HWND sketch = user.Control(ControlId::Sketch1);
  Check(page.Built() && SendMessageA(list, LB_GETCOUNT, 0, 0) ==
                            static_cast<LRESULT>(page.FindingLines().size()),
        "the findings list holds one line per finding");
  Check(EveryPointShows(window, sketch), "the sketch shows every point at first");

  // The wheel zooms about the pointer (its place comes in screen coordinates).
  const double scale = page.View().Scale();
  const POINT tree = PointOnSketch(window, 1005);
  POINT screen = tree;
  ClientToScreen(sketch, &screen);
  PostMessageA(sketch, WM_MOUSEWHEEL, MAKEWPARAM(0, 2 * WHEEL_DELTA),
               MAKELPARAM(screen.x, screen.y));
  user.Settle();
  const POINT zoomed = PointOnSketch(window, 1005);
  Check(page.View().Scale() > scale * 1.5 && std::abs(zoomed.x - tree.x) <= 1 &&
            std::abs(zoomed.y - tree.y) <= 1,
        "the wheel zooms about the pointer");
  // A drag pans the drawing with the mouse.
  PostMessageA(sketch, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
  PostMessageA(sketch, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(130, 120));
  PostMessageA(sketch, WM_LBUTTONUP, 0, MAKELPARAM(150, 140));
  user.Settle();
  const POINT dragged = PointOnSketch(window, 1005);
  Check(std::abs(dragged.x - (zoomed.x + 50)) <= 1 && std::abs(dragged.y - (zoomed.y + 40)) <= 1,
        "a drag pans the drawing");
  user.Key(sketch, VK_OEM_MINUS);
  user.Key(sketch, VK_LEFT);
  user.Settle();
  Check(page.View().Scale() < scale * 1.5, "- zooms out");
  user.Click(ControlId::FitSketch);
  user.Settle();
  Check(page.View().Scale() == scale && EveryPointShows(window, sketch), "Fit shows every point");

  // A finding chosen in the list: its points in the middle of the drawing.
  int row = -1;
  for (std::size_t i = 0; i < page.Model().findings.size(); ++i)
    if (!page.Model().findings[i].marks.empty()) row = static_cast<int>(i);
  if (Check(row >= 0, "a finding names points of the job")) {
    RECT item{};
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    user.Press(list, {item.left + 4, (item.top + item.bottom) / 2});
    user.Settle();
    polnex::Bounds points;
    for (std::size_t mark : page.Model().findings[static_cast<std::size_t>(row)].marks)
      points.Add(page.Model().marks[mark].x, page.Model().marks[mark].y);
    const polnex::ScreenPoint middle =
        page.View().ToScreen((points.min_x + points.max_x) / 2, (points.min_y + points.max_y) / 2);
    RECT client{};
    GetClientRect(sketch, &client);
    Check(page.SelectedFinding() == row && std::abs(middle.x - client.right / 2.0) < 1 &&
              std::abs(middle.y - client.bottom / 2.0) < 1,
          "a chosen finding's points are centred");
  }

  // A click tells of a point; a double-click edits it, and Done comes back here.
  user.Click(ControlId::FitSketch);
  user.Settle();
  user.Press(sketch, PointOnSketch(window, 1005));
  user.Settle();
  Check(
      WindowText(user.Control(ControlId::PointInfo1)).rfind("Point 1005  TREE  (OAK)   N ", 0) == 0,
      "a clicked point is described: " + WindowText(user.Control(ControlId::PointInfo1)));
  auto ep_dashed = [&page] {
    for (const auto& chain : page.Model().chains)
      if (chain.name.rfind("EP", 0) == 0) return chain.dashed;
    return false;
  };
  Check(!ep_dashed(), "the EP chain has its end marker");
  const POINT end = PointOnSketch(window, 1014);
  PostMessageA(sketch, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(end.x, end.y));
  user.Settle();
  Check(user.Visible(ControlId::Frame3), "a double-click opens Edit Features");
  HWND description = user.Control(ControlId::GridText1);
  CheckEq(WindowText(description), "-EP", "the double-clicked point's description");
  ::SetFocus(description);
  user.Type(description, "EP");
  user.Settle();
  user.Click(ControlId::Command1);
  user.Settle();
  Check(user.Visible(ControlId::Frame5), "Done goes back to the Job Check page");
  Check(ep_dashed(), "after Done the chain without its end marker is dashed");

  DriveTheExport(user, job_dir);

  SendMessageA(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
  user.Press(tabs, {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  user.Settle();
}

// ---- what a desktop program is expected to do ----------------------------------

// The cells of a row of the feature grid.
std::string CellText(HWND grid, int item, int column) {
  char text[128] = {};
  LVITEMA cell{};
  cell.iSubItem = column;
  cell.pszText = text;
  cell.cchTextMax = sizeof(text);
  SendMessageA(grid, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell));
  return text;
}

// A row of the grid chosen with the mouse.
void PressRow(const User& user, HWND grid, int item) {
  SendMessageA(grid, LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE);
  RECT row{};
  row.left = LVIR_BOUNDS;
  SendMessageA(grid, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row));
  user.Press(grid, {row.left + 8, (row.top + row.bottom) / 2});
  user.Settle();
}

// The row's place on the screen.
RECT RowOnScreen(HWND grid, int item) {
  RECT row{};
  row.left = LVIR_BOUNDS;
  SendMessageA(grid, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row));
  MapWindowPoints(grid, nullptr, reinterpret_cast<POINT*>(&row), 2);
  return row;
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Enter, the typed path, the recent jobs, the title, the page keys, F1, the captions,
// headings and columns of "Edit Features", its Replace dialog, and the question
// about unsaved edits on every way off the page, on two copies of the example job
// (SR12-A and SR12-B in JOB_DIR).
void DriveTheDesktopHabits(const User& user, const MainWindow& driven, const std::string& job_dir) {
  const std::string title(polnex::shell::Entry(ControlId::Form1).text);
  const std::string job_a = job_dir + "\\SR12-A.hvd", job_b = job_dir + "\\SR12-B.hvd";
  HWND file_box = user.Control(ControlId::file1);
  HWND file_edit = GetWindow(file_box, GW_CHILD);
  auto recent = [&] {
    std::vector<std::string> entries;
    const auto count = SendMessageA(file_box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      std::vector<char> text(
          static_cast<std::size_t>(SendMessageA(file_box, CB_GETLBTEXTLEN, i, 0)) + 1, '\0');
      SendMessageA(file_box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
      entries.emplace_back(text.data());
    }
    return entries;
  };

  // No job yet: the title is the program's own.
  CheckEq(WindowText(user.Window()), title, "the title before a job is chosen");

  // Enter presses the button the focus is on: Filename (the focus at start) opens the
  // file dialog, Download asks for a job to download; in a box, Convert.
  Check(user.Focus() == user.Control(ControlId::GetFile), "the focus is on Filename at start");
  user.Key(user.Focus(), VK_RETURN);
  Check(user.CancelFileDialog(), "Enter on Filename opens the file dialog");
  user.Settle();
  user.FocusOn(user.Control(ControlId::DownLoad));
  user.Key(user.Focus(), VK_RETURN);
  User::Message seen = user.AnswerMessage();
  CheckEq(seen.text, "Must Select a file before you can download!",
          "Enter on Download presses Download");
  user.FocusOn(user.Control(ControlId::Prefix1));
  user.Key(user.Focus(), VK_RETURN);
  seen = user.AnswerMessage();
  CheckEq(seen.text, "Must Select a file before you can convert!",
          "Enter in a box presses Convert, the page's own button");

  // A path typed into the file box and Enter: that job is chosen, as in the dialog.
  user.FocusOn(file_box);
  user.Type(file_edit, job_a);
  user.Key(file_edit, VK_RETURN);
  user.Settle();
  CheckEq(driven.Form().State().ChosenPath, job_a, "Enter takes the typed path as the job");
  CheckEq(WindowText(user.Control(ControlId::Suffix1)), "-A", "the typed job's run suffix");
  CheckEq(WindowText(user.Window()), "SR12-A.hvd - " + title, "the title names the typed job");
  Check(recent() == std::vector<std::string>{job_a}, "the typed job is in the file box's list");

  // Another path typed, then Convert: that job is converted.
  user.Type(file_edit, job_b);
  user.Settle();
  user.Click(ControlId::Convert);
  seen = user.AnswerMessage();
  Check(seen.text.rfind("The File Conversion is Complete", 0) == 0 &&
            seen.text.find("SR12-B.obs") != std::string::npos,
        "Convert converts the typed job: " + seen.text);
  user.Settle();
  CheckEq(WindowText(user.Window()), "SR12-B.hvd - " + title, "the title names the converted job");
  Check(recent() == std::vector<std::string>{job_b, job_a}, "the list holds the latest job first");

  // The earlier job picked from the list.
  SendMessageA(file_box, CB_SETCURSEL, 1, 0);
  PostMessageA(GetParent(file_box), WM_COMMAND,
               MAKEWPARAM(ControlNumber(ControlId::file1), CBN_SELENDOK),
               reinterpret_cast<LPARAM>(file_box));
  user.Settle();
  CheckEq(driven.Form().State().ChosenPath, job_a, "a job picked from the list is chosen");
  CheckEq(WindowText(user.Window()), "SR12-A.hvd - " + title, "the title names the picked job");
  user.FocusOn(user.Control(ControlId::Prefix1));
  user.Key(user.Focus(), VK_RETURN);
  seen = user.AnswerMessage();
  Check(seen.text.find("SR12-A.obs") != std::string::npos, "Enter converts the picked job");
  user.Settle();

  // The page keys, round the four tabs, and F1. Each row: the keys, the page then.
  struct PageKey {
    const char* name;
    WPARAM key;
    bool ctrl, shift;
    int page;
  };
  const PageKey keys[] = {
      {"F1", VK_F1, false, false, 3},
      {"Ctrl+Tab", VK_TAB, true, false, 4},
      {"Ctrl+Tab", VK_TAB, true, false, 1},
      {"Ctrl+PageUp", VK_PRIOR, true, false, 4},
      {"Ctrl+PageUp", VK_PRIOR, true, false, 3},
      {"Ctrl+Shift+Tab", VK_TAB, true, true, 2},
      {"Ctrl+PageDown", VK_NEXT, true, false, 3},
      {"F1 on Help", VK_F1, false, false, 3},
      {"Ctrl+PageDown", VK_NEXT, true, false, 4},
      {"Ctrl+PageDown", VK_NEXT, true, false, 1},
      {"Ctrl+Tab", VK_TAB, true, false, 2},
  };
  for (const PageKey& k : keys) {
    const int before = user.ShownPage();
    if (k.ctrl) {
      user.CtrlKey(k.key, k.shift);
    } else {
      HWND to = user.Focus();
      user.Key(to ? to : user.Window(), k.key);
    }
    user.Settle();
    Check(user.ShownPage() == k.page && user.MarkedTab() == k.page,
          std::string(k.name) + " from page " + std::to_string(before) + " shows page " +
              std::to_string(k.page) + ", not " + std::to_string(user.ShownPage()) + " (tab " +
              std::to_string(user.MarkedTab()) + " marked)");
  }
  user.CloseLeftDialogs();

  // "Edit Features" of SR12-A: each box's caption over it, with its access key.
  HWND grid = user.Control(ControlId::PointGrid1);
  for (auto [caption, box, text] :
       {std::tuple{ControlId::GridTextLabel1, ControlId::GridText1, "De&scription"},
        std::tuple{ControlId::ComTextLabel1, ControlId::ComText1, "Commen&t"}}) {
    const RECT over = user.Rect(caption), under = user.Rect(box);
    Check(WindowText(user.Control(caption)) == text && user.Visible(caption) &&
              over.bottom <= under.top && over.left == under.left,
          std::string(text) + " over its box");
  }
  // A heading with the sort mark beside it is not cut, and the columns reach the
  // grid's right edge, however wide it is.
  HWND header = reinterpret_cast<HWND>(SendMessageA(grid, LVM_GETHEADER, 0, 0));
  auto column_widths = [grid] {
    std::vector<int> widths;
    for (int column = 0; column < 3; ++column)
      widths.push_back(static_cast<int>(SendMessageA(grid, LVM_GETCOLUMNWIDTH, column, 0)));
    return widths;
  };
  auto reach_edge = [&](const std::string& when) {
    const std::vector<int> widths = column_widths();
    RECT client{};
    GetClientRect(grid, &client);
    const int sum = widths[0] + widths[1] + widths[2];
    Check(sum >= client.right - 1, "the columns reach the grid's right edge " + when + ": " +
                                       std::to_string(sum) + " of " + std::to_string(client.right));
  };
  reach_edge("at first");
  RECT heading{};
  SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&heading));
  user.Press(header, {(heading.left + heading.right) / 2, (heading.top + heading.bottom) / 2});
  user.Settle();
  {
    HDC dc = GetDC(header);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(header, WM_GETFONT, 0, 0)));
    const int margin = static_cast<int>(SendMessageA(header, HDM_GETBITMAPMARGIN, 0, 0));
    const auto headings = polnex::FeatureEditor::Headings();
    for (int column = 0; column < 3; ++column) {
      const std::string& text = headings[static_cast<std::size_t>(column)];
      SIZE size{};
      GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
      SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(column),
                   reinterpret_cast<LPARAM>(&heading));
      // The text, a margin on each side, and the mark as wide as half the heading's height.
      const LONG needed = size.cx + 3 * margin + (heading.bottom - heading.top) / 2;
      Check(heading.right - heading.left >= needed,
            "the heading \"" + text + "\" with the sort mark is not cut: " +
                std::to_string(heading.right - heading.left) + " of " + std::to_string(needed));
    }
    SelectObject(dc, old);
    ReleaseDC(header, dc);
  }
  user.Click(user.Control(ControlId::FileOrder));
  user.Settle();
  // A larger window gives the columns the room.
  const std::vector<int> narrow = column_widths();
  RECT outer{};
  GetWindowRect(user.Window(), &outer);
  SetWindowPos(user.Window(), nullptr, 0, 0, outer.right - outer.left + 240,
               outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  user.Settle();
  const std::vector<int> wide = column_widths();
  reach_edge("in a larger window");
  Check(wide[0] >= narrow[0] && wide[1] >= narrow[1] && wide[2] >= narrow[2] &&
            wide[0] + wide[1] + wide[2] > narrow[0] + narrow[1] + narrow[2],
        "the columns widen with the window");
  SetWindowPos(user.Window(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  user.Settle();

  // The Replace dialog moves off the row it finds, and the row is chosen.
  user.Click(user.Control(ControlId::FindFeatures));
  HWND find = nullptr;
  Check(WaitFor([&] { return (find = user.Dialog("Replace")) != nullptr; }),
        "Find... opens the Replace dialog");
  if (find) {
    user.SetText(user.ById(find, 0x480), "sign");
    PostMessageA(find, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(find, IDOK)));
    user.Settle();
    const int found = static_cast<int>(
        SendMessageA(grid, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    Check(found > 0 && CellText(grid, found, 1) == "SIGN", "Find Next chooses the row it found");
    // From the first row again, with the dialog laid over the row to be found.
    PressRow(user, grid, 1);
    const RECT row = RowOnScreen(grid, found);
    SetWindowPos(find, nullptr, row.left, row.top - 10, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    user.Settle();
    PostMessageA(find, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(find, IDOK)));
    user.Settle();
    RECT dialog{};
    GetWindowRect(find, &dialog);
    Check(!Overlap(dialog, RowOnScreen(grid, found)),
          "the Replace dialog leaves the found row free");
    Check((SendMessageA(grid, LVM_GETITEMSTATE, static_cast<WPARAM>(found), LVIS_SELECTED) &
           LVIS_SELECTED) != 0,
          "the found row is the chosen one");
    PostMessageA(find, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(find, IDCANCEL)));
    WaitFor([&] { return !IsWindow(find); });
  }

  // Unsaved edits: every way off the page asks, with Save, Don't Save and Cancel.
  const std::string pf_a = job_dir + "\\SR12-A.pf", pf_b = job_dir + "\\SR12-B.pf";
  constexpr int kItem = 2;
  HWND description = user.Control(ControlId::GridText1);
  auto edit = [&](const std::string& text) {
    PressRow(user, grid, kItem);
    user.FocusOn(description);
    user.Type(description, text);
    user.Settle();
  };
  auto asked = [](User::Question q, const std::string& file) {
    std::sort(q.buttons.begin(), q.buttons.end());
    return q.shown && q.Says("Save the changes to " + file + "?") &&
           q.buttons == std::vector<std::string>{"Cancel", "Don't Save", "Save"};
  };
  const std::string saved_a = ReadFile(pf_a);
  edit("CHANGED A");
  // A page change: Cancel stays with the edits, Don't Save drops them.
  user.CtrlKey(VK_TAB);
  User::Question q = user.AnswerQuestion("Cancel");
  Check(asked(q, "SR12-A.pf"), "Ctrl+Tab with unsaved edits asks to save them");
  user.Settle();
  Check(user.ShownPage() == 2 && user.MarkedTab() == 2 && CellText(grid, kItem, 1) == "CHANGED A",
        "Cancel stays on the page with the edits");
  user.PressTab(3);
  q = user.AnswerQuestion("Don't Save");
  Check(asked(q, "SR12-A.pf"), "a press on another tab asks to save the edits");
  user.Settle();
  Check(user.ShownPage() == 3, "Don't Save goes to the page");
  Check(ReadFile(pf_a) == saved_a, "Don't Save leaves the file as it was");
  user.PressTab(2);
  user.Settle();
  Check(CellText(grid, kItem, 1) != "CHANGED A", "the dropped edit is gone from the grid");

  // Another job (a file dropped onto the window): Save writes the edits first.
  edit("CHANGED A");
  user.Drop(job_b);
  q = user.AnswerQuestion("Save");
  Check(asked(q, "SR12-A.pf"), "another job with unsaved edits asks to save them");
  user.Settle();
  Check(ReadFile(pf_a).find(",CHANGED A,") != std::string::npos, "Save wrote the edits");
  CheckEq(driven.Form().State().ChosenPath, job_b, "then the other job is chosen");

  // Enter in a box of the page presses Done, which saves.
  user.PressTab(2);
  user.Settle();
  edit("CHANGED B");
  user.Key(description, VK_RETURN);
  user.Settle();
  Check(user.ShownPage() == 1, "Enter in a box of Edit Features presses Done");
  Check(ReadFile(pf_b).find(",CHANGED B,") != std::string::npos, "Done saved the edits");
  user.CloseLeftDialogs();

  // Closing the window: Cancel keeps it open, Save writes and closes.
  user.PressTab(2);
  user.Settle();
  edit("LAST B");
  PostMessageA(user.Window(), WM_CLOSE, 0, 0);
  q = user.AnswerQuestion("Cancel");
  Check(asked(q, "SR12-B.pf"), "closing with unsaved edits asks to save them");
  user.Settle();
  Check(IsWindow(user.Window()) && user.ShownPage() == 2, "Cancel keeps the window open");
  const HWND window = user.Window();
  PostMessageA(window, WM_CLOSE, 0, 0);
  q = user.AnswerQuestion("Save");
  Check(asked(q, "SR12-B.pf"), "closing again asks again");
  Check(WaitFor([window] { return !IsWindow(window); }), "Save closes the window");
  Check(ReadFile(pf_b).find(",LAST B,") != std::string::npos, "the edits saved at closing");
}

// ---- polnex.exe's command line ----------------------------------------------------

// The windows a started program shows: its main window, or a message box.
struct ProgramWindows {
  DWORD process_id = 0;
  HWND main = nullptr;
  HWND box = nullptr;
};

BOOL CALLBACK NoteProgramWindow(HWND hwnd, LPARAM data) {
  auto* found = reinterpret_cast<ProgramWindows*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner != found->process_id || !IsWindowVisible(hwnd)) return TRUE;
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof(name));
  if (std::string(name) == "#32770") found->box = hwnd;
  if (std::string(name) == "PolnexForm1") found->main = hwnd;
  return TRUE;
}

// A child window of another process by its control id.
HWND ChildById(HWND parent, int id) {
  User::IdSearch search{id, nullptr};
  EnumChildWindows(parent, User::FindById, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// polnex.exe started as Explorer's "Open with" or a user at a prompt starts it, one
// case a row: what it shows (its window with the job chosen, or a message box with
// the help, the version or what is wrong) and its exit status.
void DriveTheProgram(const std::string& program, const std::string& install_dir,
                     const std::string& job_dir) {
  SetEnvironmentVariableA(polnex::shell::kInstallDirVariable, install_dir.c_str());
  const std::string job = job_dir + "\\SR12-A.hvd";
  const std::string title =
      "SR12-A.hvd - " + std::string(polnex::shell::Entry(ControlId::Form1).text);
  struct Case {
    const char* what;
    std::string arguments;
    std::string box_starts;  // the message box's text begins so; empty: the window opens
    std::string file_box;    // the window's file name box then
    DWORD status;
  };
  const Case cases[] = {
      {"--help", "--help", "Usage: polnex.exe [FILE.hvd]\n", "", 0},
      {"--version", "--version", "POLNEX " POLNEX_VERSION, "", 0},
      {"an unknown option", "--frobnicate", "polnex.exe: unknown option --frobnicate", "", 2},
      {"two jobs", "\"" + job + "\" other.hvd", "polnex.exe: one job at a time: other.hvd", "", 2},
      {"a job with its full path", "\"" + job + "\"", "", job, 0},
      {"a job named in the folder it is started in", "SR12-A.hvd", "", job, 0},
  };
  for (const Case& c : cases) {
    std::string command_line = "\"" + program + "\" " + c.arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!Check(CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0,
                              nullptr, job_dir.c_str(), &startup, &process) != FALSE,
               std::string(c.what) + ": polnex.exe starts")) {
      continue;
    }
    ProgramWindows found;
    found.process_id = process.dwProcessId;
    const bool shown = WaitFor([&] {
      found.main = found.box = nullptr;
      EnumWindows(NoteProgramWindow, reinterpret_cast<LPARAM>(&found));
      return found.box != nullptr || (c.box_starts.empty() && found.main != nullptr);
    });
    if (c.box_starts.empty()) {
      Check(shown && found.main && !found.box,
            std::string(c.what) + ": the window opens with no message box");
      if (found.main) {
        Sleep(200);
        CheckEq(WindowText(found.main), title, std::string(c.what) + ": the title names the job");
        CheckEq(WindowText(ChildById(found.main, ControlNumber(ControlId::file1))), c.file_box,
                std::string(c.what) + ": the file name box holds the job");
        PostMessageA(found.main, WM_CLOSE, 0, 0);
      }
    } else {
      Check(shown && found.box && !found.main,
            std::string(c.what) + ": a message box, and no window");
      if (found.box) {
        const std::string text = WindowText(ChildById(found.box, 0xFFFF));
        CheckEq(text.substr(0, c.box_starts.size()), c.box_starts,
                std::string(c.what) + ": the message box's text");
        CheckEq(WindowText(found.box), "POLNEX", std::string(c.what) + ": the message box's title");
        PostMessageA(found.box, WM_COMMAND, IDOK, 0);
      }
    }
    DWORD status = 99;
    if (Check(WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0,
              std::string(c.what) + ": polnex.exe ends")) {
      GetExitCodeProcess(process.hProcess, &status);
      Check(status == c.status, std::string(c.what) + ": exit status " + std::to_string(status) +
                                    ", not " + std::to_string(c.status));
    } else {
      TerminateProcess(process.hProcess, 99);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

std::string Arg(int argc, char** argv, int i) { return i < argc ? argv[i] : ""; }

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = Arg(argc, argv, 1);
  std::string install_dir = Arg(argc, argv, 2);
  const std::string job_dir = Arg(argc, argv, 3);
  const std::string program = Arg(argc, argv, 4);
  const bool drives = mode == "drive" || mode == "desktop";
  if ((mode != "layout" && !drives && mode != "program") || install_dir.empty() ||
      (mode != "layout" && job_dir.empty()) || (mode == "program" && program.empty())) {
    std::printf(
        "usage: polnex-window-test layout|drive|desktop INSTALL_DIR [JOB_DIR]\n"
        "       polnex-window-test program INSTALL_DIR JOB_DIR POLNEX_EXE\n");
    return 100;
  }
  if (install_dir.back() != '\\') install_dir += '\\';
  if (mode == "program") {
    DriveTheProgram(program, install_dir, job_dir);
    std::printf("%d failed\n", failures.load());
    return failures.load();
  }

  const polnex::FixedClock clock(polnex::LocalTime{2001, 2, 3, 4, 5, 6});
  auto window = std::make_unique<MainWindow>(
      GetModuleHandleA(nullptr),
      [install_dir](const std::string& name) {
        return name == polnex::shell::kInstallDirVariable ? install_dir : std::string();
      },
      &clock);
  window->Form().Form_Load();
  ShowWindow(window->Handle(), SW_SHOW);
  UpdateWindow(window->Handle());

  std::printf("dpi %d, %.4f pixels a twip\n", window->Dpi(), window->PixelsPerTwip());
  CheckTextsShowInFull(*window);

  std::thread driver;
  if (drives) {
    const HWND hwnd = window->Handle();
    const DWORD ui_thread = GetCurrentThreadId();
    const HWND marker = MakeMarkerWindow();
    const MainWindow* shown = window.get();
    driver = std::thread([hwnd, marker, ui_thread, install_dir, job_dir, shown, mode] {
      const User user(hwnd, marker, ui_thread);
      if (mode == "drive") {
        DriveTheWindow(user, *shown, install_dir, job_dir);
      } else {
        DriveTheDesktopHabits(user, *shown, job_dir);
      }
      // Nothing may be left waiting for an answer: the window must be able to close.
      user.CloseLeftDialogs();
      if (IsWindow(hwnd)) PostMessageA(hwnd, WM_CLOSE, 0, 0);
      user.CloseLeftDialogs();
    });
  } else {
    PostMessageA(window->Handle(), WM_CLOSE, 0, 0);
  }
  window->RunMessageLoop();
  if (driver.joinable()) driver.join();

  // Closing wrote the settings file: three lines, the last project folder first.
  if (mode == "drive") {
    const std::string expected = job_dir + "\\\r\nC:\\comm\\\r\nserver.pvx\r\n";
    CheckEq(ReadFile(install_dir + "polnex.ini"), expected, "polnex.ini after closing");
  }
  window.reset();
  std::printf("%d failed\n", failures.load());
  return failures.load();
}
