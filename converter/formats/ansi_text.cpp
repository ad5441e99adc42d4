/*
 * Converts between Windows-1252 bytes, characters and UTF-8, keeping no state between calls.
 * ToWindows1252 takes characters off the front of its input with DecodeUtf8 and finds the byte for
 * each with ByteOf, while CharacterOfWindows1252 reads the same table the other way.
 */
#include "formats/ansi_text.h"

#include <cstdint>

namespace polnex {

namespace {

// The characters of Windows-1252 bytes 0x80 to 0x9F; 0 where the code page has none.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

// The Windows-1252 byte of a character, or -1 when the code page lacks it.
int ByteOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] != 0 && kHighControls[i] == c) return 0x80 + i;
  }
  return -1;
}

}  // namespace

std::size_t DecodeUtf8(std::string_view s, char32_t& c) {
  const auto b0 = static_cast<std::uint8_t>(s[0]);
  std::size_t length;
  char32_t min;
  // C0 and C1 could only start overlong forms, and F5 and above would pass U+10FFFF, so none of
  // them is accepted as a first byte.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop, which indexes up to length - 1.
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<std::uint8_t>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  // The minimum rejects overlong forms: E0 81 81 decodes to 0x41, below 0x800.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // For example, 0x20AC becomes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

char32_t CharacterOfWindows1252(unsigned char byte) {
  // The table is indexed only for 0x80 to 0x9F; the order of the tests keeps the subtraction in
  // range.
  if (byte < 0x80 || byte >= 0xA0 || kHighControls[byte - 0x80] == 0) return byte;
  return kHighControls[byte - 0x80];
}

std::string ToWindows1252(std::string_view utf8, bool* lossy) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const auto b0 = static_cast<std::uint8_t>(utf8[0]);
    char32_t c = 0;
    const std::size_t length = b0 < 0x80 ? 0 : DecodeUtf8(utf8, c);
    if (length == 0) {
      // Only one byte is consumed, so decoding starts afresh at the next: in E9 20 the E9 is
      // copied and the blank is then read as ASCII.
      out.push_back(utf8[0]);
      utf8.remove_prefix(1);
      continue;
    }
    const int byte = ByteOf(c);
    if (byte < 0) {
      out.push_back('?');
      if (lossy) *lossy = true;
    } else {
      out.push_back(static_cast<char>(byte));
    }
    utf8.remove_prefix(length);
  }
  return out;
}

}  // namespace polnex
