#pragma once
// The lines of an export, each ended by CR LF, gathered and handed to the output in
// large pieces: a job of a million shots makes millions of short lines.

#include <string>
#include <string_view>

#include "formats/output_sink.h"

namespace polnex {

class ExportLines {
 public:
  explicit ExportLines(OutputSink& out) : out_(out) {}
  ExportLines(const ExportLines&) = delete;
  ExportLines& operator=(const ExportLines&) = delete;

  // Appends to the line being built.
  ExportLines& operator<<(std::string_view text) {
    text_.append(text);
    return *this;
  }
  // Ends the line.
  void End();
  // Hands everything to the output; call once at the end.
  void Finish();

 private:
  OutputSink& out_;
  std::string text_;
};

}  // namespace polnex
