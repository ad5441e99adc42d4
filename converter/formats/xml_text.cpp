#include "formats/xml_text.h"

#include "formats/ansi_text.h"

namespace polnex {

std::string XmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char byte : text) {
    const char32_t c = CharacterOfWindows1252(static_cast<unsigned char>(byte));
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default:
        // Control bytes, DEL and the unassigned bytes (which stand for the C1 controls
        // of their own number).
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
          AppendUtf8(out, 0xFFFD);
        } else {
          AppendUtf8(out, c);
        }
    }
  }
  return out;
}

}  // namespace polnex
