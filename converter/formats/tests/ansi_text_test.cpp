/*
 * Checks the conversion of UTF-8 text to Windows-1252 bytes with a table of inputs, then with a
 * second pass over converted text, the lossy flag, and the reverse lookup from byte to character.
 * Bytes that form no valid UTF-8 sequence are expected to come out unchanged, while a valid
 * character that Windows-1252 lacks becomes one question mark, however many bytes it took.
 */
#include "formats/ansi_text.h"

#include <gtest/gtest.h>

#include <string>

namespace polnex {
namespace {

struct Case {
  const char* name;
  std::string utf8;
  std::string expected;
  bool lossy;
};

TEST(AnsiText, ConvertsUtf8ToWindows1252) {
  const Case cases[] = {
      {"plain ASCII", "SR12-A", "SR12-A", false},
      {"empty", "", "", false},
      {"Latin-1 letters",
       "J\xC3\xB6rg-\xC3\x89"
       "t\xC3\xA9",
       "J\xF6rg-\xC9t\xE9", false},
      {"no-break space and y diaeresis", "\xC2\xA0\xC3\xBF", "\xA0\xFF", false},
      {"euro sign and dashes", "\xE2\x82\xAC \xE2\x80\x93\xE2\x80\x94", "\x80 \x96\x97", false},
      {"S caron and OE", "\xC5\xA0\xC5\x92\xC5\xB8", "\x8A\x8C\x9F", false},
      {"Greek letter lacking", "Stra\xCE\xB1", "Stra?", true},
      {"C1 control lacking",
       "a\xC2\x81"
       "b",
       "a?b", true},
      {"emoji lacking, one mark", "x\xF0\x9F\x98\x80y", "x?y", true},
      {"a Windows-1252 byte passes", "J\xF6rg", "J\xF6rg", false},
      {"a cut sequence passes", "A\xC3", "A\xC3", false},
      {"an overlong form passes byte by byte", "\xC0\xAF", "\xC0\xAF", false},
      {"a surrogate passes byte by byte", "\xED\xA0\x80", "\xED\xA0\x80", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must start false for each case: a conversion leaves a true flag standing, so a shared one
    // would fail the cases after the first lossy one.
    bool lossy = false;
    EXPECT_EQ(ToWindows1252(c.utf8, &lossy), c.expected);
    EXPECT_EQ(lossy, c.lossy);
  }
}

TEST(AnsiText, ConvertingTwiceKeepsTheText) {
  // The first pass yields the bytes F6 and 80, which form no UTF-8 sequence, so the second pass
  // has to hand them through.
  const std::string once = ToWindows1252("J\xC3\xB6rg\xE2\x82\xAC");
  EXPECT_EQ(ToWindows1252(once), once);
}

TEST(AnsiText, LossyIsOnlyEverSet) {
  bool lossy = true;
  EXPECT_EQ(ToWindows1252("abc", &lossy), "abc");
  EXPECT_TRUE(lossy);
  EXPECT_EQ(ToWindows1252("\xCE\xB1"), "?");  // no flag wanted
}

TEST(AnsiText, EveryAssignedByteStandsForTheCharacterThatConvertsBackToIt) {
  const auto utf8 = [](char32_t c) {
    std::string out;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Three bytes are enough, as Windows-1252 has no character above U+FFFF; U+20AC becomes E2
      // 82 AC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
  };
  EXPECT_EQ(CharacterOfWindows1252(0x80), U'\u20AC');
  EXPECT_EQ(CharacterOfWindows1252(0x81), U'\u0081');  // unassigned: its own number
  EXPECT_EQ(CharacterOfWindows1252(0xE9), U'\u00E9');
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t c = CharacterOfWindows1252(static_cast<unsigned char>(byte));
    if (c >= 0x80 && c < 0xA0) continue;  // the unassigned five have no character to convert
    EXPECT_EQ(ToWindows1252(utf8(c)), std::string(1, static_cast<char>(byte))) << byte;
  }
}

}  // namespace
}  // namespace polnex
