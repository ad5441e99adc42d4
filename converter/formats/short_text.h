#pragma once
// A short text held in place: the point numbers and heights that the record loop
// formats for every record and copies from record to record. Copying one costs no
// allocation and no call.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace polnex {

// Room for every point text (a blank and up to 19 digits, or the Str form of a
// negative number) and every height of a raw record (at most "655.35"); a longer text
// is cut.
class ShortText {
 public:
  static constexpr std::size_t kCapacity = 23;

  ShortText& operator=(std::string_view text) {
    size_ = static_cast<std::uint8_t>(std::min(text.size(), kCapacity));
    std::copy_n(text.data(), size_, chars_.data());
    return *this;
  }
  std::string_view view() const { return {chars_.data(), size_}; }
  operator std::string_view() const { return view(); }
  bool empty() const { return size_ == 0; }
  friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }

 private:
  std::array<char, kCapacity> chars_{};
  std::uint8_t size_ = 0;
};

}  // namespace polnex
