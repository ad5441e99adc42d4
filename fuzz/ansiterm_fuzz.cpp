// The terminal module under any line and any typing: two emulators side by side get
// arbitrary received buffers, typed characters and keys, settings dialogs and
// reopenings, in any order. Whatever arrives, each cursor stays on the screen (rows
// 0-24, columns 0-80), every callback gets arguments inside the screen, an
// emulator's callbacks go only to its own host window, and every call leaves the
// handle unlocked.
//
// Input: two bytes of options (bit 0 Auto New Line, bit 1 Local Echo, bit 2 Auto
// Line Wrap; other bits make larger non-zero values), then operations: a byte whose
// bit 0 picks the emulator and bits 1-3 the operation, followed by its operands.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ansiterm.h"
#include "emulator.h"
#include "platform/linux_window.h"
#include "platform/platform.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stdout, "invariant broken: %s\n", what);
  std::fflush(stdout);
  std::abort();
}

constexpr int kEmulators = 2;
int active = -1;  // the emulator whose export is running
int last_col[kEmulators], last_row[kEmulators];

template <int slot>
struct Host {
  static void Mine() {
    Require(active == slot, "a callback reaches the window of its own emulator");
  }
  static intptr_t SendChar(int32_t) {
    Mine();
    return 0;
  }
  static intptr_t SendString(const char* bytes, int32_t count) {
    Mine();
    Require(bytes != nullptr && count >= 1 && count <= 15 && bytes[count] == '\0',
            "a sent string fits its buffer");
    return 0;
  }
  static intptr_t UpdateScreen() {
    Mine();
    return 0;
  }
  static intptr_t PutChar(int32_t col, int32_t row, int32_t ch) {
    Mine();
    Require(col >= 0 && col <= 79 && row >= 0 && row <= 24, "a character is drawn on the screen");
    Require(ch >= 0 && ch <= 255, "a drawn character is one byte");
    return 0;
  }
  static intptr_t ScrollUp(int32_t a, int32_t b, int32_t c) {
    Mine();
    Require(a == 0 && b == 1 && c == 0, "the screen scrolls by one line");
    return 0;
  }
  static intptr_t ClearRect(const TermRect* r) {
    Mine();
    // A pending wrap puts the cursor in column 80, and an erase from or to the
    // cursor then names that column.
    Require(r == nullptr || (r->left >= 0 && r->left <= 80 && r->right >= 0 && r->right <= 80 &&
                             r->top >= 0 && r->top <= r->bottom && r->bottom <= 24),
            "a blanked rectangle lies on the screen");
    return 0;
  }
  static intptr_t MoveCursor(int32_t col, int32_t row, int32_t zero) {
    Mine();
    Require(col >= 0 && col <= 80 && row >= 0 && row <= 24 && zero == 0,
            "the cursor is shown on the screen");
    last_col[slot] = col;
    last_row[slot] = row;
    return 0;
  }
  static intptr_t SetTermName(const char* name) {
    Require(name != nullptr && std::strcmp(name, "ANSI (IBM-PC) Emulation") == 0,
            "the terminal's name");
    return 0;
  }
  static intptr_t SetAttr(int32_t attr) {
    Mine();
    Require(attr >= 0 && attr <= 0x7F, "an attribute is one byte without blink");
    return 0;
  }
  static intptr_t Unused() {
    Require(false, "the unused entries are never called");
    return 0;
  }
  static TermCallbacks Table() {
    return TermCallbacks{SendChar,   SendString, UpdateScreen, PutChar, Unused, ScrollUp, ClearRect,
                         MoveCursor, Unused,     SetTermName,  SetAttr, Unused, Unused};
  }
};

const TermCallbacks kTables[kEmulators] = {Host<0>::Table(), Host<1>::Table()};

TermConfig ConfigOf(std::uint8_t b) {
  TermConfig c;
  c.fAutoNewLine = static_cast<std::uint16_t>((b & 1) ? 1 + (b & 0x80) : 0);
  c.fLocalEcho = static_cast<std::uint16_t>((b & 2) ? 1 + (b & 0x40) : 0);
  c.fAutoWrap = static_cast<std::uint16_t>((b & 4) ? 1 + (b & 0x20) * 0x100 : 0);
  return c;
}

// Reads the input left to right; past its end every byte is 0.
struct Input {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  bool More() const { return at < size; }
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
};

void CheckRecord(HANDLE h) {
  auto* e = static_cast<TermEmul*>(ansiterm::platform::local_lock(h));
  Require(e != nullptr, "an open emulator has its record");
  Require(e->nRow >= 0 && e->nRow <= 24 && e->nCol >= 0 && e->nCol <= 80,
          "the cursor stays on the screen");
  Require(e->nSavedRow >= 0 && e->nSavedRow <= 24 && e->nSavedCol >= 0 && e->nSavedCol <= 80,
          "the saved cursor is on the screen");
  Require(!(e->fEscape && e->fControlSeq), "one interpreter state at a time");
  Require(e->nParams >= 0 && e->nParams <= 10, "at most ten parameters");
  Require(std::memchr(e->szDigits, '\0', sizeof e->szDigits) != nullptr,
          "the digit string stays terminated");
  Require(e->bFore <= 7 && e->bBack <= 7, "colours are indexes 0-7");
  ansiterm::platform::local_unlock(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  HANDLE h[kEmulators];
  for (int i = 0; i < kEmulators; ++i) {
    active = i;
    const TermConfig config = ConfigOf(in.Byte());
    h[i] = OpenTerm(nullptr, &config, &kTables[i]);
    Require(h[i] != nullptr, "an emulator opens");
  }

  while (in.More()) {
    const std::uint8_t op = in.Byte();
    const int i = op & 1;
    active = i;
    switch ((op >> 1) & 7) {
      case 0:
      case 1:
      case 2: {  // received bytes; the literal flag on bit 4
        // A buffer of exactly the bytes handed over, so that reading one byte past
        // them is caught.
        const std::size_t count = std::min<std::size_t>(in.Byte(), in.size - in.at);
        const std::unique_ptr<char[]> buffer(new char[count]);
        for (std::size_t n = 0; n < count; ++n) buffer[n] = static_cast<char>(in.Byte());
        Require(WriteTerm(h[i], buffer.get(), static_cast<int32_t>(count), (op >> 4) & 1) == 0,
                "the handle ends unlocked");
        break;
      }
      case 3: {  // a typed character, now and then with high bits
        std::int32_t ch = in.Byte();
        if (op & 0x10) ch |= static_cast<std::int32_t>(static_cast<std::uint32_t>(in.Byte()) << 24);
        Require(ProcessTermChar(h[i], ch) == 0, "the handle ends unlocked");
        break;
      }
      case 4: {  // a key: mostly the arrows, else any code
        const std::uint8_t b = in.Byte();
        const std::int32_t key = (op & 0x10) ? b : 0x25 + (b & 3);
        Require(ProcessTermKey(h[i], key) == 0, "the handle ends unlocked");
        break;
      }
      case 5: {  // the settings dialog: boxes clicked by the bits of a byte, then OK or Cancel
        auto* dialog = ansiterm::linux_layer::make_settings_dialog();
        TermDlgProc(dialog, TERM_WM_INITDIALOG, 0, reinterpret_cast<intptr_t>(h[i]));
        const std::uint8_t clicks = in.Byte();
        for (int box = 0; box < 3; ++box) {
          if (clicks & (1 << box))
            ansiterm::linux_layer::click_check_box(dialog, TERM_ID_AUTONEWLINE + box);
        }
        TermDlgProc(dialog, TERM_WM_COMMAND, (clicks & 8) ? TERM_IDCANCEL : TERM_IDOK, 0);
        ansiterm::linux_layer::destroy_window(dialog);
        SetupTerm(h[i]);  // no dialog can be shown here; it must still leave the handle alone
        break;
      }
      case 6: {
        TermConfig config;
        Require(GetTermConfig(h[i], &config) == 1, "the options can be read");
        Require(GetTermConfig(h[i], nullptr) == 0, "no options into no buffer");
        break;
      }
      case 7: {  // the window is closed and a new one opened
        Require(CloseTerm(h[i]) == nullptr, "a closed emulator is freed");
        const TermConfig config = ConfigOf(in.Byte());
        h[i] = OpenTerm(nullptr, (op & 0x10) ? nullptr : &config, &kTables[i]);
        Require(h[i] != nullptr, "an emulator opens");
        last_col[i] = last_row[i] = 0;
        break;
      }
    }
    for (int k = 0; k < kEmulators; ++k) CheckRecord(h[k]);
    if (((op >> 1) & 7) <= 2) {
      auto* e = static_cast<TermEmul*>(ansiterm::platform::local_lock(h[i]));
      Require(last_col[i] == e->nCol && last_row[i] == e->nRow,
              "the host is shown the cursor where it is");
      ansiterm::platform::local_unlock(h[i]);
    }
  }
  for (int i = 0; i < kEmulators; ++i) {
    active = i;
    Require(CloseTerm(h[i]) == nullptr, "a closed emulator is freed");
  }
  return 0;
}
