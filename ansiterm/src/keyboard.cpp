// Typed input: characters go out unchanged, the four arrow keys as ESC [ A-D.
// With local echo on, the same bytes also run through the interpreter, exactly as
// if they had arrived from the line.
#include "emulator.h"

#include <cstring>

namespace ansiterm {
namespace {

struct CursorKey {
  std::int32_t virtualKey;
  char bytes[3];
};

constexpr CursorKey kCursorKeys[] = {
    {0x25, {0x1B, '[', 'D'}},  // left
    {0x26, {0x1B, '[', 'A'}},  // up
    {0x27, {0x1B, '[', 'C'}},  // right
    {0x28, {0x1B, '[', 'B'}},  // down
};

const CursorKey* find_cursor_key(std::int32_t virtual_key) {
  for (const auto& k : kCursorKeys)
    if (k.virtualKey == virtual_key) return &k;
  return nullptr;
}

}  // namespace
}  // namespace ansiterm

using namespace ansiterm;

extern "C" {

ANSITERM_API std::int32_t ProcessTermChar(HANDLE h, std::int32_t ch) {
  TermEmul* e = lock_and_bind(h);
  if (e == nullptr) return 0;
  e->Callbacks.SendChar(ch);
  if (e->Config.fLocalEcho) {
    const char echo = static_cast<char>(ch & 0xFF);
    WriteTerm(h, &echo, 1, 0);
  }
  return platform::local_unlock(h);
}

ANSITERM_API std::int32_t ProcessTermKey(HANDLE h, std::int32_t virtual_key) {
  TermEmul* e = lock_and_bind(h);
  if (e == nullptr) return 0;
  if (const CursorKey* key = find_cursor_key(virtual_key)) {
    std::memcpy(KeyBuffer, key->bytes, sizeof key->bytes);
    KeyBuffer[sizeof key->bytes] = '\0';
    e->Callbacks.SendString(KeyBuffer, 3);
    if (e->Config.fLocalEcho) WriteTerm(h, KeyBuffer, 3, 0);
  }
  return platform::local_unlock(h);
}

}  // extern "C"
