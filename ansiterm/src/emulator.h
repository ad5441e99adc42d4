// The emulator record and the state the module shares between all emulators.
#ifndef ANSITERM_EMULATOR_H
#define ANSITERM_EMULATOR_H

#include "ansiterm.h"
#include "platform/platform.h"

#include <cstdint>

// One emulator per host terminal window; zero-filled when allocated.
struct TermEmul {
  TermCallbacks Callbacks;   // copy of the host's table
  TermConfig Config;         // the three options
  HWND hwndOwner;            // host window, owner of the settings dialog
  std::int32_t fEscape;      // an ESC was received
  std::int32_t fControlSeq;  // inside an ESC [ control sequence
  std::int32_t nParams;      // parameters collected so far
  char szDigits[80];         // digits of the parameter being read, NUL-terminated
  std::int32_t aParams[10];  // parameters of the current control sequence
  std::int32_t nRow;         // cursor row, 0-24
  std::int32_t nCol;         // cursor column, 0-79; 80 while a wrap is pending
  std::int32_t nSavedRow;    // position saved by ESC [ s
  std::int32_t nSavedCol;
  std::uint8_t bFore;  // colour indexes 0-7 in ANSI order
  std::uint8_t bBack;
  std::int32_t fUnderline;
  std::int32_t fReverse;
};

static_assert(sizeof(TermConfig) == 6, "the options block is exchanged as 6 bytes");
static_assert(sizeof(TermCallbacks) == 13 * sizeof(void*), "the host's table has 13 entries");

namespace ansiterm {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kMaxParams = 10;
inline constexpr int kMaxDigits = 79;

// Module-wide state, shared by all emulators (one call at a time, on the host's
// window thread).
extern platform::Instance ModuleInstance;
extern TermEmul* CurrentEmul;     // the emulator the running call works on
extern TermRect ClearRectBuffer;  // rectangle handed to ClearRect
extern char ReportBuffer[16];     // cursor-position report
extern char KeyBuffer[16];        // cursor-key sequence

// Locks the handle and binds its record as the current emulator; null when the
// handle yields no record (nothing is bound then).
inline TermEmul* lock_and_bind(HANDLE h) {
  auto* e = static_cast<TermEmul*>(platform::local_lock(h));
  if (e != nullptr) CurrentEmul = e;
  return e;
}

}  // namespace ansiterm

#endif
