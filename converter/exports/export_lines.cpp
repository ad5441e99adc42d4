/*
 * Gathers finished lines in memory and passes them on at a line end once 65536 bytes are reached.
 */
#include "exports/export_lines.h"

namespace polnex {

namespace {
constexpr std::size_t kPiece = 1 << 16;
}

void ExportLines::End() {
  text_ += "\r\n";
  if (text_.size() >= kPiece) {
    out_.Write(text_);
    text_.clear();
  }
}

void ExportLines::Finish() {
  if (!text_.empty()) out_.Write(text_);
  text_.clear();
}

}  // namespace polnex
