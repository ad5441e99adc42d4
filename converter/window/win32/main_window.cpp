#include "window/win32/main_window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "window/help_text.h"
#include "window/win32/feature_page.h"
#include "window/win32/sketch_view.h"

namespace polnex::shell {

namespace {

constexpr const char* kWindowClass = "PolnexForm1";
constexpr const char* kFrameClass = "PolnexFrame";
constexpr int kFirstControlNumber = 100;
constexpr int kIconResource = 1;
constexpr UINT_PTR kTabSubclass = 1;

constexpr int kDialogFontPoints = 8;

std::string WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthA(hwnd);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int got = GetWindowTextA(hwnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

// A frame holds the controls of a page (or the unit buttons); the controls' messages
// go on to the main window, where Form1's handlers are.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY: return SendMessageA(GetAncestor(hwnd, GA_ROOT), message, wparam, lparam);
    default: return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

void RegisterClasses(HINSTANCE instance) {
  static bool registered = false;
  if (registered) return;
  registered = true;

  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_TAB_CLASSES |
                                                      ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES |
                                                      ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);

  WNDCLASSEXA window{};
  window.cbSize = sizeof(window);
  window.lpfnWndProc = DefWindowProcA;  // replaced per window once it is created
  window.hInstance = instance;
  window.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kIconResource));
  window.hIconSm = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(kIconResource),
                                                 IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), 0));
  window.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  window.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window.lpszClassName = kWindowClass;
  RegisterClassExA(&window);

  WNDCLASSEXA frame{};
  frame.cbSize = sizeof(frame);
  frame.lpfnWndProc = FrameProc;
  frame.hInstance = instance;
  frame.hCursor = window.hCursor;
  frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  frame.lpszClassName = kFrameClass;
  RegisterClassExA(&frame);
}

// The dialog font at `dpi`, optionally bold and larger (the Convert caption).
HFONT DialogFont(int dpi, double ratio, bool bold) {
  const int height = -static_cast<int>(std::lround(kDialogFontPoints * ratio * dpi / 72.0));
  return CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, "MS Shell Dlg 2");
}

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

// The width and height of a text in `font`; `prefix`: "&" marks an access key.
SIZE TextSize(HWND hwnd, HFONT font, std::string_view text, bool prefix) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, font);
  RECT box{0, 0, 0, 0};
  const std::string copy(text.empty() ? std::string_view(" ") : text);
  DrawTextA(dc, copy.c_str(), static_cast<int>(copy.size()), &box,
            DT_CALCRECT | DT_SINGLELINE | (prefix ? 0U : DT_NOPREFIX));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return {text.empty() ? 0 : box.right - box.left,
          std::max<LONG>(box.bottom - box.top, metrics.tmHeight)};
}

// The width of the widest help line in `font`.
long WidestHelpLine(HWND hwnd, HFONT font) {
  long widest = 0;
  for (std::string_view line : HelpLines())
    widest = std::max(widest, TextSize(hwnd, font, line, false).cx);
  return widest;
}

// A text of the system's code page for the wide functions of the task dialog.
std::wstring WideText(std::string_view text) {
  if (text.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// The controls whose window text is their caption or contents.
bool HoldsText(ControlKind kind) {
  switch (kind) {
    case ControlKind::Window:
    case ControlKind::Frame:
    case ControlKind::Label:
    case ControlKind::TextBox:
    case ControlKind::ComboBox:
    case ControlKind::PushButton:
    case ControlKind::OptionButton:
    case ControlKind::CheckBox: return true;
    default: return false;
  }
}

// The tab strip notes which tab was marked when a press began, to tell a press on
// the marked tab from a press that changes it.
LRESULT CALLBACK TabProc(HWND tab, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                         DWORD_PTR data) {
  if (message == WM_LBUTTONDOWN) {
    *reinterpret_cast<int*>(data) = static_cast<int>(SendMessageA(tab, TCM_GETCURSEL, 0, 0));
  }
  return DefSubclassProc(tab, message, wparam, lparam);
}

// While a conversion runs, no key or click reaches a control; the window's own frame
// still takes a press (its close box, moving it) and Alt+F4, so that a request to
// close reaches Form1, which keeps it for the end of the run. Everything else that
// is not input (painting, timers, posted requests) is handled as usual.
bool ReachesFormDuringRun(const MSG& msg) {
  const bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
  const bool mouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
  const bool frame_mouse = msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCXBUTTONDBLCLK;
  if (key) return msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F4;
  if (mouse) return false;
  if (frame_mouse) return GetAncestor(msg.hwnd, GA_ROOT) == msg.hwnd;
  return true;
}

}  // namespace

int ControlNumber(ControlId id) { return kFirstControlNumber + static_cast<int>(id); }

MainWindow::MainWindow(HINSTANCE instance, Form1::Environment environment, const Clock* clock)
    : instance_(instance), form_(*this, std::move(environment), clock) {
  RegisterClasses(instance_);
  dpi_ = ScreenDpi();
  font_ = DialogFont(dpi_, 1.0, false);
  bold_font_ = DialogFont(dpi_, 1.0, true);
  convert_font_ = DialogFont(dpi_, kConvertCaptionRatio, true);

  const ControlEntry& form = Entry(ControlId::Form1);
  const std::string title(form.text);
  hwnd_ = CreateWindowExA(WS_EX_CONTROLPARENT, kWindowClass, title.c_str(),
                          WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, 400,
                          400, nullptr, nullptr, instance_, nullptr);
  SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MainWindow::WindowProc));
  controls_[static_cast<std::size_t>(ControlId::Form1)] = hwnd_;

  BuildControls();
  feature_page_ = std::make_unique<FeaturePage>(form_, hwnd_, Control(ControlId::PointGrid1),
                                                Control(ControlId::FindFeatures),
                                                Control(ControlId::FileOrder));
  AddTooltips();
  ApplyLayout();
  DragAcceptFiles(hwnd_, TRUE);
}

MainWindow::~MainWindow() {
  if (IsWindow(hwnd_)) {
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  feature_page_.reset();
  DeleteObject(font_);
  DeleteObject(bold_font_);
  DeleteObject(convert_font_);
}

void MainWindow::BuildControls() {
  for (const ControlEntry& control : Form1Controls()) {
    if (control.kind == ControlKind::Window) continue;
    HWND parent = Control(control.container);
    const HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlNumber(control.id)));
    const std::string text(control.text);
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD ex_style = 0;
    const char* window_class = "STATIC";

    switch (control.kind) {
      case ControlKind::Window: break;
      case ControlKind::TabStrip:
        window_class = WC_TABCONTROLA;
        style |= WS_TABSTOP | WS_GROUP | WS_CLIPSIBLINGS;
        break;
      case ControlKind::Frame:
        // Only the first page shows at start; the unit buttons' frame is on it.
        window_class = kFrameClass;
        ex_style = WS_EX_CONTROLPARENT;
        style =
            WS_CHILD | WS_CLIPSIBLINGS | WS_GROUP |
            (control.id == ControlId::Frame2 || control.id == ControlId::Frame1 ? WS_VISIBLE : 0);
        break;
      case ControlKind::Label:
        // A caption with an access key gives it to the control after it (its box);
        // any other label shows "&" as it is (a path may hold one).
        style |= (control.text.find('&') == std::string_view::npos ? SS_NOPREFIX : 0) |
                 SS_CENTERIMAGE |
                 (control.align == TextAlign::Right    ? SS_RIGHT
                  : control.align == TextAlign::Centre ? SS_CENTER
                                                       : SS_LEFT);
        break;
      case ControlKind::PushButton:
        window_class = "BUTTON";
        style |= WS_TABSTOP | WS_GROUP |
                 (control.id == ControlId::Convert || control.id == ControlId::Command1
                      ? BS_DEFPUSHBUTTON
                      : BS_PUSHBUTTON);
        break;
      case ControlKind::TextBox:
        window_class = "EDIT";
        ex_style = WS_EX_CLIENTEDGE;
        style |= WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL;
        break;
      case ControlKind::ComboBox:
        window_class = "COMBOBOX";
        style |= WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
        break;
      case ControlKind::OptionButton: {
        window_class = "BUTTON";
        style |= BS_AUTORADIOBUTTON;
        // The first button of a frame starts the group that the arrow keys move in.
        const auto& table = Form1Controls();
        const auto at = static_cast<std::size_t>(control.id);
        if (at == 0 || table[at - 1].kind != ControlKind::OptionButton)
          style |= WS_GROUP | WS_TABSTOP;
        break;
      }
      case ControlKind::CheckBox:
        window_class = "BUTTON";
        style |= BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP;
        break;
      case ControlKind::ProgressBar: window_class = PROGRESS_CLASSA; break;
      case ControlKind::Grid:
        window_class = WC_LISTVIEWA;
        ex_style = WS_EX_CLIENTEDGE;
        style |= WS_TABSTOP | WS_GROUP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
        break;
      case ControlKind::Drawing:
        window_class = RegisterSketchClass(instance_);
        ex_style = WS_EX_CLIENTEDGE;
        style |= WS_TABSTOP | WS_GROUP;
        break;
      case ControlKind::ListBox:
        window_class = "LISTBOX";
        ex_style = WS_EX_CLIENTEDGE;
        style |=
            WS_TABSTOP | WS_GROUP | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;
        break;
    }

    HWND hwnd = CreateWindowExA(ex_style, window_class, HoldsText(control.kind) ? text.c_str() : "",
                                style, 0, 0, 10, 10, parent, id, instance_, nullptr);
    controls_[static_cast<std::size_t>(control.id)] = hwnd;
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);

    switch (control.kind) {
      case ControlKind::TabStrip:
        for (std::size_t i = 0; i < kTabCaptions.size(); ++i) {
          std::string caption(kTabCaptions[i]);
          TCITEMA item{};
          item.mask = TCIF_TEXT;
          item.pszText = caption.data();
          SendMessageA(hwnd, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
        }
        SetWindowSubclass(hwnd, TabProc, kTabSubclass, reinterpret_cast<DWORD_PTR>(&tab_at_press_));
        break;
      case ControlKind::OptionButton:
      case ControlKind::CheckBox:
        SendMessageA(hwnd, BM_SETCHECK, control.set ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
      case ControlKind::ProgressBar:
        SendMessageA(hwnd, PBM_SETRANGE32, 0, 100);
        SendMessageA(hwnd, PBM_SETPOS, 0, 0);
        break;
      case ControlKind::PushButton:
        if (control.bold_larger)
          SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(convert_font_), FALSE);
        break;
      case ControlKind::Drawing: AttachSketch(hwnd, form_, font_, bold_font_); break;
      default: break;
    }
  }

  // Each frame's border and caption, below the frame's controls so it never paints
  // over them.
  for (const ControlEntry& control : Form1Controls()) {
    if (control.kind != ControlKind::Frame) continue;
    const std::string text(control.text);
    HWND border = CreateWindowExA(0, "BUTTON", text.c_str(), WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0,
                                  0, 10, 10, Control(control.id), nullptr, instance_, nullptr);
    SendMessageA(border, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SetWindowPos(border, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    frame_borders_[static_cast<std::size_t>(control.id)] = border;
  }

  // The pages lie over the tab strip's panel: the strip is drawn first and clipped
  // by them. Its place in the Tab order is then after the pages' controls, which in
  // the order's cycle is the table's place, just before the first page's controls.
  SetWindowPos(Control(ControlId::TabStrip1), HWND_BOTTOM, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainWindow::AddTooltips() {
  tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance_, nullptr);
  auto add = [this](HWND control, std::string text) {
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text.data();
    SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  };
  for (const ControlEntry& control : Form1Controls()) {
    if (!control.tooltip.empty()) add(Control(control.id), std::string(control.tooltip));
  }
}

// What each control's texts need in pixels in its font, for the layout's scale.
TextNeeds MainWindow::MeasureTexts() const {
  TextNeeds needs{};
  auto dip = [this](int pixels_at_96) { return MulDiv(pixels_at_96, dpi_, 96); };
  for (const ControlEntry& control : Form1Controls()) {
    HWND hwnd = Control(control.id);
    HFONT font = control.bold_larger ? convert_font_ : font_;
    const bool prefix = control.kind != ControlKind::Label && control.kind != ControlKind::ListBox;
    SIZE text{0, 0};
    for (std::string_view shown : TextsToFit(control.id)) {
      const SIZE size = TextSize(hwnd, font, shown, prefix);
      text.cx = std::max(text.cx, size.cx);
      text.cy = std::max(text.cy, size.cy);
    }
    PixelSize& need = needs[static_cast<std::size_t>(control.id)];
    switch (control.kind) {
      case ControlKind::Label:
        need = {static_cast<int>(text.cx) + dip(4),
                static_cast<int>(TextSize(hwnd, font, "Xg", false).cy)};
        break;
      case ControlKind::PushButton:
      case ControlKind::OptionButton:
      case ControlKind::CheckBox: {
        SIZE ideal{0, 0};
        if (!SendMessageA(hwnd, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)))
          ideal = {0, 0};
        long width = 0, height = 0;
        if (control.kind == ControlKind::PushButton) {
          width = text.cx + dip(16);
          height = text.cy + dip(8);
        } else {
          width = GetSystemMetrics(SM_CXMENUCHECK) + dip(6) + text.cx + dip(2);
          height = std::max<long>(text.cy, GetSystemMetrics(SM_CYMENUCHECK)) + dip(2);
        }
        need = {static_cast<int>(std::max<long>(width, ideal.cx)),
                static_cast<int>(std::max<long>(height, ideal.cy))};
        break;
      }
      case ControlKind::TextBox: {
        const SIZE shown = TextSize(hwnd, font, WindowText(hwnd), false);
        const LRESULT margins = SendMessageA(hwnd, EM_GETMARGINS, 0, 0);
        const int chrome =
            2 * GetSystemMetrics(SM_CXEDGE) + LOWORD(margins) + HIWORD(margins) + dip(2);
        need = {static_cast<int>(shown.cx) + chrome,
                static_cast<int>(shown.cy) + 2 * GetSystemMetrics(SM_CYEDGE) + dip(2)};
        break;
      }
      case ControlKind::ComboBox: {
        // The box's own text field and its drop-down arrow.
        need = {GetSystemMetrics(SM_CXVSCROLL) + dip(40),
                static_cast<int>(SendMessageA(hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) +
                    2 * GetSystemMetrics(SM_CYEDGE) + dip(2)};
        break;
      }
      case ControlKind::Frame:
        if (!control.text.empty()) need.width = static_cast<int>(text.cx) + dip(24);
        break;
      case ControlKind::TabStrip: {
        // The row of tabs: as wide as its last tab reaches, as high as the tabs.
        RECT last{};
        SendMessageA(hwnd, TCM_GETITEMRECT, kTabCaptions.size() - 1,
                     reinterpret_cast<LPARAM>(&last));
        need = {static_cast<int>(last.right) + dip(4), static_cast<int>(last.bottom) + dip(2)};
        break;
      }
      case ControlKind::ListBox:
        // The help lines are read without scrolling sideways.
        need.width = static_cast<int>(text.cx) + GetSystemMetrics(SM_CXVSCROLL) +
                     2 * GetSystemMetrics(SM_CXEDGE) + dip(8);
        break;
      case ControlKind::Window:
      case ControlKind::ProgressBar:
      case ControlKind::Grid:
      case ControlKind::Drawing: break;
    }
  }
  return needs;
}

void MainWindow::ApplyLayout() {
  // Never below the display's own scale: 1440 twips to the inch.
  layout_ = WindowLayout(ScaleForTexts(MeasureTexts(), dpi_ / 1440.0));
  const PixelSize drawn = layout_.Drawn();
  RECT outer{0, 0, drawn.width, drawn.height};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_EXSTYLE)));
  default_client_ = {drawn.width, drawn.height};
  default_outer_ = {outer.right - outer.left, outer.bottom - outer.top};
  // The help list needs no sideways scrolling; its extent says so to the list box.
  HWND help = Control(ControlId::HelpText1);
  SendMessageA(help, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(WidestHelpLine(help, font_) + 4),
               0);
  // The starting size is the drawn one; WM_SIZE places the controls.
  SetWindowPos(hwnd_, nullptr, 0, 0, default_outer_.cx, default_outer_.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceControls();
}

// The controls where the layout puts them for the client area's present size.
void MainWindow::PlaceControls() {
  RECT now{};
  GetClientRect(hwnd_, &now);
  const PixelSize client{static_cast<int>(now.right), static_cast<int>(now.bottom)};
  HDWP moves = BeginDeferWindowPos(static_cast<int>(kControlCount));
  for (const ControlEntry& control : Form1Controls()) {
    if (control.kind == ControlKind::Window) continue;
    PixelRect r = layout_.Place(control.id, client);
    HWND hwnd = Control(control.id);
    // A drop-down box's window also holds its list: room for the recent jobs.
    if (control.kind == ControlKind::ComboBox) r.height += 8 * r.height;
    // Controls of one parent move together; a frame's own controls are another set.
    if (GetParent(hwnd) == hwnd_ && moves) {
      moves = DeferWindowPos(moves, hwnd, nullptr, r.left, r.top, r.width, r.height,
                             SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      SetWindowPos(hwnd, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (control.kind == ControlKind::Frame) {
      SetWindowPos(frame_borders_[static_cast<std::size_t>(control.id)], nullptr, 0, 0, r.width,
                   r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (moves) EndDeferWindowPos(moves);
  feature_page_->Place();
  // The frames' borders moved with the window: what they drew before must go too,
  // or old group-box lines stay on the page until it is switched.
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

int MainWindow::RunMessageLoop() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) HandleMessage(msg);
  return static_cast<int>(msg.wParam);
}

bool MainWindow::HandleMessage(MSG& msg) {
  if (msg.message == WM_QUIT) return false;
  if (feature_page_->FindDialogMessage(msg)) return true;
  // Ctrl+F opens the find dialog on the "Edit Features" page.
  if (msg.message == WM_KEYDOWN && msg.wParam == 'F' && GetKeyState(VK_CONTROL) < 0 && page_ == 2 &&
      !form_.Busy() && (msg.hwnd == hwnd_ || IsChild(hwnd_, msg.hwnd))) {
    feature_page_->OpenFindDialog();
    return true;
  }
  const bool ours = msg.hwnd == hwnd_ || IsChild(hwnd_, msg.hwnd);
  if (msg.message == WM_KEYDOWN && ours && !form_.Busy() && OnKey(msg)) return true;
  if (IsWindow(hwnd_) && IsDialogMessageA(hwnd_, &msg)) return true;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  return true;
}

bool MainWindow::OnKey(const MSG& msg) {
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool alt = GetKeyState(VK_MENU) < 0;
  switch (msg.wParam) {
    case VK_TAB:
      // Ctrl+Tab and Ctrl+Shift+Tab: the next and the previous page.
      if (!ctrl || alt) return false;
      form_.NextPage(shift ? -1 : 1);
      return true;
    case VK_NEXT:
    case VK_PRIOR:
      if (!ctrl || alt || shift) return false;
      form_.NextPage(msg.wParam == VK_NEXT ? 1 : -1);
      return true;
    case VK_F1:
      if (ctrl || alt || shift) return false;
      form_.ShowHelp();
      return true;
    case VK_RETURN: {
      if (ctrl || alt || shift) return false;
      HWND focus = GetFocus();
      HWND file_box = Control(ControlId::file1);
      const bool in_file_box = focus == file_box || (focus && IsChild(file_box, focus));
      // An open list takes its own Enter: it picks the entry.
      if (in_file_box && SendMessageA(file_box, CB_GETDROPPEDSTATE, 0, 0)) return false;
      char name[16] = {};
      if (focus) GetClassNameA(focus, name, sizeof(name));
      const LONG_PTR style = focus ? GetWindowLongPtrA(focus, GWL_STYLE) : 0;
      const LONG_PTR type = style & BS_TYPEMASK;
      if (lstrcmpiA(name, "Button") == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)) {
        // Enter presses the button the focus ring is on.
        SendMessageA(focus, BM_CLICK, 0, 0);
      } else if (in_file_box) {
        form_.file1_KeyReturn();
      } else {
        form_.DefaultButton_Press();
      }
      return true;
    }
    default: return false;
  }
}

LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hwnd, message, wparam, lparam);
  return self->Handle(message, wparam, lparam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  // The controls report while they are being made, before the window is whole.
  if (!feature_page_) return DefWindowProcA(hwnd_, message, wparam, lparam);
  if (feature_page_->OnFindMessage(message, lparam)) return 0;
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
      return 0;
    case WM_NOTIFY: return OnNotify(*reinterpret_cast<const NMHDR*>(lparam));
    case DM_GETDEFID: {
      // The page's own button: Convert on the first, Done on the second.
      const ControlId button = form_.DefaultButton();
      return button == ControlId::Form1 ? 0 : MAKELRESULT(ControlNumber(button), DC_HASDEFID);
    }
    case WM_ACTIVATE:
      // The focus leaves with the window and comes back to the same control.
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) last_focus_ = focus;
      }
      break;
    case WM_SETFOCUS: {
      HWND target = last_focus_ && IsWindow(last_focus_) && IsWindowVisible(last_focus_) &&
                            IsWindowEnabled(last_focus_)
                        ? last_focus_
                        : Control(ControlId::TabStrip1);
      if (IsWindowEnabled(target)) ::SetFocus(target);
      return 0;
    }
    case WM_NEXTDLGCTL: {
      // The dialog manager moves the focus so for a caption's access key: to the
      // caption, then on to the box after it, whose text is then selected.
      HWND target = LOWORD(lparam) ? reinterpret_cast<HWND>(wparam)
                                   : GetNextDlgTabItem(hwnd_, GetFocus(), wparam != 0);
      if (target && IsWindowEnabled(target)) {
        ::SetFocus(target);
        char name[16] = {};
        GetClassNameA(target, name, sizeof(name));
        if (lstrcmpiA(name, "Edit") == 0) SendMessageA(target, EM_SETSEL, 0, -1);
      }
      return 0;
    }
    case WM_GETMINMAXINFO:
      // Never smaller than the drawn size.
      reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = {default_outer_.cx,
                                                               default_outer_.cy};
      return 0;
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED && default_client_.cx > 0) PlaceControls();
      return 0;
    case WM_DROPFILES: {
      // One file dropped onto the window: a job file is chosen as in the file dialog.
      auto drop = reinterpret_cast<HDROP>(wparam);
      if (!form_.Busy() && DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        std::vector<char> path(DragQueryFileA(drop, 0, nullptr, 0) + 1, '\0');
        DragQueryFileA(drop, 0, path.data(), static_cast<UINT>(path.size()));
        DragFinish(drop);
        form_.Form_DragDrop(path.data());
        return 0;
      }
      DragFinish(drop);
      return 0;
    }
    case WM_CLOSE: OnClose(); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
  }
  return DefWindowProcA(hwnd_, message, wparam, lparam);
}

void MainWindow::OnCommand(int id, int code, HWND /*from*/) {
  if (form_.Busy()) return;
  if (feature_page_->OnCommand(id)) return;
  auto is = [id](ControlId control) { return id == ControlNumber(control); };
  if (is(ControlId::file1) && code == CBN_SELENDOK) {
    // A recent job picked from the file box's list.
    HWND box = Control(ControlId::file1);
    const auto index = SendMessageA(box, CB_GETCURSEL, 0, 0);
    if (index < 0) return;
    std::vector<char> buffer(
        static_cast<std::size_t>(SendMessageA(box, CB_GETLBTEXTLEN, index, 0)) + 1, '\0');
    SendMessageA(box, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer.data()));
    form_.OpenJob(buffer.data());
    return;
  }
  if (code == BN_CLICKED) {
    if (is(ControlId::GetFile)) {
      form_.GetFile_Click();
    } else if (is(ControlId::DownLoad)) {
      form_.DownLoad_Click();
    } else if (is(ControlId::Convert)) {
      // A press of Enter reaches here on any control of the page, also when the
      // button cannot take it.
      if (!IsWindowEnabled(Control(ControlId::Convert)) ||
          !IsWindowVisible(Control(ControlId::Frame2)))
        return;
      form_.Convert_Click();
    } else if (is(ControlId::Command1)) {
      if (!IsWindowVisible(Control(ControlId::Frame3))) return;
      form_.Command1_Click();
    } else if (is(ControlId::FitSketch)) {
      form_.FitSketch_Click();
    } else if (is(ControlId::CheckJob)) {
      form_.CheckJob_Click();
    } else if (is(ControlId::SaveReport)) {
      form_.SaveReport_Click();
    } else if (is(ControlId::Export)) {
      form_.Export_Click();
    }
    return;
  }
  if (code == LBN_SELCHANGE && is(ControlId::Findings1) && !setting_text_) {
    form_.Findings1_Click(
        static_cast<int>(SendMessageA(Control(ControlId::Findings1), LB_GETCURSEL, 0, 0)));
    return;
  }
  if (code == EN_CHANGE && !setting_text_) {
    // Keystrokes only: texts that Form1 puts into the boxes are already in the grid.
    if (is(ControlId::GridText1)) {
      form_.GridText1_Change(WindowText(Control(ControlId::GridText1)));
    } else if (is(ControlId::ComText1)) {
      form_.ComText1_Change(WindowText(Control(ControlId::ComText1)));
    }
  }
}

LRESULT MainWindow::OnNotify(const NMHDR& header) {
  LRESULT result = 0;
  if (feature_page_->OnNotify(header, result)) return result;
  if (header.hwndFrom != Control(ControlId::TabStrip1) || form_.Busy()) return 0;
  const int selected = static_cast<int>(SendMessageA(header.hwndFrom, TCM_GETCURSEL, 0, 0));
  if (header.code == TCN_SELCHANGE) {
    form_.TabStrip1_Click(selected + 1);
  } else if (header.code == NM_CLICK) {
    // A tab's Click comes with every press on a tab, also on the one already marked
    // (after "Done" the first page shows while "Edit Features" stays marked).
    TCHITTESTINFO hit{};
    const DWORD at = GetMessagePos();
    hit.pt = {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    ScreenToClient(header.hwndFrom, &hit.pt);
    const int tab = static_cast<int>(
        SendMessageA(header.hwndFrom, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (tab >= 0 && tab == selected && tab == tab_at_press_) form_.TabStrip1_Click(selected + 1);
  }
  return 0;
}

void MainWindow::OnClose() {
  // During a conversion Form1 keeps the request and closes the window at its end.
  if (form_.Form_QueryUnload()) CloseWindow();
}

void MainWindow::CloseWindow() {
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

void MainWindow::SetFocus(ControlId control) {
  // Before the window shows (start-up), the control gets the focus when the window
  // is first activated.
  HWND target = Control(control);
  if (!target) return;
  last_focus_ = target;
  if (IsWindowVisible(target) && IsWindowEnabled(target)) ::SetFocus(target);
}

std::string MainWindow::Text(ControlId control) const {
  return HoldsText(Entry(control).kind) ? WindowText(Control(control)) : std::string();
}

void MainWindow::SetText(ControlId control, std::string_view text) {
  const ControlKind kind = Entry(control).kind;
  if (!HoldsText(kind)) return;
  const std::string copy(text);
  if (kind == ControlKind::Frame)
    SetWindowTextA(frame_borders_[static_cast<std::size_t>(control)], copy.c_str());
  setting_text_ = true;
  SetWindowTextA(Control(control), copy.c_str());
  setting_text_ = false;
}

void MainWindow::SetChecked(ControlId control, bool set) {
  const ControlEntry& entry = Entry(control);
  if (entry.kind != ControlKind::OptionButton && entry.kind != ControlKind::CheckBox) return;
  if (entry.kind == ControlKind::OptionButton && set) {
    // The other buttons of its frame are cleared, as a click does.
    for (const ControlEntry& other : Form1Controls()) {
      if (other.kind == ControlKind::OptionButton && other.container == entry.container)
        SendMessageA(Control(other.id), BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
  SendMessageA(Control(control), BM_SETCHECK, set ? BST_CHECKED : BST_UNCHECKED, 0);
}

SaveChoice MainWindow::AskToSave(std::string_view question, bool can_discard) {
  constexpr int kSave = 1001;
  constexpr int kDontSave = 1002;
  const std::wstring text = WideText(question);
  TASKDIALOG_BUTTON buttons[] = {{kSave, L"&Save"}, {kDontSave, L"Do&n't Save"}};
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  config.hwndParent = hwnd_;
  config.hInstance = instance_;
  config.pszWindowTitle = L"POLNEX";
  config.pszContent = text.c_str();
  config.pButtons = buttons;
  config.cButtons = can_discard ? 2 : 1;
  config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
  config.nDefaultButton = kSave;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  int pressed = IDCANCEL;
  if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) {
    // Without the task dialog: the classic question, Yes for Save.
    const std::string copy(question);
    pressed =
        MessageBoxA(hwnd_, copy.c_str(), "POLNEX", can_discard ? MB_YESNOCANCEL : MB_OKCANCEL);
    if (pressed == IDYES || pressed == IDOK) return SaveChoice::Save;
    return pressed == IDNO ? SaveChoice::DontSave : SaveChoice::Cancel;
  }
  if (pressed == kSave) return SaveChoice::Save;
  if (pressed == kDontSave) return SaveChoice::DontSave;
  return SaveChoice::Cancel;
}

void MainWindow::ShowPathText(ControlId control, std::string_view lead, std::string_view path) {
  HWND label = Control(control);
  RECT room{};
  GetClientRect(label, &room);
  const std::string shown = ElidedPath(lead, path, [&](std::string_view text) {
    return TextSize(label, font_, text, false).cx <= room.right - room.left - 2;
  });
  SetText(control, shown);
}

void MainWindow::SetRecentJobs(const std::vector<std::string>& paths) {
  HWND box = Control(ControlId::file1);
  const std::string typed = WindowText(box);
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  for (const std::string& path : paths)
    SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.c_str()));
  setting_text_ = true;
  SetWindowTextA(box, typed.c_str());
  setting_text_ = false;
}

bool MainWindow::IsSet(ControlId control) const {
  const ControlKind kind = Entry(control).kind;
  if (kind != ControlKind::OptionButton && kind != ControlKind::CheckBox) return false;
  return SendMessageA(Control(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::AddListItem(ControlId control, std::string_view text) {
  if (Entry(control).kind != ControlKind::ListBox) return;
  const std::string copy(text);
  SendMessageA(Control(control), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(copy.c_str()));
}

void MainWindow::ShowMessage(std::string_view text) {
  const std::string copy(text);
  MessageBoxA(hwnd_, copy.c_str(), "POLNEX", MB_OK);
}

std::optional<std::string> MainWindow::RunFileDialog(OPENFILENAMEA& dialog,
                                                     const std::vector<FileFilter>& filters,
                                                     int selected_filter,
                                                     const std::string& initial_name,
                                                     const std::string& initial_dir, bool save) {
  // The type list: each entry's description and pattern, each ended by a zero, and
  // one more zero after the last.
  std::string filter;
  for (const FileFilter& entry : filters) {
    filter.append(entry.description).push_back('\0');
    filter.append(entry.pattern).push_back('\0');
  }
  filter.push_back('\0');
  std::vector<char> name(32768, '\0');
  std::copy_n(initial_name.begin(), std::min(initial_name.size(), name.size() - 1), name.begin());

  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = hwnd_;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = static_cast<DWORD>(selected_filter);
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrInitialDir = initial_dir.empty() ? nullptr : initial_dir.c_str();
  if (!(save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog))) {
    const DWORD error = CommDlgExtendedError();
    if (error != 0)
      ShowMessage("Error " + std::to_string(error) + ": the file dialog cannot be shown");
    return std::nullopt;
  }
  std::string chosen(name.data());
  if (chosen.empty()) return std::nullopt;
  return chosen;
}

std::optional<std::string> MainWindow::ShowOpenDialog(const OpenDialogRequest& request) {
  // The file name box holds a directory, or the path of the file chosen last.
  std::string start = request.initial_dir;
  if (!start.empty()) {
    const DWORD attributes = GetFileAttributesA(start.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      const std::size_t sep = start.find_last_of("\\/");
      start = sep == std::string::npos ? std::string() : start.substr(0, sep + 1);
    }
  }
  OPENFILENAMEA dialog{};
  // The raw file may not be downloaded yet: a new name is accepted.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
  return RunFileDialog(dialog, request.filters, request.selected_filter, request.initial_name,
                       start, false);
}

std::optional<SaveDialogAnswer> MainWindow::ShowSaveDialog(const SaveDialogRequest& request) {
  // The extension of the entry shown first, without its dot: a name typed without
  // one gets the extension of the entry shown when the user accepts it.
  std::string extension;
  if (request.selected_filter >= 1 &&
      request.selected_filter <= static_cast<int>(request.filters.size())) {
    const std::string_view pattern =
        request.filters[static_cast<std::size_t>(request.selected_filter - 1)].pattern;
    if (const std::size_t dot = pattern.rfind('.'); dot != std::string_view::npos)
      extension = pattern.substr(dot + 1);
  }
  OPENFILENAMEA dialog{};
  dialog.lpstrTitle = request.title.empty() ? nullptr : request.title.c_str();
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  // Asks before writing over a file; the folder must exist.
  dialog.Flags =
      OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
  std::optional<std::string> chosen =
      RunFileDialog(dialog, request.filters, request.selected_filter, request.initial_name,
                    request.initial_dir, true);
  if (!chosen) return std::nullopt;
  return SaveDialogAnswer{std::move(*chosen), static_cast<int>(dialog.nFilterIndex)};
}

void MainWindow::SetProgress(int percent) {
  SendMessageA(Control(ControlId::ProgressBar), PBM_SETPOS,
               static_cast<WPARAM>(std::clamp(percent, 0, 100)), 0);
}

void MainWindow::ShowPage(int page) {
  page_ = page;
  for (int p = 1; p <= kPageCount; ++p)
    ShowWindow(Control(PageFrame(p)), p == page ? SW_SHOW : SW_HIDE);
  // The marked tab follows the page; a change made here sends no notification.
  SendMessageA(Control(ControlId::TabStrip1), TCM_SETCURSEL, static_cast<WPARAM>(page - 1), 0);
  // Keyboard input must not stay with a control on a hidden page.
  HWND focus = GetFocus();
  if (focus && IsChild(hwnd_, focus) && !IsWindowVisible(focus) &&
      IsWindowEnabled(Control(ControlId::TabStrip1))) {
    ::SetFocus(Control(ControlId::TabStrip1));
  }
}

void MainWindow::SetInputEnabled(bool enabled) {
  if (!enabled) {
    HWND focus = GetFocus();
    focus_before_run_ = focus && IsChild(hwnd_, focus) ? focus : nullptr;
  }
  for (const ControlEntry& control : Form1Controls()) {
    if (TakesInput(control.kind)) EnableWindow(Control(control.id), enabled);
  }
  feature_page_->SetEnabled(enabled);
  if (enabled && focus_before_run_ && IsWindowVisible(focus_before_run_) &&
      GetActiveWindow() == hwnd_) {
    ::SetFocus(focus_before_run_);
  }
}

void MainWindow::Refresh() {
  // Paint what changed, and whatever else the system asks to be painted, but take
  // no input: keys and clicks wait in the queue until the handler is done.
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the message loop, after the run
      break;
    }
    if (!ReachesFormDuringRun(msg)) continue;
    DispatchMessageA(&msg);
  }
}

void MainWindow::ShowFeatureGrid(const FeatureEditor& grid) { feature_page_->ShowGrid(grid); }

void MainWindow::ShowFeatureRow(const FeatureEditor& grid, int row) {
  feature_page_->ShowRow(grid, row);
}

void MainWindow::ShowJobCheck(const JobCheckPage& page) {
  HWND list = Control(ControlId::Findings1);
  setting_text_ = true;
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  long widest = 0;
  for (const std::string& line : page.FindingLines()) {
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    widest = std::max(widest, TextSize(list, font_, line, false).cx);
  }
  // A long finding is read by scrolling sideways.
  SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8), 0);
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(page.SelectedFinding().value_or(-1)), 0);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  setting_text_ = false;
  RepaintSketch(page);
}

void MainWindow::RepaintSketch(const JobCheckPage&) {
  InvalidateRect(Control(ControlId::Sketch1), nullptr, FALSE);
}

}  // namespace polnex::shell
