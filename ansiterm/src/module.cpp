// Emulator lifecycle: open, report the options, close; the module's load hook and
// its shared state.
#include "emulator.h"

#include <cstring>

namespace ansiterm {

platform::Instance ModuleInstance = nullptr;
TermEmul* CurrentEmul = nullptr;
TermRect ClearRectBuffer = {0, 0, 0, 0};
char ReportBuffer[16] = {};
char KeyBuffer[16] = {};

namespace {
// Auto New Line off, Local Echo off, Auto Line Wrap on: bytes 00 00 00 00 01 00.
constexpr TermConfig kDefaultConfig = {0, 0, 1};
constexpr char kTermName[] = "ANSI (IBM-PC) Emulation";
}  // namespace

bool module_load_notification(platform::Instance instance, bool) {
  ModuleInstance = instance;
  return true;
}

}  // namespace ansiterm

using namespace ansiterm;

extern "C" {

ANSITERM_API HANDLE OpenTerm(HWND owner, const TermConfig* config_or_null,
                             const TermCallbacks* callbacks) {
  if (callbacks == nullptr) return nullptr;
  HANDLE h = platform::local_alloc_zeroed(sizeof(TermEmul));
  if (h == nullptr) return nullptr;
  TermEmul* e = lock_and_bind(h);
  if (e == nullptr) {
    platform::local_free(h);
    return nullptr;
  }
  std::memcpy(&e->Config, &kDefaultConfig, sizeof(TermConfig));
  if (config_or_null != nullptr) std::memcpy(&e->Config, config_or_null, sizeof(TermConfig));
  std::memcpy(&e->Callbacks, callbacks, sizeof(TermCallbacks));
  e->hwndOwner = owner;
  e->nRow = e->nCol = e->nSavedRow = e->nSavedCol = 0;
  e->bFore = 7;
  e->bBack = 0;
  e->fUnderline = e->fReverse = e->fEscape = e->fControlSeq = 0;
  platform::local_unlock(h);
  // The record is unlocked now; the name goes out through the host's own table.
  callbacks->SetTermName(kTermName);
  return h;
}

ANSITERM_API HANDLE CloseTerm(HANDLE h) {
  TermEmul* e = static_cast<TermEmul*>(platform::local_lock(h));
  if (e != nullptr) {
    if (CurrentEmul == e) CurrentEmul = nullptr;
    platform::local_unlock(h);
  }
  return platform::local_free(h);
}

ANSITERM_API std::int32_t GetTermConfig(HANDLE h, TermConfig* out) {
  if (out == nullptr) return 0;
  TermEmul* e = lock_and_bind(h);
  if (e == nullptr) return 0;
  std::memcpy(out, &e->Config, sizeof(TermConfig));
  platform::local_unlock(h);
  return 1;
}

}  // extern "C"
