/*
 * Turns a run's label and percentage into one line of text with a bar, which StatusLine redraws.
 */
#include "cli/terminal_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace polnex::cli {

namespace {
constexpr int kBarWidth = 30;
}

TerminalProgress::~TerminalProgress() { line_.Keep(); }

void TerminalProgress::SetLabel(std::string_view label) {
  label_ = std::string(label);
  Draw();
}

void TerminalProgress::SetPercent(float percent) {
  const int whole = std::clamp(static_cast<int>(std::lround(percent)), 0, 100);
  // percent_ starts at -1, so a first 0 is still drawn.
  if (whole == percent_) return;  // redraw only when the bar moves
  percent_ = whole;
  Draw();
}

void TerminalProgress::Draw() {
  if (!line_.Shown()) return;
  const int shown = std::max(percent_, 0);
  // Rounds down: 50% fills 15 of 30 marks, 99% fills 29.
  const int filled = shown * kBarWidth / 100;
  char text[160];
  std::snprintf(text, sizeof text, "%-30.60s [%.*s%*s] %3d%%", label_.c_str(), filled,
                "##############################", kBarWidth - filled, "", shown);
  line_.Draw(text);
}

}  // namespace polnex::cli
