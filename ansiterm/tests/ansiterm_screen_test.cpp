// The host's screen kept from the callbacks (host program and benchmark): cells
// with their attributes, the ring of rows behind scrolling, and the clipping of
// erase rectangles.
#include "screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ansiterm_host::Screen;

// One screen row as text, NULs and blanks alike shown as spaces.
std::string row_text(const Screen& s, int row) {
  std::string out;
  for (int col = 0; col < Screen::kCols; ++col) out += static_cast<char>(s.at(col, row).ch);
  return out;
}

// Writes "<n>" at the start of a row, as a line of numbered output would.
void label(Screen& s, int row, int n) {
  const std::string text = std::to_string(n);
  for (std::size_t i = 0; i < text.size(); ++i) s.put(static_cast<int>(i), row, text[i]);
}

TEST(HostScreen, CellKeepsCharacterAndTheAttributeOfItsTime) {
  Screen s;
  s.put(0, 0, 'a');
  s.set_attr(0x47);
  s.put(79, 24, 0xDB);
  EXPECT_EQ(s.at(0, 0).ch, 'a');
  EXPECT_EQ(s.at(0, 0).attr, Screen::kDefaultAttr);
  EXPECT_EQ(s.at(79, 24).ch, 0xDB);
  EXPECT_EQ(s.at(79, 24).attr, 0x47);
  EXPECT_EQ(s.at(1, 0).ch, ' ');
}

TEST(HostScreen, StrayCoordinatesAreDropped) {
  Screen s;
  for (const auto& [col, row] : {std::pair{80, 0}, {-1, 0}, {0, 25}, {0, -1}}) s.put(col, row, 'x');
  for (int row = 0; row < Screen::kRows; ++row)
    EXPECT_EQ(row_text(s, row), std::string(80, ' ')) << row;
}

// Every scroll is one more numbered line at the bottom; after more scrolls than
// the ring has rows, the screen shows the last 25 lines in order and the new
// bottom row is blank in the attribute of the moment.
TEST(HostScreen, ScrollsKeepRowsInOrderAroundTheRing) {
  Screen s;
  for (int row = 0; row < Screen::kRows; ++row) label(s, row, row);
  for (int n = Screen::kRows; n < 3 * Screen::kRows + 7; ++n) {
    s.scroll_up();
    label(s, Screen::kRows - 1, n);
  }
  for (int row = 0; row < Screen::kRows; ++row) {
    const std::string want = std::to_string(2 * Screen::kRows + 7 + row);
    EXPECT_EQ(row_text(s, row), want + std::string(80 - want.size(), ' ')) << row;
  }
  s.set_attr(0x07);
  s.scroll_up();
  EXPECT_EQ(row_text(s, 24), std::string(80, ' '));
  EXPECT_EQ(s.at(40, 24).attr, 0x07);
  EXPECT_EQ(s.at(40, 23).attr, Screen::kDefaultAttr);
}

TEST(HostScreen, ClearBlanksTheClippedRectangle) {
  struct Case {
    const char* name;
    TermRect rect;
    int firstBlank, lastBlank;  // columns of row 3 blanked; rows 2 and 4 stay
  };
  const Case cases[] = {
      {"inside", {10, 3, 20, 3}, 10, 20},
      {"pending wrap to the end", {80, 3, 79, 3}, 80, 79},  // empty
      {"start to a pending wrap", {0, 3, 80, 3}, 0, 79},
      {"beyond every edge", {-5, 3, 200, 3}, 0, 79},
      {"left beyond right", {60, 3, 10, 3}, 1, 0},
  };
  for (const Case& c : cases) {
    Screen s;
    for (int row = 2; row <= 4; ++row)
      for (int col = 0; col < Screen::kCols; ++col) s.put(col, row, 'x');
    s.clear(&c.rect);
    for (int col = 0; col < Screen::kCols; ++col) {
      const bool blank = col >= c.firstBlank && col <= c.lastBlank;
      EXPECT_EQ(s.at(col, 3).ch, blank ? ' ' : 'x') << c.name << " col " << col;
      EXPECT_EQ(s.at(col, 2).ch, 'x') << c.name;
      EXPECT_EQ(s.at(col, 4).ch, 'x') << c.name;
    }
  }
  Screen s;
  s.put(5, 5, 'x');
  s.clear(nullptr);
  EXPECT_EQ(s.at(5, 5).ch, ' ');
}

}  // namespace
