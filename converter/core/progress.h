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

}  // namespace polnex
