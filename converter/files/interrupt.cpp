#include "files/interrupt.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#include <unistd.h>
#endif

namespace polnex {

namespace {

// A fixed table, so that a signal handler can walk it without taking a lock or
// allocating: a slot is free (0), being filled or emptied (1), or holds a path (2).
constexpr int kSlots = 256;
constexpr std::size_t kPathBytes = 4096;

struct Slot {
  std::atomic<int> state{0};
  char path[kPathBytes];
};

Slot g_slots[kSlots];
std::atomic<bool> g_installed{false};
std::atomic<int> g_placing{0};
std::atomic<bool> g_stopping{false};

void Nap() {
#ifdef _WIN32
  Sleep(1);
#else
  const timespec millisecond{0, 1000000};
  nanosleep(&millisecond, nullptr);
#endif
}

void RemoveRegistered() {
  for (Slot& slot : g_slots) {
    if (slot.state.load(std::memory_order_acquire) == 2) {
#ifdef _WIN32
      std::remove(slot.path);
#else
      unlink(slot.path);
#endif
    }
  }
}

extern "C" void OnStopSignal(int signal_number) {
  g_stopping.store(true);
  // A set being put in place is finished first; a few seconds at most, as renames take
  // microseconds.
  for (int waited = 0; g_placing.load() > 0 && waited < 5000; ++waited) Nap();
  RemoveRegistered();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

int RegisterTemporaryFile(const std::string& path) {
  if (path.size() >= kPathBytes) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (g_slots[i].state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
      std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
      g_slots[i].state.store(2, std::memory_order_release);
      return i;
    }
  }
  return -1;
}

void UnregisterTemporaryFile(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  g_slots[slot].state.store(1, std::memory_order_release);
  g_slots[slot].state.store(0, std::memory_order_release);
}

PlacingOutputs::PlacingOutputs() {
  g_placing.fetch_add(1);
  if (g_stopping.load()) {
    // The program is ending by a signal: this set is not begun.
    g_placing.fetch_sub(1);
    for (;;) Nap();
  }
}

PlacingOutputs::~PlacingOutputs() { g_placing.fetch_sub(1); }

void InstallInterruptCleanup() {
  if (g_installed.exchange(true)) return;
#ifdef _WIN32
  for (const int signal_number : {SIGINT, SIGTERM}) {
    const auto previous = std::signal(signal_number, OnStopSignal);
    if (previous == SIG_IGN) std::signal(signal_number, SIG_IGN);
  }
#else
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous {};
    if (sigaction(signal_number, nullptr, &previous) != 0) continue;
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // The other stop signals wait while one cleans up.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    action.sa_flags = 0;
    sigaction(signal_number, &action, nullptr);
  }
#endif
}

}  // namespace polnex
