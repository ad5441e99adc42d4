// The table of terminal cases: byte streams, typed characters and keys, each with
// the callback trace a recording host must see (format: recording_host.h). Plain
// C++, shared by every test host that loads the module.
#ifndef ANSITERM_TESTS_TERM_CASES_H
#define ANSITERM_TESTS_TERM_CASES_H

#include "ansiterm.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace ansiterm_test {

struct Step {
  enum class Kind { Write, Char, Key };
  Kind kind = Kind::Write;
  std::string bytes;         // Write: the buffer
  std::int32_t count = 0;    // Write: the count passed (normally bytes.size())
  std::int32_t literal = 0;  // Write: the literal flag
  std::int32_t value = 0;    // Char: the character; Key: the virtual-key code
  int emulator = 0;          // 0 or 1
  bool quiet = false;        // its callbacks are left out of the trace (setup)
};

Step write(std::string bytes, int emulator = 0);
Step write_count(std::string bytes, std::int32_t count);
Step literal(std::string bytes);
Step typed(std::int32_t ch, int emulator = 0);
Step key(std::int32_t virtual_key, int emulator = 0);
Step prep(std::string bytes, int emulator = 0);  // a quiet write

struct TermCase {
  std::string name;  // also the test's name
  std::vector<Step> steps;
  std::string trace;                            // emulator 0, after OpenTerm
  std::optional<TermConfig> config = {};        // handed to OpenTerm; none: a null pointer
  std::optional<TermConfig> expectConfig = {};  // GetTermConfig after the steps
  int emulators = 1;
  std::optional<TermConfig> config2 = {};  // the second emulator's
  std::string trace2 = {};
  std::optional<TermConfig> expectConfig2 = {};
};

const std::vector<TermCase>& term_cases();

// A case as a failing test shows it: its name and its steps, the bytes escaped
// ("write \"\\033[2J\"", "key 0x25"). Found by GoogleTest's printer, which would
// otherwise dump the case's bytes.
void PrintTo(const TermCase& c, std::ostream* os);

// Virtual-key codes used by the cases.
inline constexpr std::int32_t kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;
inline constexpr std::int32_t kVkEnd = 0x23, kVkHome = 0x24, kVkInsert = 0x2D, kVkDelete = 0x2E,
                              kVkF1 = 0x70;

}  // namespace ansiterm_test

#endif
