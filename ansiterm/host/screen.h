// An 80x25 screen of characters and attributes, kept by a host from the module's
// callbacks. Used by the host program and the benchmark.
#ifndef ANSITERM_HOST_SCREEN_H
#define ANSITERM_HOST_SCREEN_H

#include "ansiterm.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace ansiterm_host {

struct Cell {
  std::uint8_t ch;
  std::uint8_t attr;
};

class Screen {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;
  // White on black in the module's attribute layout (foreground in bits 3-5).
  static constexpr std::uint8_t kDefaultAttr = 0x38;

  Screen() { reset(); }
  // The row table points into this object's own cells.
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void reset() {
    set_attr(kDefaultAttr);
    std::fill(std::begin(cells_), std::end(cells_), blank());
    for (int row = 0; row < kRows; ++row) rows_[row] = cells_ + row * kCols;
    cursorCol_ = cursorRow_ = 0;
    sent_.clear();
  }

  // One cell with the current attribute. The module only hands over cells of
  // the screen; a stray coordinate is dropped rather than written elsewhere.
  void put(std::int32_t col, std::int32_t row, std::int32_t ch) {
    if (static_cast<std::uint32_t>(col) < kCols && static_cast<std::uint32_t>(row) < kRows)
      rows_[row][col] = static_cast<std::uint16_t>(attrHigh_ | static_cast<std::uint8_t>(ch));
  }

  // Blanks an inclusive rectangle clipped to the screen (a pending wrap may hand
  // over column 80, or an empty rectangle); null blanks everything.
  void clear(const TermRect* r) {
    int left = 0, top = 0, right = kCols - 1, bottom = kRows - 1;
    if (r != nullptr) {
      left = std::max(r->left, 0);
      top = std::max(r->top, 0);
      right = std::min(r->right, kCols - 1);
      bottom = std::min(r->bottom, kRows - 1);
    }
    if (left > right) return;
    for (int y = top; y <= bottom; ++y) std::fill(rows_[y] + left, rows_[y] + right + 1, blank());
  }

  // The row starts form a ring, so a scroll moves no cells: the old top row's
  // storage becomes the blank bottom row.
  void scroll_up() {
    std::uint16_t* const reused = rows_[0];
    std::copy(rows_ + 1, rows_ + kRows, rows_);
    rows_[kRows - 1] = reused;
    std::fill(reused, reused + kCols, blank());
  }

  void set_attr(std::int32_t attr) {
    attrHigh_ = static_cast<std::uint16_t>(static_cast<std::uint8_t>(attr) << 8);
  }
  void move_cursor(std::int32_t col, std::int32_t row) {
    cursorCol_ = col;
    cursorRow_ = row;
  }
  void send(const char* bytes, std::int32_t count) {
    sent_.append(bytes, static_cast<std::size_t>(count));
  }
  void send(std::int32_t ch) { sent_.push_back(static_cast<char>(ch)); }

  Cell at(int col, int row) const {
    const std::uint16_t v = rows_[row][col];
    return Cell{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
  }
  std::uint8_t attr() const { return static_cast<std::uint8_t>(attrHigh_ >> 8); }
  int cursor_col() const { return cursorCol_; }
  int cursor_row() const { return cursorRow_; }
  const std::string& sent() const { return sent_; }

 private:
  std::uint16_t blank() const { return static_cast<std::uint16_t>(attrHigh_ | ' '); }

  // What PutChar touches comes first: the row starts and the attribute, kept in
  // the high byte of a cell so that a cell is one 16-bit store.
  std::uint16_t* rows_[kRows] = {};  // screen row to the start of its storage row
  std::uint16_t attrHigh_ = kDefaultAttr << 8;
  std::uint16_t cells_[kRows * kCols];  // character in the low byte, attribute in the high
  int cursorCol_ = 0;
  int cursorRow_ = 0;
  std::string sent_;
};

// Callbacks that keep one Screen. The module's callbacks carry no context, so the
// screen they draw on is bound here, one at a time. The module reaches them only
// through the table, as any host's.
struct ScreenBinding {
  static inline Screen* current = nullptr;

  static intptr_t send_char(int32_t ch) {
    current->send(ch);
    return 0;
  }
  static intptr_t send_string(const char* b, int32_t n) {
    current->send(b, n);
    return 0;
  }
  static intptr_t update_screen() { return 0; }
  static intptr_t put_char(int32_t col, int32_t row, int32_t ch) {
    current->put(col, row, ch);
    return 0;
  }
  static intptr_t scroll_up(int32_t, int32_t, int32_t) {
    current->scroll_up();
    return 0;
  }
  static intptr_t clear_rect(const TermRect* r) {
    current->clear(r);
    return 0;
  }
  static intptr_t move_cursor(int32_t col, int32_t row, int32_t) {
    current->move_cursor(col, row);
    return 0;
  }
  static intptr_t set_term_name(const char*) { return 0; }
  static intptr_t set_attr(int32_t attr) {
    current->set_attr(attr);
    return 0;
  }

  static TermCallbacks table() {
    TermCallbacks t{};
    t.SendChar = send_char;
    t.SendString = send_string;
    t.UpdateScreen = update_screen;
    t.PutChar = put_char;
    t.ScrollUp = scroll_up;
    t.ClearRect = clear_rect;
    t.MoveCursor = move_cursor;
    t.SetTermName = set_term_name;
    t.SetAttr = set_attr;
    return t;
  }
};

}  // namespace ansiterm_host

#endif
