#pragma once
// The phase and a progress bar on stderr while a run goes on, redrawn in place. Only
// used when stderr is a terminal.

#include <cstdio>
#include <string>

#include "core/progress.h"

namespace polnex::cli {

class TerminalProgress final : public ProgressSink {
 public:
  explicit TerminalProgress(std::FILE* out) : out_(out) {}
  ~TerminalProgress() override;
  void SetLabel(std::string_view label) override;
  void SetPercent(float percent) override;

 private:
  void Draw();

  std::FILE* out_;
  std::string label_;
  int percent_ = -1;
  bool drawn_ = false;
};

}  // namespace polnex::cli
