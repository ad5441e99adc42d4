#include "engine/column_writer.h"

#include "engine/number_text.h"

namespace polnex {

namespace {
constexpr int kZoneWidth = 14;
}  // namespace

ColumnWriter::ColumnWriter(OutputSink& sink) : sink_(sink), buffer_(new char[kCapacity]) {}

ColumnWriter::~ColumnWriter() {
  // A destructor must not throw; a failing sink was already reported by the
  // explicit Flush() of the phase that finished the file.
  try {
    Flush();
  } catch (...) {
  }
}

void ColumnWriter::PutLarge(const char* bytes, std::size_t size) {
  Flush();
  if (size >= kCapacity) {
    sink_.Write(std::string_view(bytes, size));
  } else {
    std::memcpy(buffer_.get(), bytes, size);
    used_ = size;
  }
  column_ += static_cast<int>(size);
}

void ColumnWriter::PutLargeBlanks(std::size_t size) {
  Flush();
  const int count = static_cast<int>(size);
  while (size > 0) {
    const std::size_t part = size < kCapacity ? size : kCapacity;
    std::memset(buffer_.get() + used_, ' ', part);
    used_ += part;
    size -= part;
    if (size > 0) Flush();
  }
  column_ += count;
}

ColumnWriter& ColumnWriter::Number(double value) {
  const std::string text = StrForm(value);
  Put(text.data(), text.size());
  Put(" ", 1);
  return *this;
}

ColumnWriter& ColumnWriter::Zone() {
  // The smallest zone start 1 + 14k that lies beyond the current column.
  const int next = 1 + ((column_ - 1) / kZoneWidth + 1) * kZoneWidth;
  PutBlanks(next - column_);
  return *this;
}

void ColumnWriter::Flush() {
  if (used_ == 0) return;
  sink_.Write(std::string_view(buffer_.get(), used_));
  used_ = 0;
}

}  // namespace polnex
