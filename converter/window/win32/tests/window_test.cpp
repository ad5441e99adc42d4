// The real window under a test driver, run as a console program:
//   polnex-window-test layout INSTALL_DIR
//   polnex-window-test drive INSTALL_DIR JOB_DIR
// The window is the one polnex.exe shows, with its own window procedure and
// controls and the same message loop, on this program's main thread. A second
// thread plays the user: it finds each control by its control id, clicks, types,
// presses keys and answers the file dialog and the message boxes, as a user would.
//
// "layout" checks that every caption and text shows in full at the display's DPI,
// in the dialog font; "drive" converts the job in JOB_DIR (STEM.HVD, .CTX, .RTX)
// with Metric and the prefix P, copies the outputs to JOB_DIR\first\, edits a
// description on the "Edit Features" page, converts again, tries a missing raw
// file and closes the window. The run's clock is fixed at 2001-02-03 04:05:06, as
// polnex-convert --now gives it. Each failed check prints one line; the exit status
// is the number of failed checks.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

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
#include <vector>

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

LRESULT CALLBACK MarkerProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kMarker) {
    ++markers_seen;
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
  void Key(HWND to, WPARAM key, bool alt = false) const {
    if (alt) {
      PostMessageA(to, WM_SYSKEYDOWN, key, 0x20000000);
      PostMessageA(to, WM_SYSCHAR, key | 0x20, 0x20000000);
      PostMessageA(to, WM_SYSKEYUP, key, 0xE0000000);
    } else {
      PostMessageA(to, WM_KEYDOWN, key, 1);
      PostMessageA(to, WM_KEYUP, key, 0xC0000001);
    }
  }
  HWND Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(ui_thread_, &info);
    return info.hwndFocus;
  }
  // Waits until every message posted so far has been handled.
  void Settle() const {
    const int before = markers_seen.load();
    PostMessageA(marker_, kMarker, 0, 0);
    WaitFor([before] { return markers_seen.load() > before; });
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

  bool Visible(ControlId id) const { return IsWindowVisible(Control(id)) != FALSE; }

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

void DriveTheJobCheckPage(const User& user, const MainWindow& window);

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
  DriveTheJobCheckPage(user, driven);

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
void DriveTheJobCheckPage(const User& user, const MainWindow& window) {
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

  SendMessageA(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
  user.Press(tabs, {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  user.Settle();
}

std::string Arg(int argc, char** argv, int i) { return i < argc ? argv[i] : ""; }

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = Arg(argc, argv, 1);
  std::string install_dir = Arg(argc, argv, 2);
  const std::string job_dir = Arg(argc, argv, 3);
  if ((mode != "layout" && mode != "drive") || install_dir.empty() ||
      (mode == "drive" && job_dir.empty())) {
    std::printf("usage: polnex-window-test layout|drive INSTALL_DIR [JOB_DIR]\n");
    return 100;
  }
  if (install_dir.back() != '\\') install_dir += '\\';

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
  if (mode == "drive") {
    const HWND hwnd = window->Handle();
    const DWORD ui_thread = GetCurrentThreadId();
    const HWND marker = MakeMarkerWindow();
    const MainWindow* shown = window.get();
    driver = std::thread([hwnd, marker, ui_thread, install_dir, job_dir, shown] {
      const User user(hwnd, marker, ui_thread);
      DriveTheWindow(user, *shown, install_dir, job_dir);
      if (IsWindow(hwnd)) PostMessageA(hwnd, WM_CLOSE, 0, 0);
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
