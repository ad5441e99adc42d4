#pragma once
// What the job check keeps of each shot by its (station, target) pair, until the shot
// back the other way comes: an open-addressing table in one array, so that a job of
// tens of thousands of traverse shots and backsights asks for memory a few times (each
// time the table doubles), not once a shot.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace polnex {

template <typename Value>
class ShotPairs {
 public:
  // The value kept for `key`, or null.
  Value* Find(std::uint64_t key) {
    if (slots_.empty()) return nullptr;
    for (std::size_t at = Home(key);; at = (at + 1) & Mask()) {
      Slot& slot = slots_[at];
      if (!slot.used) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }

  // Keeps `value` for `key` unless the key has one already (the first shot stays).
  void Add(std::uint64_t key, const Value& value) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    for (std::size_t at = Home(key);; at = (at + 1) & Mask()) {
      Slot& slot = slots_[at];
      if (slot.used && slot.key == key) return;
      if (!slot.used) {
        slot = Slot{key, value, true};
        ++used_;
        return;
      }
    }
  }

  std::size_t size() const { return used_; }

  // Empty, its memory given back.
  void Release() {
    std::vector<Slot>().swap(slots_);
    used_ = 0;
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    Value value{};
    bool used = false;
  };

  std::size_t Mask() const { return slots_.size() - 1; }
  // Fibonacci hashing: the key's bits spread over the table's size (a power of two).
  std::size_t Home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    const std::size_t size = old.empty() ? 1024 : old.size() * 2;
    slots_.resize(size);
    shift_ = 64;
    for (std::size_t s = size; s > 1; s >>= 1) --shift_;
    used_ = 0;
    for (const Slot& slot : old) {
      if (slot.used) Add(slot.key, slot.value);
    }
  }

  std::vector<Slot> slots_;  // a power of two of them, at most half used
  std::size_t used_ = 0;
  int shift_ = 64;
};

}  // namespace polnex
