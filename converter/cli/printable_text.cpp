/*
 * Makes text fit to show on a terminal by turning control characters into visible escapes.
 * EscapedAt alone decides what needs one, and both IsPrintable and AppendPrintable ask it, so the
 * test and the conversion agree.
 */
#include "cli/printable_text.h"

#include <cstdio>

namespace polnex::cli {

namespace {

void AppendHex(std::string& out, unsigned char byte) {
  char code[8];
  std::snprintf(code, sizeof code, "\\x%02x", byte);
  out += code;
}

// Whether the byte at `i` is shown as an escape, and how many bytes the escape takes.
std::size_t EscapedAt(std::string_view text, std::size_t i) {
  // The cast matters where char is signed: a byte from 0x80 up would otherwise be negative and
  // count as below 0x20.
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte < 0x20 || byte == 0x7F) return 1;
#ifndef _WIN32
  if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
      static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
    return 2;
  }
#endif
  return 0;
}

}  // namespace

bool IsPrintable(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (EscapedAt(text, i) != 0) return false;
  }
  return true;
}

void AppendPrintable(std::string& out, std::string_view text) {
  std::size_t plain = 0;  // where the bytes shown as they are begin
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t escaped = EscapedAt(text, i);
    if (escaped == 0) continue;
    out.append(text.data() + plain, i - plain);
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else {
      AppendHex(out, byte);
      // The extra step consumes the second byte too, so `plain` starts after the pair: C2 9B gives
      // \xc2\x9b, while C2 A9 is left as it is.
      if (escaped == 2) AppendHex(out, static_cast<unsigned char>(text[++i]));
    }
    plain = i + 1;
  }
  out.append(text.data() + plain, text.size() - plain);
}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendPrintable(out, text);
  return out;
}

}  // namespace polnex::cli
