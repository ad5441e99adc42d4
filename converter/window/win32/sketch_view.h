#pragma once
// The drawing area of the "Job Check" page on Win32: a window class of its own that
// paints Form1's sketch through the page's view transform (into a bitmap first, so
// that a drag does not flicker) and forwards the mouse, the wheel and the keys to
// Form1.

#include <windows.h>

namespace polnex::shell {

class Form1;

// The class name of the drawing area; registered once.
const char* RegisterSketchClass(HINSTANCE instance);
// Ties a drawing area made of that class to the window's logic and fonts.
void AttachSketch(HWND sketch, Form1& form, HFONT font, HFONT bold);

}  // namespace polnex::shell
