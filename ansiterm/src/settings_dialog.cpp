// The settings dialog "ANSI (IBM-PC) Terminal Settings": three check boxes for
// Auto New Line, Local Echo and Auto Line Wrap. The dialog finds its emulator
// through the window property "hEmul"; OK writes the boxes into the options,
// Cancel leaves them alone.
#include "emulator.h"

namespace ansiterm {
namespace {

constexpr char kEmulProp[] = "hEmul";
constexpr char kTemplateName[] = "TermDlgBox";

constexpr int kIdOk = TERM_IDOK;
constexpr int kIdCancel = TERM_IDCANCEL;
constexpr int kIdAutoNewLine = TERM_ID_AUTONEWLINE;
constexpr int kIdLocalEcho = TERM_ID_LOCALECHO;
constexpr int kIdAutoWrap = TERM_ID_AUTOWRAP;

// A stored option counts as set when non-zero; the box shows it as checked.
unsigned box_state_of(std::uint16_t option) { return option != 0 ? 1u : 0u; }
std::uint16_t option_of(unsigned box_state) { return box_state != 0 ? 1u : 0u; }

// Sets the boxes from the emulator's options; 1 lets the dialog give the focus to
// the first control, 0 when the property leads to no emulator.
std::intptr_t init_dialog(HWND dialog) {
  HANDLE h = platform::get_prop(dialog, kEmulProp);
  TermEmul* e = lock_and_bind(h);
  if (e == nullptr) return 0;
  platform::check_dlg_button(dialog, kIdAutoNewLine, box_state_of(e->Config.fAutoNewLine));
  platform::check_dlg_button(dialog, kIdLocalEcho, box_state_of(e->Config.fLocalEcho));
  platform::check_dlg_button(dialog, kIdAutoWrap, box_state_of(e->Config.fAutoWrap));
  platform::local_unlock(h);
  return 1;
}

// Writes the boxes into the emulator's options; false when there is no emulator.
bool apply_dialog(HWND dialog) {
  HANDLE h = platform::get_prop(dialog, kEmulProp);
  TermEmul* e = lock_and_bind(h);
  if (e == nullptr) return false;
  e->Config.fAutoNewLine = option_of(platform::is_dlg_button_checked(dialog, kIdAutoNewLine));
  e->Config.fLocalEcho = option_of(platform::is_dlg_button_checked(dialog, kIdLocalEcho));
  e->Config.fAutoWrap = option_of(platform::is_dlg_button_checked(dialog, kIdAutoWrap));
  platform::local_unlock(h);
  return true;
}

void close_dialog(HWND dialog) {
  platform::remove_prop(dialog, kEmulProp);
  platform::end_dialog(dialog, 1);
}

}  // namespace
}  // namespace ansiterm

using namespace ansiterm;

extern "C" {

ANSITERM_API std::intptr_t TermDlgProc(HWND dialog, std::uint32_t message, std::uintptr_t wparam,
                                       std::intptr_t lparam) {
  switch (message) {
    case TERM_WM_INITDIALOG:
      platform::set_prop(dialog, kEmulProp, reinterpret_cast<HANDLE>(lparam));
      return init_dialog(dialog);
    case TERM_WM_COMMAND:
      switch (static_cast<int>(wparam & 0xFFFFu)) {
        case kIdOk:
          if (apply_dialog(dialog)) close_dialog(dialog);  // else the dialog stays open
          return 1;
        case kIdCancel: close_dialog(dialog); return 1;
        default: return 0;
      }
    default: return 0;
  }
}

ANSITERM_API std::intptr_t SetupTerm(HANDLE h) {
  TermEmul* e = lock_and_bind(h);
  if (e == nullptr) return -1;
  const std::intptr_t result = platform::dialog_box_param(
      ModuleInstance, kTemplateName, e->hwndOwner, TermDlgProc, reinterpret_cast<std::intptr_t>(h));
  platform::local_unlock(h);
  return result;
}

}  // extern "C"
