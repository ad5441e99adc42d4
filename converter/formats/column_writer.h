#pragma once
// The column writer: every text line of the OBS, TRV, point-feature and settings
// files is built from its items, so the fixed columns of those formats hold the same
// way everywhere (a column stop that is already passed continues on a new line).
//
//   w.Text("S 00 ").Text(prefix).Text(point).Tab(32).Text("P +1 ").Text(desc).End();
//
// The current column is 1-based and counts bytes: the files are single-byte text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "formats/output_sink.h"

namespace polnex {

class ColumnWriter {
 public:
  explicit ColumnWriter(OutputSink& sink);
  ~ColumnWriter();  // flushes
  ColumnWriter(const ColumnWriter&) = delete;
  ColumnWriter& operator=(const ColumnWriter&) = delete;

  // The characters as they are; nothing trimmed or padded.
  ColumnWriter& Text(std::string_view text) {
    Put(text.data(), text.size());
    return *this;
  }
  // The Str form of the number followed by one blank.
  ColumnWriter& Number(double value);
  // Blanks up to column n; past n: a line end and n - 1 blanks, so the next item
  // starts in column n of the new line.
  ColumnWriter& Tab(int n) {
    const int column = Column();
    if (column < n) {
      PutBlanks(n - column);
    } else if (column > n) {
      End();
      PutBlanks(n - 1);
    }
    return *this;
  }
  // k blanks (none for k <= 0).
  ColumnWriter& Spc(int k) {
    PutBlanks(k);
    return *this;
  }
  // Blanks up to the next print zone (zones are 14 wide and start at 1, 15, 29, ...).
  ColumnWriter& Zone();
  // CR LF; the column returns to 1.
  ColumnWriter& End() {
    Put("\r\n", 2);
    line_start_ = pos_ - buffer_.get();
    return *this;
  }

  int Column() const { return static_cast<int>(pos_ - buffer_.get() - line_start_) + 1; }

  // Hands the buffered bytes to the sink (also done when the buffer fills).
  void Flush();

 private:
  // The record writers put tens of millions of short items a run; these stay inline
  // so an item costs a copy into the buffer and nothing more. The column is not
  // counted per item: it is the distance from where the line started.
  // The position is read once, before the copy: a compiler must take the copied bytes
  // as possibly landing on the writer's own members, and would read it again after.
  void Put(const char* bytes, std::size_t size) {
    char* const at = pos_;
    if (size > static_cast<std::size_t>(end_ - at)) {
      PutLarge(bytes, size);
      return;
    }
    CopyShort(at, bytes, size);
    pos_ = at + size;
  }
  void PutBlanks(int count) {
    if (count <= 0) return;
    const auto size = static_cast<std::size_t>(count);
    char* const at = pos_;
    if (size > static_cast<std::size_t>(end_ - at)) {
      PutLargeBlanks(size);
      return;
    }
    // Column stops are a few dozen blanks away at most: copied like a short text.
    if (size <= kBlanks.size()) {
      CopyShort(at, kBlanks.data(), size);
    } else {
      std::memset(at, ' ', size);
    }
    pos_ = at + size;
  }
  static constexpr std::array<char, 32> kBlanks = [] {
    std::array<char, 32> blanks{};
    blanks.fill(' ');
    return blanks;
  }();
  // Most items are a few characters long: two overlapping fixed-size copies cost less
  // than a call to memcpy.
  static void CopyShort(char* to, const char* from, std::size_t size) {
    if (size > 16) {
      if (size > 32) {
        std::memcpy(to, from, size);
        return;
      }
      char head[16], tail[16];
      std::memcpy(head, from, 16);
      std::memcpy(tail, from + size - 16, 16);
      std::memcpy(to, head, 16);
      std::memcpy(to + size - 16, tail, 16);
    } else if (size >= 8) {
      std::uint64_t head, tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + size - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + size - 8, &tail, 8);
    } else if (size >= 4) {
      std::uint32_t head, tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + size - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + size - 4, &tail, 4);
    } else if (size > 0) {
      to[0] = from[0];
      to[size / 2] = from[size / 2];
      to[size - 1] = from[size - 1];
    }
  }
  void PutLarge(const char* bytes, std::size_t size);
  void PutLargeBlanks(std::size_t size);

  // Large enough that a file sink sees few, big writes; small enough to stay in cache.
  static constexpr std::size_t kCapacity = std::size_t{1} << 18;

  OutputSink& sink_;
  std::unique_ptr<char[]> buffer_;
  char* pos_;        // where the next byte goes
  char* const end_;  // the end of the buffer
  // Where the current line started, counted from the buffer's start; negative once
  // the line's first bytes have gone to the sink.
  std::ptrdiff_t line_start_ = 0;
};

}  // namespace polnex
