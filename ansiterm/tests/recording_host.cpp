/*
 * Turns callback calls into text tokens so that a test can compare a whole run with one string. A
 * callback carries no context, so the slot number is compiled into the function as a template
 * argument, and the function appends to that slot's entry in a global array. Adjacent character
 * cells are folded into one token as they arrive; other callbacks add a token of their own. The
 * traces outlive a test, so they have to be cleared before the next one starts.
 */
#include "recording_host.h"

#include <cstdio>
#include <vector>

namespace ansiterm_test {

std::string quoted(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      out += "\\e";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      // c is unsigned, so 0x80 prints as \x80; a signed char would be widened to a negative int
      // and print eight digits.
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out + "\"";
}

namespace {

struct SlotTrace {
  std::vector<std::string> tokens;
  bool lastIsPut = false;
  int putCol = 0, putRow = 0, putNextCol = 0;
  std::string putRun;

  void add(std::string token) {
    tokens.push_back(std::move(token));
    // Any token ends the current run, so a Put after an Update starts a new token even in the next
    // column.
    lastIsPut = false;
  }
  void put(int col, int row, int ch) {
    // Only the cell right after the last one extends the run: 'a' at 3,0 sets putNextCol to 4, so
    // 'b' at 4,0 rewrites the token to Put 3,0 "ab".
    if (lastIsPut && row == putRow && col == putNextCol) {
      putRun += static_cast<char>(ch);
      ++putNextCol;
      tokens.back() =
          "Put " + std::to_string(putCol) + "," + std::to_string(putRow) + " " + quoted(putRun);
      return;
    }
    putRun.assign(1, static_cast<char>(ch));
    add("Put " + std::to_string(col) + "," + std::to_string(row) + " " + quoted(putRun));
    // Must follow add(), which resets the flag.
    lastIsPut = true;
    putCol = col;
    putRow = row;
    putNextCol = col + 1;
  }
};

SlotTrace slots[Recorder::kSlots];

std::string nums(std::initializer_list<long long> values) {
  std::string out;
  for (long long v : values) {
    if (!out.empty()) out += ',';
    out += std::to_string(v);
  }
  return out;
}

template <int S>
struct Slot {
  static intptr_t ANSITERM_CALLBACK send_char(int32_t ch) {
    slots[S].add("SendChar " + std::to_string(ch));
    return 0;
  }
  static intptr_t ANSITERM_CALLBACK send_string(const char* bytes, int32_t count) {
    slots[S].add("SendString " +
                 quoted(std::string(bytes, count > 0 ? static_cast<std::size_t>(count) : 0)));
    return 0;
  }
  static intptr_t ANSITERM_CALLBACK update_screen() {
    slots[S].add("Update");
    return 0;
  }
  static intptr_t ANSITERM_CALLBACK put_char(int32_t col, int32_t row, int32_t ch) {
    // put() keeps one byte per cell, so a wider value gets its own token instead of being cut to
    // its low byte.
    if (ch < 0 || ch > 255) {
      slots[S].add("PutOutOfRange " + nums({col, row, ch}));
      return 0;
    }
    slots[S].put(col, row, ch);
    return 0;
  }
  static intptr_t ANSITERM_CALLBACK scroll_up(int32_t a, int32_t b, int32_t c) {
    slots[S].add("Scroll " + nums({a, b, c}));
    return 0;
  }
  static intptr_t ANSITERM_CALLBACK clear_rect(const TermRect* r) {
    slots[S].add(r ? "Clear " + nums({r->left, r->top, r->right, r->bottom})
                   : std::string("Clear all"));
    return 0;
  }
  static intptr_t ANSITERM_CALLBACK move_cursor(int32_t col, int32_t row, int32_t zero) {
    std::string token = "Cursor " + nums({col, row});
    // The third argument shows up only when it is not zero, which makes an unexpected value break
    // the comparison.
    if (zero != 0) {
      token += ',';
      token += std::to_string(zero);
    }
    slots[S].add(std::move(token));
    return 0;
  }
  static intptr_t ANSITERM_CALLBACK set_term_name(const char* name) {
    slots[S].add("Name " + quoted(name ? name : "(null)"));
    return 0;
  }
  static intptr_t ANSITERM_CALLBACK set_attr(int32_t attr) {
    char buf[16];
    // The longest result is seven characters, eight hex digits and the terminator, which exactly
    // fills the 16 bytes.
    std::snprintf(buf, sizeof buf, "Attr 0x%02x", static_cast<unsigned>(attr));
    slots[S].add(buf);
    return 0;
  }
  // Entries the module must never call.
  static intptr_t ANSITERM_CALLBACK unused() {
    slots[S].add("UnusedEntryCalled");
    return 0;
  }

  static TermCallbacks table() {
    TermCallbacks t{};
    t.SendChar = send_char;
    t.SendString = send_string;
    t.UpdateScreen = update_screen;
    t.PutChar = put_char;
    t.Unused4 = unused;
    t.ScrollUp = scroll_up;
    t.ClearRect = clear_rect;
    t.MoveCursor = move_cursor;
    t.Unused8 = unused;
    t.SetTermName = set_term_name;
    t.SetAttr = set_attr;
    t.Unused11 = unused;
    t.Unused12 = unused;
    return t;
  }
};

}  // namespace

TermCallbacks Recorder::callbacks(int slot) {
  // slot must be 0 or 1; trace() and clear(slot) use it directly as an array index.
  return slot == 0 ? Slot<0>::table() : Slot<1>::table();
}

std::string Recorder::trace(int slot) {
  std::string out;
  for (const auto& t : slots[slot].tokens) {
    if (!out.empty()) out += " | ";
    out += t;
  }
  return out;
}

void Recorder::clear() {
  for (int i = 0; i < kSlots; ++i) clear(i);
}

// Replacing the whole entry also drops the open run, so the next Put cannot join one from before
// the clear.
void Recorder::clear(int slot) { slots[slot] = SlotTrace{}; }

}  // namespace ansiterm_test
