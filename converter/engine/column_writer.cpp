#include "engine/column_writer.h"

#include "engine/number_text.h"

namespace polnex {

namespace {
// Large enough that a file sink sees few, big writes; small enough to stay in cache.
constexpr std::size_t kFlushAt = 1 << 16;
constexpr int kZoneWidth = 14;
}  // namespace

ColumnWriter::ColumnWriter(OutputSink& sink) : sink_(sink) { buffer_.reserve(kFlushAt + 256); }

ColumnWriter::~ColumnWriter() {
  // A destructor must not throw; a failing sink was already reported by the
  // explicit Flush() of the phase that finished the file.
  try {
    Flush();
  } catch (...) {
  }
}

void ColumnWriter::Put(std::string_view bytes) {
  buffer_.append(bytes);
  column_ += static_cast<int>(bytes.size());
  if (buffer_.size() >= kFlushAt) Flush();
}

void ColumnWriter::PutBlanks(int count) {
  if (count <= 0) return;
  buffer_.append(static_cast<std::size_t>(count), ' ');
  column_ += count;
  if (buffer_.size() >= kFlushAt) Flush();
}

ColumnWriter& ColumnWriter::Text(std::string_view text) {
  Put(text);
  return *this;
}

ColumnWriter& ColumnWriter::Number(double value) {
  Put(StrForm(value));
  Put(" ");
  return *this;
}

ColumnWriter& ColumnWriter::Tab(int n) {
  if (column_ < n) {
    PutBlanks(n - column_);
  } else if (column_ > n) {
    End();
    PutBlanks(n - 1);
  }
  return *this;
}

ColumnWriter& ColumnWriter::Spc(int k) {
  PutBlanks(k);
  return *this;
}

ColumnWriter& ColumnWriter::Zone() {
  // The smallest zone start 1 + 14k that lies beyond the current column.
  const int next = 1 + ((column_ - 1) / kZoneWidth + 1) * kZoneWidth;
  PutBlanks(next - column_);
  return *this;
}

ColumnWriter& ColumnWriter::End() {
  buffer_.append("\r\n");
  column_ = 1;
  if (buffer_.size() >= kFlushAt) Flush();
  return *this;
}

void ColumnWriter::Flush() {
  if (buffer_.empty()) return;
  sink_.Write(buffer_);
  buffer_.clear();
}

}  // namespace polnex
