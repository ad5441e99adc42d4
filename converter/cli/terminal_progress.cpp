#include "cli/terminal_progress.h"

#include <algorithm>
#include <cmath>

namespace polnex::cli {

namespace {
constexpr int kBarWidth = 30;
}

TerminalProgress::~TerminalProgress() {
  if (drawn_) std::fputc('\n', out_);
}

void TerminalProgress::SetLabel(std::string_view label) {
  label_ = std::string(label);
  Draw();
}

void TerminalProgress::SetPercent(float percent) {
  const int whole = std::clamp(static_cast<int>(std::lround(percent)), 0, 100);
  if (whole == percent_) return;  // redraw only when the bar moves
  percent_ = whole;
  Draw();
}

void TerminalProgress::Draw() {
  const int shown = std::max(percent_, 0);
  const int filled = shown * kBarWidth / 100;
  std::fprintf(out_, "\r%-30s [%.*s%*s] %3d%%\x1b[K", label_.c_str(), filled,
               "##############################", kBarWidth - filled, "", shown);
  std::fflush(out_);
  drawn_ = true;
}

}  // namespace polnex::cli
