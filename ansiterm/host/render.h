// The kept screen as text (UTF-8, IBM-PC character set) or as HTML with colours.
#ifndef ANSITERM_HOST_RENDER_H
#define ANSITERM_HOST_RENDER_H

#include "screen.h"

#include <string>

namespace ansiterm_host {

// IBM-PC code page 437 glyphs; 0x00 and 0x20 show as a space.
inline const char* cp437_glyph(std::uint8_t ch) {
  static const char* const kLow[32] = {" ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
                                       "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
                                       "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
  static const char* const kHigh[128] = {
      "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ",
      "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ",
      "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕",
      "╣", "║", "╗", "╝", "╜", "╛", "┐", "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦",
      "╠", "═", "╬", "╧", "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐",
      "▀", "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩", "≡", "±",
      "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " "};
  static char ascii[128][2];
  if (ch < 0x20) return kLow[ch];
  if (ch == 0x7F) return "⌂";
  if (ch >= 0x80) return kHigh[ch - 0x80];
  ascii[ch][0] = static_cast<char>(ch);
  ascii[ch][1] = '\0';
  return ascii[ch];
}

// 25 lines, trailing blanks of each line dropped.
inline std::string to_text(const Screen& s) {
  std::string out;
  for (int row = 0; row < Screen::kRows; ++row) {
    int last = Screen::kCols - 1;
    while (last >= 0 && (s.at(last, row).ch == ' ' || s.at(last, row).ch == 0)) --last;
    for (int col = 0; col <= last; ++col) out += cp437_glyph(s.at(col, row).ch);
    out += '\n';
  }
  return out;
}

// IBM-PC colour numbers 0-7 (1 blue, 2 green, 4 red).
inline const char* pc_colour(int n) {
  static const char* const kColours[8] = {"#000000", "#0000aa", "#00aa00", "#00aaaa",
                                          "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa"};
  return kColours[n & 7];
}

// A standalone HTML page; runs of one attribute share a span. The attribute
// carries the foreground in bits 3-5, the background in bits 0-2, underline in 6.
inline std::string to_html(const Screen& s) {
  std::string out =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>ansiterm screen</title></head>\n"
      "<body style=\"background:#000000\">\n<pre style=\"font-family:monospace;line-height:1.1\">";
  for (int row = 0; row < Screen::kRows; ++row) {
    int col = 0;
    while (col < Screen::kCols) {
      const std::uint8_t attr = s.at(col, row).attr;
      out += "<span style=\"color:";
      out += pc_colour((attr >> 3) & 7);
      out += ";background:";
      out += pc_colour(attr & 7);
      if (attr & 0x40) out += ";text-decoration:underline";
      out += "\">";
      for (; col < Screen::kCols && s.at(col, row).attr == attr; ++col) {
        const std::uint8_t ch = s.at(col, row).ch;
        if (ch == '<')
          out += "&lt;";
        else if (ch == '>')
          out += "&gt;";
        else if (ch == '&')
          out += "&amp;";
        else
          out += cp437_glyph(ch);
      }
      out += "</span>";
    }
    out += '\n';
  }
  out += "</pre>\n</body></html>\n";
  return out;
}

}  // namespace ansiterm_host

#endif
