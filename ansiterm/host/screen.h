// An 80x25 screen of characters and attributes, kept by a host from the module's
// callbacks. Used by the host program and the benchmark.
#ifndef ANSITERM_HOST_SCREEN_H
#define ANSITERM_HOST_SCREEN_H

#include "ansiterm.h"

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

    void reset() {
        attr_ = kDefaultAttr;
        for (auto &row : cells_)
            for (auto &c : row) c = Cell{' ', kDefaultAttr};
        top_ = 0;
        map_lines();
        cursorCol_ = cursorRow_ = 0;
        sent_.clear();
    }

    void put(std::int32_t col, std::int32_t row, std::int32_t ch) {
        if (col >= 0 && col < kCols && row >= 0 && row < kRows)
            line(row)[col] = Cell{static_cast<std::uint8_t>(ch), attr_};
    }

    // Blanks an inclusive rectangle clipped to the screen (a pending wrap may hand
    // over column 80, or an empty rectangle); null blanks everything.
    void clear(const TermRect *r) {
        int left = 0, top = 0, right = kCols - 1, bottom = kRows - 1;
        if (r != nullptr) {
            left = r->left < 0 ? 0 : r->left;
            top = r->top < 0 ? 0 : r->top;
            right = r->right > kCols - 1 ? kCols - 1 : r->right;
            bottom = r->bottom > kRows - 1 ? kRows - 1 : r->bottom;
        }
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) line(y)[x] = Cell{' ', attr_};
    }

    // The rows form a ring, so a scroll moves no cells: the old top row becomes the
    // blank bottom row.
    void scroll_up() {
        top_ = top_ + 1 == kRows ? 0 : top_ + 1;
        Cell *bottom = lines_[0];
        for (int row = 0; row < kRows - 1; ++row) lines_[row] = lines_[row + 1];
        lines_[kRows - 1] = bottom;
        for (int x = 0; x < kCols; ++x) bottom[x] = Cell{' ', attr_};
    }

    void set_attr(std::int32_t attr) { attr_ = static_cast<std::uint8_t>(attr); }
    void move_cursor(std::int32_t col, std::int32_t row) {
        cursorCol_ = col;
        cursorRow_ = row;
    }
    void send(const char *bytes, std::int32_t count) { sent_.append(bytes, static_cast<std::size_t>(count)); }
    void send(std::int32_t ch) { sent_.push_back(static_cast<char>(ch)); }

    const Cell &at(int col, int row) const { return cells_[ring(row)][col]; }
    std::uint8_t attr() const { return attr_; }
    int cursor_col() const { return cursorCol_; }
    int cursor_row() const { return cursorRow_; }
    const std::string &sent() const { return sent_; }

private:
    int ring(int row) const { return top_ + row >= kRows ? top_ + row - kRows : top_ + row; }
    Cell *line(int row) { return lines_[row]; }
    void map_lines() {
        for (int row = 0; row < kRows; ++row) lines_[row] = cells_[ring(row)];
    }

    Cell cells_[kRows][kCols];
    Cell *lines_[kRows] = {}; // screen row to its storage row
    int top_ = 0;
    std::uint8_t attr_ = kDefaultAttr;
    int cursorCol_ = 0;
    int cursorRow_ = 0;
    std::string sent_;
};

// Callbacks that keep one Screen. The module's callbacks carry no context, so the
// screen they draw on is bound here, one at a time.
struct ScreenBinding {
    static inline Screen *current = nullptr;

    static intptr_t send_char(int32_t ch) { current->send(ch); return 0; }
    static intptr_t send_string(const char *b, int32_t n) { current->send(b, n); return 0; }
    static intptr_t update_screen() { return 0; }
    static intptr_t put_char(int32_t col, int32_t row, int32_t ch) { current->put(col, row, ch); return 0; }
    static intptr_t scroll_up(int32_t, int32_t, int32_t) { current->scroll_up(); return 0; }
    static intptr_t clear_rect(const TermRect *r) { current->clear(r); return 0; }
    static intptr_t move_cursor(int32_t col, int32_t row, int32_t) { current->move_cursor(col, row); return 0; }
    static intptr_t set_term_name(const char *) { return 0; }
    static intptr_t set_attr(int32_t attr) { current->set_attr(attr); return 0; }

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

} // namespace ansiterm_host

#endif
