#include "formats/column_writer.h"

#include "formats/number_text.h"

namespace polnex {

namespace {
constexpr int kZoneWidth = 14;
}  // namespace

ColumnWriter::ColumnWriter(OutputSink& sink)
    : sink_(sink), buffer_(new char[kCapacity]), pos_(buffer_.get()), end_(pos_ + kCapacity) {}

ColumnWriter::~ColumnWriter() {
  // A destructor must not throw; a failing sink was already reported by the
  // explicit Flush() of the phase that finished the file.
  try {
    Flush();
  } catch (...) {
  }
}

void ColumnWriter::PutLarge(const char* bytes, std::size_t size) {
  // The buffer is filled to its end before it goes: the sink sees whole buffers,
  // which a file sink writes straight through instead of copying them again.
  const auto room = static_cast<std::size_t>(end_ - pos_);
  std::memcpy(pos_, bytes, room);
  pos_ += room;
  bytes += room;
  size -= room;
  Flush();
  if (size >= kCapacity) {
    sink_.Write(std::string_view(bytes, size));
    line_start_ -= static_cast<std::ptrdiff_t>(size);
  } else {
    std::memcpy(pos_, bytes, size);
    pos_ += size;
  }
}

void ColumnWriter::PutLargeBlanks(std::size_t size) {
  while (size > 0) {
    const auto room = static_cast<std::size_t>(end_ - pos_);
    const std::size_t part = size < room ? size : room;
    std::memset(pos_, ' ', part);
    pos_ += part;
    size -= part;
    if (pos_ == end_) Flush();
  }
}

ColumnWriter& ColumnWriter::Number(double value) {
  const std::string text = StrForm(value);
  Put(text.data(), text.size());
  Put(" ", 1);
  return *this;
}

ColumnWriter& ColumnWriter::Zone() {
  // The smallest zone start 1 + 14k that lies beyond the current column.
  const int column = Column();
  const int next = 1 + ((column - 1) / kZoneWidth + 1) * kZoneWidth;
  PutBlanks(next - column);
  return *this;
}

void ColumnWriter::Flush() {
  const std::ptrdiff_t used = pos_ - buffer_.get();
  if (used == 0) return;
  sink_.Write(std::string_view(buffer_.get(), static_cast<std::size_t>(used)));
  pos_ = buffer_.get();
  line_start_ -= used;
}

}  // namespace polnex
