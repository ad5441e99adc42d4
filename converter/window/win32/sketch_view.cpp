/*
 * Runs a window whose picture and reactions to input come from Form1. RegisterSketchClass must
 * come first, then the window is created, then AttachSketch hangs a SketchWindow on its user data;
 * until then SketchProc leaves messages to the default procedure. Afterwards input goes to Form1,
 * and WM_PAINT reads the result back through CheckPage(). SketchProc requests no repaint after
 * passing on mouse or key input.
 */
#include "window/win32/sketch_view.h"

#include <windowsx.h>

#include "window/form1.h"
#include "window/win32/gdi_sketch_painter.h"

namespace polnex::shell {

namespace {

constexpr const char* kSketchClass = "PolnexSketch";

// One per window: AttachSketch allocates it and WM_NCDESTROY frees it. The form and fonts are only
// borrowed, so they must stay valid while the window uses them.
struct SketchWindow {
  Form1* form = nullptr;
  HFONT font = nullptr;
  HFONT bold = nullptr;
};

SketchWindow* Of(HWND hwnd) {
  return reinterpret_cast<SketchWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

// The macros keep the sign: a captured drag 5 pixels past the left edge gives x = -5, where LOWORD
// would give 65531.
ScreenPoint At(LPARAM lparam) {
  return {static_cast<double>(GET_X_LPARAM(lparam)), static_cast<double>(GET_Y_LPARAM(lparam))};
}

void Paint(HWND hwnd, SketchWindow& sketch) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  RECT client{};
  GetClientRect(hwnd, &client);
  // Into a bitmap first: the user sees each picture whole.
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
  HGDIOBJ old = SelectObject(memory, bitmap);
  FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const JobCheckPage& page = sketch.form->CheckPage();
  if (page.Built()) {
    GdiSketchPainter painter(memory, sketch.font, sketch.bold);
    PaintOptions options = page.Options();
    options.style = GdiSketchPainter::StyleFor(memory, sketch.font);
    PaintSketch(page.Model(), page.View(), page.Highlight(), options, painter);
  }
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  // GDI will not delete a bitmap that is still selected into a device context, so the old one goes
  // back first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(hwnd, &paint);
}

std::optional<SketchKey> KeyOf(WPARAM key) {
  switch (key) {
    case VK_ADD:
    case VK_OEM_PLUS: return SketchKey::kZoomIn;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: return SketchKey::kZoomOut;
    case VK_LEFT: return SketchKey::kLeft;
    case VK_RIGHT: return SketchKey::kRight;
    case VK_UP: return SketchKey::kUp;
    case VK_DOWN: return SketchKey::kDown;
    default: return std::nullopt;
  }
}

LRESULT CALLBACK SketchProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  SketchWindow* sketch = Of(hwnd);
  // Handled before the check for a form, so the SketchWindow is freed whatever it holds.
  if (message == WM_NCDESTROY) {
    delete sketch;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    return DefWindowProcA(hwnd, message, wparam, lparam);
  }
  if (!sketch || !sketch->form) return DefWindowProcA(hwnd, message, wparam, lparam);
  Form1& form = *sketch->form;
  switch (message) {
    case WM_PAINT: Paint(hwnd, *sketch); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: form.Sketch1_Resize(LOWORD(lparam), HIWORD(lparam)); return 0;
    case WM_GETDLGCODE:
      // The arrows and + and - move and zoom the drawing; Tab still leaves it.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      // Keeps the moves and the release coming here when a drag leaves the window.
      SetCapture(hwnd);
      form.Sketch1_MouseDown(At(lparam));
      return 0;
    case WM_MOUSEMOVE:
      if (wparam & MK_LBUTTON) form.Sketch1_MouseMove(At(lparam));
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) ReleaseCapture();
      form.Sketch1_MouseUp(At(lparam));
      return 0;
    // This message replaces the second WM_LBUTTONDOWN, so Form1 gets no second Sketch1_MouseDown,
    // though the release that follows still calls Sketch1_MouseUp.
    case WM_LBUTTONDBLCLK: form.Sketch1_DblClick(At(lparam)); return 0;
    case WM_MOUSEWHEEL: {
      // The wheel's place comes in screen coordinates.
      POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      ScreenToClient(hwnd, &p);
      // Counted in notches: a delta of -240 gives -2.0, and 60 gives 0.5, which integer division
      // would lose.
      form.Sketch1_MouseWheel({static_cast<double>(p.x), static_cast<double>(p.y)},
                              GET_WHEEL_DELTA_WPARAM(wparam) / static_cast<double>(WHEEL_DELTA));
      return 0;
    }
    case WM_KEYDOWN:
      if (const auto key = KeyOf(wparam); key && form.Sketch1_KeyDown(*key)) return 0;
      break;
    default: break;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

}  // namespace

const char* RegisterSketchClass(HINSTANCE instance) {
  static bool registered = false;
  if (!registered) {
    registered = true;
    WNDCLASSEXA sketch{};
    sketch.cbSize = sizeof(sketch);
    sketch.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    sketch.lpfnWndProc = SketchProc;
    sketch.hInstance = instance;
    sketch.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND));
    sketch.lpszClassName = kSketchClass;
    RegisterClassExA(&sketch);
  }
  return kSketchClass;
}

void AttachSketch(HWND sketch, Form1& form, HFONT font, HFONT bold) {
  // A repeated call keeps the existing SketchWindow and replaces its pointers, so new fonts can be
  // handed over.
  auto* window = Of(sketch);
  if (!window) {
    window = new SketchWindow;
    SetWindowLongPtrA(sketch, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  window->form = &form;
  window->font = font;
  window->bold = bold;
}

}  // namespace polnex::shell
