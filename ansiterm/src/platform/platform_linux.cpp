// Linux implementation of the module's platform services.
#include "platform.h"

#include "linux_test_hooks.h"
#include "linux_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ansiterm::platform {
namespace {

// Header in front of every local memory block; the handle is its address. The
// data follows at a suitably aligned offset.
struct alignas(std::max_align_t) Block {
  static constexpr std::uint32_t kMagic = 0x4B4C424Cu;  // "LBLK"
  std::uint32_t magic;
  // Only a tally here: the block never moves, and local_free releases it whatever the count is.
  std::uint32_t lockCount;
};

// Turns a handle into its header, or null for a null handle or a wrong magic. The magic is read
// through the pointer, so a non-null handle must point to readable memory.
Block* block_of(Handle handle) {
  auto* b = static_cast<Block*>(handle);
  return (b != nullptr && b->magic == Block::kMagic) ? b : nullptr;
}

bool failAllocations = false;  // set by tests only

}  // namespace

Handle local_alloc_zeroed(std::size_t size) {
  if (failAllocations) return nullptr;
  void* raw = std::calloc(1, sizeof(Block) + size);
  if (raw == nullptr) return nullptr;
  // Only the header is constructed; the data behind it keeps the zeros from calloc. The alignas
  // makes sizeof(Block) a multiple of the strictest standard alignment, so the data that starts
  // there is aligned too.
  auto* b = ::new (raw) Block{Block::kMagic, 0};
  return b;
}

void* local_lock(Handle handle) {
  Block* b = block_of(handle);
  if (b == nullptr) return nullptr;
  ++b->lockCount;
  return reinterpret_cast<unsigned char*>(b) + sizeof(Block);
}

std::int32_t local_unlock(Handle handle) {
  Block* b = block_of(handle);
  if (b == nullptr) return 0;
  // Stops at zero, because an unmatched unlock would wrap the unsigned count. After two locks, the
  // first unlock returns 1 and the second 0.
  if (b->lockCount > 0) --b->lockCount;
  return b->lockCount != 0 ? 1 : 0;
}

Handle local_free(Handle handle) {
  if (handle == nullptr) return nullptr;
  Block* b = block_of(handle);
  // Handing the handle back is how failure is reported; null means freed, or nothing to free.
  if (b == nullptr) return handle;
  b->magic = 0;
  std::free(b);
  return nullptr;
}

bool set_prop(Window window, const char* name, Handle value) {
  auto* w = linux_layer::DialogWindow::from(window);
  // The limit of 32 includes the NUL, so names of up to 31 characters pass and the strcpy below
  // fits.
  if (w == nullptr || name == nullptr ||
      std::strlen(name) >= linux_layer::DialogWindow::kMaxPropName)
    return false;
  // Reusing the slot keeps each name unique, so one remove_prop is enough to clear it.
  if (auto* p = w->prop(name)) {
    p->value = value;
    return true;
  }
  for (auto& p : w->props) {
    if (!p.used) {
      p.used = true;
      std::strcpy(p.name, name);
      p.value = value;
      return true;
    }
  }
  return false;
}

Handle get_prop(Window window, const char* name) {
  auto* w = linux_layer::DialogWindow::from(window);
  if (w == nullptr || name == nullptr) return nullptr;
  auto* p = w->prop(name);
  return p ? p->value : nullptr;
}

Handle remove_prop(Window window, const char* name) {
  auto* w = linux_layer::DialogWindow::from(window);
  if (w == nullptr || name == nullptr) return nullptr;
  auto* p = w->prop(name);
  if (p == nullptr) return nullptr;
  // Must be read before the slot is reset, which clears the value along with the used flag.
  Handle value = p->value;
  *p = {};
  return value;
}

// There is no windowing system to show a dialog in: report the failure result.
std::intptr_t dialog_box_param(Instance, const char*, Window, DialogProc, std::intptr_t) {
  return -1;
}

bool end_dialog(Window dialog, std::intptr_t result) {
  auto* w = linux_layer::DialogWindow::from(dialog);
  if (w == nullptr) return false;
  // Only records the outcome; the window stays allocated until destroy_window, so a test can still
  // read it.
  w->ended = true;
  w->result = result;
  return true;
}

bool check_dlg_button(Window dialog, int control_id, unsigned state) {
  auto* w = linux_layer::DialogWindow::from(dialog);
  auto* c = w ? w->control(control_id) : nullptr;
  if (c == nullptr) return false;
  c->checked = state;
  return true;
}

unsigned is_dlg_button_checked(Window dialog, int control_id) {
  auto* w = linux_layer::DialogWindow::from(dialog);
  auto* c = w ? w->control(control_id) : nullptr;
  // An unknown control reads the same as a clear box.
  return c ? c->checked : 0u;
}

// The terminal's bell: BEL on the standard error stream.
void message_beep(unsigned) {
  std::fputc('\a', stderr);
  std::fflush(stderr);
}

bool set_rect(TermRect* rect, std::int32_t left, std::int32_t top, std::int32_t right,
              std::int32_t bottom) {
  if (rect == nullptr) return false;
  rect->left = left;
  rect->top = top;
  rect->right = right;
  rect->bottom = bottom;
  return true;
}

std::size_t format_position_report(char* buffer, std::size_t size, std::int32_t row,
                                   std::int32_t col) {
  if (size == 0) return 0;
  const int n =
      std::snprintf(buffer, size, "\x1b[%d;%dR", static_cast<int>(row), static_cast<int>(col));
  if (n < 0) {
    buffer[0] = '\0';
    return 0;
  }
  const auto length = static_cast<std::size_t>(n);
  // snprintf returns the length the full text needs, even when it cut it. Row 12, column 40 needs
  // 8 bytes: size 16 gives 8, size 6 gives 5.
  return length < size ? length : size - 1;
}

namespace {
// The shared object's load and unload stand in for the platform's notification.
// The instance handle is an address inside the module.
unsigned char instanceToken;
// ModuleInstance has a constant initializer, so it is set before this constructor runs and cannot
// overwrite the recorded address later.
struct LoadNotification {
  LoadNotification() { ansiterm::module_load_notification(&instanceToken, true); }
  ~LoadNotification() { ansiterm::module_load_notification(&instanceToken, false); }
  // A copy would send a second unload notification when destroyed.
  LoadNotification(const LoadNotification&) = delete;
  LoadNotification& operator=(const LoadNotification&) = delete;
};
LoadNotification loadNotification;
}  // namespace

}  // namespace ansiterm::platform

namespace ansiterm::linux_layer {
// The flag has internal linkage, so this setter must stay in the same source file. It holds until
// set back to false.
void fail_allocations(bool fail) { platform::failAllocations = fail; }
}  // namespace ansiterm::linux_layer
