// A host that records every callback of the module as a line of text, one trace per
// emulator (the callbacks carry no context, so each emulator gets its own table).
//
// Tokens, joined by " | ":
//   SendChar 65        SendString "\e[D"      Update
//   Put 3,0 "abc"      (consecutive cells of one row merge into one run)
//   Scroll 0,1,0       Clear 0,1,79,24        Clear all      Cursor 80,0
//   Attr 0x38          Name "ANSI (IBM-PC) Emulation"
// Bytes in quotes: printable ASCII as is, ESC as \e, '"' and '\' escaped, others \xNN.
// Shared by every test host; no test framework here.
#ifndef ANSITERM_TESTS_RECORDING_HOST_H
#define ANSITERM_TESTS_RECORDING_HOST_H

#include "ansiterm.h"

#include <string>

namespace ansiterm_test {

std::string quoted(const std::string& bytes);

class Recorder {
 public:
  static constexpr int kSlots = 2;

  // The table whose callbacks record into the trace of `slot`.
  static TermCallbacks callbacks(int slot);
  static std::string trace(int slot);  // tokens joined by " | "
  static void clear();
  static void clear(int slot);
};

}  // namespace ansiterm_test

#endif
