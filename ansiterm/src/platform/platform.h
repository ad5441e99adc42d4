// The services the terminal module takes from its platform, in one narrow seam:
// movable local memory with a lock count, window properties, the modal dialog and
// its check boxes, the alert sound, filling a rectangle, formatting the
// cursor-position report, and the module's load notification.
//
// The Linux build implements these in platform_linux.cpp; a Windows build maps them
// one to one onto LocalAlloc/LocalLock/LocalUnlock/LocalFree, SetPropA/GetPropA/
// RemovePropA, DialogBoxParamA/EndDialog/CheckDlgButton/IsDlgButtonChecked,
// MessageBeep, SetRect, wsprintfA and DllMain.
#ifndef ANSITERM_PLATFORM_H
#define ANSITERM_PLATFORM_H

#include "ansiterm.h"

#include <cstddef>
#include <cstdint>

namespace ansiterm::platform {

using Handle = void*;    // handle of a movable memory block
using Window = void*;    // window handle
using Instance = void*;  // the module's instance handle
using DialogProc =
    TermDlgProcProc;  // the module's TermDlgProc, in the platform's calling convention

// A movable, zero-filled block; null when it cannot be allocated.
Handle local_alloc_zeroed(std::size_t size);
// Raises the lock count and returns the block's address; null when the handle
// yields no block.
void* local_lock(Handle block);
// Lowers the lock count; non-zero only while the block stays locked.
std::int32_t local_unlock(Handle block);
// Null when the block was freed, the handle itself when it was not.
Handle local_free(Handle block);

bool set_prop(Window window, const char* name, Handle value);
Handle get_prop(Window window, const char* name);
Handle remove_prop(Window window, const char* name);

// Runs a modal dialog from a template of the module; -1 when it cannot be shown.
std::intptr_t dialog_box_param(Instance instance, const char* template_name, Window owner,
                               DialogProc procedure, std::intptr_t init_param);
bool end_dialog(Window dialog, std::intptr_t result);
bool check_dlg_button(Window dialog, int control_id, unsigned state);
unsigned is_dlg_button_checked(Window dialog, int control_id);

// The platform's alert sound of the given type (0: the default sound).
void message_beep(unsigned type);

// Stores the four values in the rectangle exactly as given (nothing is reordered, so
// left may exceed right); false when there is no rectangle.
bool set_rect(TermRect* rect, std::int32_t left, std::int32_t top, std::int32_t right,
              std::int32_t bottom);

// Formats the cursor-position report: ESC, '[', row, ';', col, 'R', the numbers in
// plain decimal, then a NUL, into the size bytes at buffer. Returns the length
// without the NUL. A report that does not fit is cut to size - 1 bytes (nothing is
// written when size is 0), so the result never exceeds size - 1.
std::size_t format_position_report(char* buffer, std::size_t size, std::int32_t row,
                                   std::int32_t col);

}  // namespace ansiterm::platform

namespace ansiterm {
// Called by the platform on every load and unload of the module.
bool module_load_notification(platform::Instance instance, bool loading);
}  // namespace ansiterm

#endif
