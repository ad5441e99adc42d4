// Windows implementation of the module's platform services: each one is the
// Windows API call of the same name (SetRect for the rectangle, wsprintfA for the
// report), so the emulator record lives in a movable local memory block, the dialog
// is the real modal dialog from the module's own template, and the window property
// is a real window property.
#include "platform.h"

#include <windows.h>

#include <cstring>

namespace ansiterm::platform {

Handle local_alloc_zeroed(std::size_t size) {
  return LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, size);
}

void* local_lock(Handle block) {
  return block != nullptr ? LocalLock(static_cast<HLOCAL>(block)) : nullptr;
}

std::int32_t local_unlock(Handle block) { return LocalUnlock(static_cast<HLOCAL>(block)); }

Handle local_free(Handle block) { return LocalFree(static_cast<HLOCAL>(block)); }

bool set_prop(Window window, const char* name, Handle value) {
  return SetPropA(static_cast<HWND>(window), name, value) != FALSE;
}

Handle get_prop(Window window, const char* name) {
  return GetPropA(static_cast<HWND>(window), name);
}

Handle remove_prop(Window window, const char* name) {
  return RemovePropA(static_cast<HWND>(window), name);
}

std::intptr_t dialog_box_param(Instance instance, const char* template_name, Window owner,
                               DialogProc procedure, std::intptr_t init_param) {
  // The dialog procedure's parameter types are the platform's own under other
  // names (on 32-bit Windows LPARAM is a long, intptr_t an int, both 32 bits).
  return DialogBoxParamA(static_cast<HINSTANCE>(instance), template_name, static_cast<HWND>(owner),
                         reinterpret_cast<DLGPROC>(procedure), static_cast<LPARAM>(init_param));
}

bool end_dialog(Window dialog, std::intptr_t result) {
  return EndDialog(static_cast<HWND>(dialog), result) != FALSE;
}

bool check_dlg_button(Window dialog, int control_id, unsigned state) {
  return CheckDlgButton(static_cast<HWND>(dialog), control_id, state) != FALSE;
}

unsigned is_dlg_button_checked(Window dialog, int control_id) {
  return IsDlgButtonChecked(static_cast<HWND>(dialog), control_id);
}

void message_beep(unsigned type) { MessageBeep(type); }

// SetRect fills the platform's own rectangle, whose fields are 32 bits as well.
static_assert(sizeof(LONG) == sizeof(std::int32_t), "a rectangle's fields are 32-bit on Windows");

bool set_rect(TermRect* rect, std::int32_t left, std::int32_t top, std::int32_t right,
              std::int32_t bottom) {
  if (rect == nullptr) return false;
  RECT r;
  if (SetRect(&r, left, top, right, bottom) == FALSE) return false;
  rect->left = r.left;
  rect->top = r.top;
  rect->right = r.right;
  rect->bottom = r.bottom;
  return true;
}

namespace {
// wsprintfA takes no buffer size (and writes at most 1024 bytes): it formats into
// this many bytes, enough for the longest report of any two 32-bit numbers,
// ESC [ -2147483648 ; -2147483648 R and the NUL (27 bytes).
constexpr std::size_t kReportText = 32;
}  // namespace

std::size_t format_position_report(char* buffer, std::size_t size, std::int32_t row,
                                   std::int32_t col) {
  if (size == 0) return 0;
  char text[kReportText];
  const int n = wsprintfA(text, "\x1b[%d;%dR", static_cast<int>(row), static_cast<int>(col));
  std::size_t length = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (length >= size) length = size - 1;
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return length;
}

}  // namespace ansiterm::platform

// The platform's load and unload notification: the module records its instance
// handle every time (SetupTerm needs it to find the dialog template) and reports
// success.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  ansiterm::module_load_notification(instance, reason != DLL_PROCESS_DETACH);
  return TRUE;
}
