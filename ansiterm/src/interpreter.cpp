// The ANSI (IBM-PC) interpreter behind WriteTerm: received bytes go one at a time
// through three states (ground, after ESC, inside ESC [ ... final byte). It keeps
// all its state in the emulator record and the module's scratch buffers and
// allocates nothing.
#include "emulator.h"

#include <cstring>

namespace ansiterm {
namespace {

constexpr int kLastRow = kRows - 1; // 24
constexpr int kLastCol = kCols - 1; // 79
constexpr std::int32_t kParamMax = 2147483647;

// ANSI colour index to IBM-PC colour number (red and blue bits swapped), for the
// low bits (0-2) and the high bits (3-5) of the attribute byte.
constexpr std::uint8_t kLowColour[8] = {0x00, 0x04, 0x02, 0x06, 0x01, 0x05, 0x03, 0x07};
constexpr std::uint8_t kHighColour[8] = {0x00, 0x20, 0x10, 0x30, 0x08, 0x28, 0x18, 0x38};

constexpr unsigned char kEsc = 0x1B;

void line_feed(TermEmul &e) {
    if (e.nRow + 1 < kRows)
        ++e.nRow;
    else
        e.Callbacks.ScrollUp(0, 1, 0); // the cursor stays on the last row
}

void carriage_return(TermEmul &e) {
    e.nCol = 0;
    if (e.Config.fAutoNewLine) line_feed(e);
}

inline void print_char(TermEmul &e, unsigned char c) {
    if (e.nCol >= kCols) {
        if (e.Config.fAutoWrap) {
            carriage_return(e);
            line_feed(e);
        } else {
            e.nCol = kLastCol;
        }
    }
    e.Callbacks.PutChar(e.nCol, e.nRow, c);
    ++e.nCol;
    if (!e.Config.fAutoWrap && e.nCol >= kCols) e.nCol = kLastCol;
}

// The print step for a run of printable bytes in the ground state. The host's
// callbacks never call back into the module, so the cursor can stay in registers
// for the run; it is stored before anything else could look at it. With the
// literal flag every byte is printable; without it the run ends at the first
// control byte.
template <bool Literal>
const unsigned char *print_run(TermEmul &e, const unsigned char *p, const unsigned char *const end) {
    const TermPutCharProc put = e.Callbacks.PutChar;
    const bool wrap = e.Config.fAutoWrap != 0;
    std::int32_t col = e.nCol;
    std::int32_t row = e.nRow;
    for (; p != end && (Literal || *p >= 0x20); ++p) {
        if (col >= kCols) [[unlikely]] {
            if (wrap) {
                e.nRow = row;
                carriage_return(e);
                line_feed(e);
                row = e.nRow;
                col = e.nCol;
            } else {
                col = kLastCol;
            }
        }
        put(col, row, *p);
        ++col;
        if (!wrap && col >= kCols) [[unlikely]]
            col = kLastCol;
    }
    e.nCol = col;
    e.nRow = row;
    return p;
}

void clear_rect(TermEmul &e, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    platform::set_rect(&ClearRectBuffer, left, top, right, bottom);
    e.Callbacks.ClearRect(&ClearRectBuffer);
}

void clear_screen(TermEmul &e) {
    e.Callbacks.ClearRect(nullptr);
    e.nRow = 0;
    e.nCol = 0;
}

void control_char(TermEmul &e, unsigned char c) {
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
    default: break; // every other control byte is dropped
    }
}

void begin_sequence(TermEmul &e) {
    e.fControlSeq = 1;
    e.nParams = 0;
    std::memset(e.szDigits, 0, sizeof e.szDigits);
    std::memset(e.aParams, 0, sizeof e.aParams);
}

// The digits collected so far as a number; an empty string reads as 0 and a value
// beyond the signed 32-bit range saturates.
std::int32_t digits_value(const char *digits) {
    std::int64_t value = 0;
    for (const char *p = digits; *p != '\0'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > kParamMax) return kParamMax;
    }
    return static_cast<std::int32_t>(value);
}

void append_digit(TermEmul &e, unsigned char c) {
    // At most 79 digits: later ones are dropped, the terminating NUL stays.
    int n = 0;
    while (n < kMaxDigits && e.szDigits[n] != '\0') ++n;
    if (n < kMaxDigits) e.szDigits[n] = static_cast<char>(c);
}

void store_param(TermEmul &e) {
    // Parameters after the tenth are dropped; nParams stays at 10.
    if (e.nParams < kMaxParams) e.aParams[e.nParams++] = digits_value(e.szDigits);
    std::memset(e.szDigits, 0, sizeof e.szDigits);
}

void erase_display(TermEmul &e, std::int32_t mode) {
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

void erase_line(TermEmul &e, std::int32_t mode) {
    switch (mode) {
    case 0: clear_rect(e, e.nCol, e.nRow, kLastCol, e.nRow); break;
    case 1: clear_rect(e, 0, e.nRow, e.nCol, e.nRow); break;
    case 2: clear_rect(e, 0, e.nRow, kLastCol, e.nRow); break;
    default: break;
    }
}

void select_graphic_rendition(TermEmul &e) {
    for (std::int32_t i = 0; i < e.nParams; ++i) {
        const std::int32_t p = e.aParams[i];
        if (p == 0) {
            e.bFore = 7;
            e.bBack = 0;
            e.fUnderline = 0;
            e.fReverse = 0;
        } else if (p == 1) {
            e.bFore = 3; // bold is shown as yellow
        } else if (p == 4) {
            e.fUnderline = 1;
        } else if (p == 5) {
            e.bFore = 1; // blink is shown as red
        } else if (p == 7) {
            e.fReverse = 1;
        } else if (p == 8) {
            e.bFore = 0; // concealed: black on black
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
void cursor_position_report(TermEmul &e) {
    const std::size_t length = platform::format_position_report(ReportBuffer, sizeof ReportBuffer, e.nRow + 1, e.nCol + 1);
    e.Callbacks.SendString(ReportBuffer, static_cast<std::int32_t>(length));
}

// Moves by a count; a missing or 0 count means 1. Clamped without overflow.
std::int32_t count_of(const TermEmul &e) { return e.aParams[0] > 1 ? e.aParams[0] : 1; }

std::int32_t clamp_position(std::int32_t param, std::int32_t last) {
    std::int32_t v = param - 1; // param >= 0, so no overflow
    if (v < 0) v = 0;
    return v > last ? last : v;
}

void final_byte(TermEmul &e, unsigned char c) {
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

void sequence_byte(TermEmul &e, unsigned char c) {
    if (c >= '0' && c <= '9') {
        append_digit(e, c);
        return;
    }
    store_param(e);
    if (c == ';') return;
    // Any other byte is the final byte; it is consumed whether or not it acts.
    final_byte(e, c);
    e.fControlSeq = 0;
}

} // namespace
} // namespace ansiterm

using namespace ansiterm;

extern "C" ANSITERM_API std::int32_t WriteTerm(HANDLE h, const char *bytes, std::int32_t count, std::int32_t literal) {
    TermEmul *ep = lock_and_bind(h);
    if (ep == nullptr) return 0;
    TermEmul &e = *ep;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    const auto *end = count > 0 ? p + count : p;
    while (p != end) {
        if (!e.fEscape && !e.fControlSeq && (*p >= 0x20 || literal)) {
            p = literal ? print_run<true>(e, p, end) : print_run<false>(e, p, end);
            continue;
        }
        const unsigned char c = *p++;
        if (e.fEscape) {
            if (c == '[') begin_sequence(e);
            e.fEscape = 0;
        } else if (e.fControlSeq) {
            sequence_byte(e, c);
        } else if (c >= 0x20 || literal) {
            print_char(e, c);
        } else {
            control_char(e, c);
        }
    }
    e.Callbacks.UpdateScreen();
    e.Callbacks.MoveCursor(e.nCol, e.nRow, 0);
    return platform::local_unlock(h);
}
