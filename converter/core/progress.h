#pragma once
// What a run shows while it goes on: the phase label ("Reading Notes", "Converting
// Point Observations", ...) and a percentage from 0 to 100.

#include <string_view>

namespace polnex {

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void SetLabel(std::string_view label) = 0;
  virtual void SetPercent(float percent) = 0;
};

class NoProgress final : public ProgressSink {
 public:
  void SetLabel(std::string_view) override {}
  void SetPercent(float) override {}
};

// A phase's running percentage, passed on only when its whole part changes: the bar
// moves in whole percent, and telling it more often only costs time.
class WholePercent {
 public:
  explicit WholePercent(ProgressSink& sink) : sink_(sink) {}
  void Show(double percent) {
    if (static_cast<int>(percent) == shown_) return;
    shown_ = static_cast<int>(percent);
    sink_.SetPercent(static_cast<float>(percent));
  }

 private:
  ProgressSink& sink_;
  int shown_ = -1;
};

}  // namespace polnex
