// The ANSI (IBM-PC) interpreter behind WriteTerm: received bytes go one at a time
// through three states (ground, after ESC, inside ESC [ ... final byte). It keeps
// all its state in the emulator record and the module's scratch buffers and
// allocates nothing.
#include "emulator.h"

#include <bit>
#include <cstring>

namespace ansiterm {
namespace {

constexpr int kLastRow = kRows - 1;  // 24
constexpr int kLastCol = kCols - 1;  // 79
constexpr std::int32_t kParamMax = 2147483647;

// ANSI colour index to IBM-PC colour number (red and blue bits swapped), for the
// low bits (0-2) and the high bits (3-5) of the attribute byte.
constexpr std::uint8_t kLowColour[8] = {0x00, 0x04, 0x02, 0x06, 0x01, 0x05, 0x03, 0x07};
constexpr std::uint8_t kHighColour[8] = {0x00, 0x20, 0x10, 0x30, 0x08, 0x28, 0x18, 0x38};

constexpr unsigned char kEsc = 0x1B;

void line_feed(TermEmul& e) {
  if (e.nRow + 1 < kRows)
    ++e.nRow;
  else
    e.Callbacks.ScrollUp(0, 1, 0);  // the cursor stays on the last row
}

void carriage_return(TermEmul& e) {
  e.nCol = 0;
  if (e.Config.fAutoNewLine) line_feed(e);
}

// Eight received bytes hold a control byte (below 0x20) exactly when this is
// non-zero in their high bits: only a byte below 0x20 both borrows in the
// subtraction and has its high bit clear, and a borrow reaches the next byte
// only from such a byte.
inline std::uint64_t control_bits(const unsigned char* p) {
  constexpr std::uint64_t kSpaces = 0x2020202020202020u;
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return (w - kSpaces) & ~w;
}
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

void clear_rect(TermEmul& e, std::int32_t left, std::int32_t top, std::int32_t right,
                std::int32_t bottom) {
  platform::set_rect(&ClearRectBuffer, left, top, right, bottom);
  e.Callbacks.ClearRect(&ClearRectBuffer);
}

void clear_screen(TermEmul& e) {
  e.Callbacks.ClearRect(nullptr);
  e.nRow = 0;
  e.nCol = 0;
}

void control_char(TermEmul& e, unsigned char c) {
  switch (c) {
    case 0x07: platform::message_beep(0); break;
    case 0x08:
      if (e.nCol > 0) --e.nCol;
      break;
    case 0x09: {
      std::int32_t col = e.nCol + 8 - (e.nCol % 8);
      e.nCol = col > kLastCol ? kLastCol : col;
      break;
    }
    case 0x0A: line_feed(e); break;
    case 0x0C: clear_screen(e); break;
    case 0x0D: carriage_return(e); break;
    case kEsc: e.fEscape = 1; break;
    default: break;  // every other control byte is dropped
  }
}

void final_byte(TermEmul& e, unsigned char c);  // below, with the sequences it acts on

// A whole control sequence that ends within the received bytes, read in one go: `p`
// is the byte after the ESC. The parameters come out as the sequence state would
// read them byte by byte (at most 79 digits a parameter count, values saturate, the
// eleventh and later parameters are dropped) and the final byte acts. Returns the
// byte after the final byte; null when the bytes end first: the sequence then goes
// through the states byte by byte from its "[" on, across buffers, and they set the
// parameters afresh.
const unsigned char* whole_sequence(TermEmul& e, const unsigned char* p,
                                    const unsigned char* const end) {
  if (p == end || *p != '[') return nullptr;
  ++p;
  e.nParams = 0;
  std::memset(e.aParams, 0, sizeof e.aParams);
  int digits = 0;
  std::int64_t value = 0;
  while (p != end) {
    const unsigned char c = *p++;
    if (c >= '0' && c <= '9') {
      if (digits < kMaxDigits) {
        ++digits;
        if (value <= kParamMax) value = value * 10 + (c - '0');
      }
      continue;
    }
    if (e.nParams < kMaxParams)
      e.aParams[e.nParams++] = value > kParamMax ? kParamMax : static_cast<std::int32_t>(value);
    if (c != ';') {
      final_byte(e, c);
      return p;
    }
    digits = 0;
    value = 0;
  }
  return nullptr;
}

// The ground state for a stretch of received bytes. The host's callbacks never
// call back into the module, so the cursor stays in registers while characters
// are printed; it goes back to the record before anything else could look at it,
// and control bytes and control sequences take it there and back. Returns at the
// end of the bytes or after an ESC whose sequence the bytes do not hold whole. With
// the literal flag every byte is printable.
//
// With Auto Line Wrap on, a run of printable bytes goes in pieces that end at
// column 80: inside a piece no wrap can happen, so a piece only looks at its
// bytes, eight at a time. The wrap itself happens when the next printable byte
// comes, as for a single character.
template <bool Literal>
const unsigned char* ground_run(TermEmul& e, const unsigned char* p,
                                const unsigned char* const end) {
  const TermPutCharProc put = e.Callbacks.PutChar;
  const bool wrap = e.Config.fAutoWrap != 0;
  std::int32_t col = e.nCol;
  std::int32_t row = e.nRow;
  while (p != end) {
    if (!Literal && *p < 0x20) {
      const unsigned char c = *p++;
      e.nCol = col;
      e.nRow = row;
      if (c != kEsc) {
        control_char(e, c);
      } else if (const unsigned char* const after = whole_sequence(e, p, end)) {
        p = after;
      } else {
        e.fEscape = 1;  // the states take the sequence on from here
        return p;
      }
      col = e.nCol;
      row = e.nRow;
      continue;
    }
    if (!wrap) {
      // Every character past the last column overwrites column 79.
      if (col > kLastCol) col = kLastCol;
      put(col, row, *p++);
      if (col < kLastCol) ++col;
      continue;
    }
    if (col >= kCols) {  // the pending wrap
      e.nRow = row;
      carriage_return(e);
      line_feed(e);
      col = e.nCol;
      row = e.nRow;
    }
    const std::ptrdiff_t room = kCols - col;
    const unsigned char* const stop = end - p > room ? p + room : end;
    while (stop - p >= 8) {
      const std::uint64_t controls = Literal ? 0 : control_bits(p) & kHighBits;
      if (controls != 0) {
        if constexpr (std::endian::native == std::endian::little) {
          // The lowest flagged byte is the first control byte.
          const unsigned char* const control = p + std::countr_zero(controls) / 8;
          while (p != control) put(col++, row, *p++);
        }
        break;  // the loop below stops at the control byte
      }
      put(col, row, p[0]);
      put(col + 1, row, p[1]);
      put(col + 2, row, p[2]);
      put(col + 3, row, p[3]);
      put(col + 4, row, p[4]);
      put(col + 5, row, p[5]);
      put(col + 6, row, p[6]);
      put(col + 7, row, p[7]);
      p += 8;
      col += 8;
    }
    for (; p != stop && (Literal || *p >= 0x20); ++p) put(col++, row, *p);
  }
  e.nCol = col;
  e.nRow = row;
  return p;
}

void begin_sequence(TermEmul& e) {
  e.fControlSeq = 1;
  e.nParams = 0;
  std::memset(e.szDigits, 0, sizeof e.szDigits);
  std::memset(e.aParams, 0, sizeof e.aParams);
}

// The digits collected so far as a number; an empty string reads as 0 and a value
// beyond the signed 32-bit range saturates.
std::int32_t digits_value(const char* digits) {
  std::int64_t value = 0;
  for (const char* p = digits; *p != '\0'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > kParamMax) return kParamMax;
  }
  return static_cast<std::int32_t>(value);
}

// Stores the parameter just read and clears the digits for the next one.
// Parameters after the tenth are dropped; nParams stays at 10.
void store_param(TermEmul& e, std::int32_t value) {
  if (e.nParams < kMaxParams) e.aParams[e.nParams++] = value;
  std::memset(e.szDigits, 0, sizeof e.szDigits);
}

void erase_display(TermEmul& e, std::int32_t mode) {
  switch (mode) {
    case 0:
      if (e.nRow < kLastRow) clear_rect(e, 0, e.nRow + 1, kLastCol, kLastRow);
      clear_rect(e, e.nCol, e.nRow, kLastCol, e.nRow);
      break;
    case 1:
      if (e.nRow > 0) clear_rect(e, 0, 0, kLastCol, e.nRow - 1);
      clear_rect(e, 0, e.nRow, e.nCol, e.nRow);
      break;
    case 2: clear_screen(e); break;
    default: break;
  }
}

void erase_line(TermEmul& e, std::int32_t mode) {
  switch (mode) {
    case 0: clear_rect(e, e.nCol, e.nRow, kLastCol, e.nRow); break;
    case 1: clear_rect(e, 0, e.nRow, e.nCol, e.nRow); break;
    case 2: clear_rect(e, 0, e.nRow, kLastCol, e.nRow); break;
    default: break;
  }
}

void select_graphic_rendition(TermEmul& e) {
  for (std::int32_t i = 0; i < e.nParams; ++i) {
    const std::int32_t p = e.aParams[i];
    if (p == 0) {
      e.bFore = 7;
      e.bBack = 0;
      e.fUnderline = 0;
      e.fReverse = 0;
    } else if (p == 1) {
      e.bFore = 3;  // bold is shown as yellow
    } else if (p == 4) {
      e.fUnderline = 1;
    } else if (p == 5) {
      e.bFore = 1;  // blink is shown as red
    } else if (p == 7) {
      e.fReverse = 1;
    } else if (p == 8) {
      e.bFore = 0;  // concealed: black on black
      e.bBack = 0;
    } else if (p >= 30 && p <= 37) {
      e.bFore = static_cast<std::uint8_t>(p - 30);
    } else if (p >= 40 && p <= 47) {
      e.bBack = static_cast<std::uint8_t>(p - 40);
    }
  }
  std::int32_t attr = e.fReverse ? (kHighColour[e.bBack & 7] | kLowColour[e.bFore & 7])
                                 : (kHighColour[e.bFore & 7] | kLowColour[e.bBack & 7]);
  if (e.fUnderline) attr |= 0x40;
  e.Callbacks.SetAttr(attr);
}

// ESC [ row ; col R, 1-based; a pending wrap reports column 81.
void cursor_position_report(TermEmul& e) {
  const std::size_t length =
      platform::format_position_report(ReportBuffer, sizeof ReportBuffer, e.nRow + 1, e.nCol + 1);
  e.Callbacks.SendString(ReportBuffer, static_cast<std::int32_t>(length));
}

// Moves by a count; a missing or 0 count means 1. Clamped without overflow.
std::int32_t count_of(const TermEmul& e) { return e.aParams[0] > 1 ? e.aParams[0] : 1; }

std::int32_t clamp_position(std::int32_t param, std::int32_t last) {
  std::int32_t v = param - 1;  // param >= 0, so no overflow
  if (v < 0) v = 0;
  return v > last ? last : v;
}

void final_byte(TermEmul& e, unsigned char c) {
  switch (c) {
    case 'A': {
      std::int32_t n = count_of(e);
      e.nRow = e.nRow > n ? e.nRow - n : 0;
      break;
    }
    case 'B': {
      std::int32_t n = count_of(e);
      e.nRow = n < kLastRow - e.nRow ? e.nRow + n : kLastRow;
      break;
    }
    case 'C': {
      std::int32_t n = count_of(e);
      e.nCol = n < kLastCol - e.nCol ? e.nCol + n : kLastCol;
      break;
    }
    case 'D': {
      std::int32_t n = count_of(e);
      e.nCol = e.nCol > n ? e.nCol - n : 0;
      break;
    }
    case 'H':
    case 'f':
      e.nRow = clamp_position(e.aParams[0], kLastRow);
      e.nCol = clamp_position(e.aParams[1], kLastCol);
      break;
    case 'J': erase_display(e, e.aParams[0]); break;
    case 'K': erase_line(e, e.aParams[0]); break;
    case 'm': select_graphic_rendition(e); break;
    case 'n':
      if (e.aParams[0] == 6) cursor_position_report(e);
      break;
    case 's':
      e.nSavedRow = e.nRow;
      e.nSavedCol = e.nCol;
      break;
    case 'u':
      e.nRow = e.nSavedRow;
      e.nCol = e.nSavedCol;
      break;
    default: break;
  }
}

// The sequence state for a stretch of received bytes, up to and including the
// final byte or to the end of the bytes. The digits of the parameter being read
// are kept in szDigits as they come, so that a sequence cut off at the end of one
// buffer goes on with the next; their count stays in a register meanwhile.
const unsigned char* sequence_run(TermEmul& e, const unsigned char* p,
                                  const unsigned char* const end) {
  int digits = 0;  // szDigits holds only digits, then NULs to its end
  while (digits < kMaxDigits && e.szDigits[digits] != '\0') ++digits;
  // The value of the kept digits, exact up to kParamMax; beyond it only "too
  // large" matters, so it is no longer updated.
  std::int64_t value = digits_value(e.szDigits);
  while (p != end) {
    const unsigned char c = *p++;
    if (c >= '0' && c <= '9') {
      // At most 79 digits: later ones are dropped, the terminating NUL stays.
      if (digits < kMaxDigits) {
        e.szDigits[digits++] = static_cast<char>(c);
        if (value <= kParamMax) value = value * 10 + (c - '0');
      }
      continue;
    }
    store_param(e, value > kParamMax ? kParamMax : static_cast<std::int32_t>(value));
    digits = 0;
    value = 0;
    if (c == ';') continue;
    // Any other byte is the final byte; it is consumed whether or not it acts.
    final_byte(e, c);
    e.fControlSeq = 0;
    break;
  }
  return p;
}

}  // namespace
}  // namespace ansiterm

using namespace ansiterm;

extern "C" ANSITERM_API std::int32_t WriteTerm(HANDLE h, const char* bytes, std::int32_t count,
                                               std::int32_t literal) {
  TermEmul* ep = lock_and_bind(h);
  if (ep == nullptr) return 0;
  TermEmul& e = *ep;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  const auto* end = count > 0 ? p + count : p;
  while (p != end) {
    if (e.fEscape) {
      e.fEscape = 0;
      if (const unsigned char* const after = whole_sequence(e, p, end)) {
        p = after;
      } else if (*p++ == '[') {
        begin_sequence(e);
      }
    } else if (e.fControlSeq) {
      p = sequence_run(e, p, end);
    } else if (literal) {
      p = ground_run<true>(e, p, end);  // every byte of the ground state is printable
    } else {
      p = ground_run<false>(e, p, end);
    }
  }
  e.Callbacks.UpdateScreen();
  e.Callbacks.MoveCursor(e.nCol, e.nRow, 0);
  return platform::local_unlock(h);
}
