#pragma once
// Where the column writer's bytes go: an output file being written (at the file edge)
// or, in tests and the fuzz targets, a string in memory.

#include <string>
#include <string_view>

namespace polnex {

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// Collects everything written; tests compare it with the expected lines.
class StringSink final : public OutputSink {
 public:
  void Write(std::string_view bytes) override { text_.append(bytes); }
  const std::string& Text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

}  // namespace polnex
