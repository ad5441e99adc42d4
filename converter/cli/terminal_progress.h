#pragma once
// The phase and a progress bar on stderr while a run goes on, redrawn in place on a
// terminal that can take it (status_line.h).

#include <string>

#include "cli/status_line.h"
#include "core/progress.h"

namespace polnex::cli {

class TerminalProgress final : public ProgressSink {
 public:
  TerminalProgress(std::FILE* out, Redraw redraw) : line_(out, redraw) {}
  ~TerminalProgress() override;
  void SetLabel(std::string_view label) override;
  void SetPercent(float percent) override;

 private:
  void Draw();

  StatusLine line_;
  std::string label_;
  int percent_ = -1;
};

}  // namespace polnex::cli
