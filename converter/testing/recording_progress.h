#pragma once
// A progress sink that remembers every label and percentage a run showed, in order.

#include <string>
#include <string_view>
#include <vector>

#include "core/progress.h"

namespace polnex::testing {

class RecordingProgress final : public ProgressSink {
 public:
  void SetLabel(std::string_view label) override { labels.emplace_back(label); }
  void SetPercent(float percent) override { percents.push_back(percent); }
  std::vector<std::string> labels;
  std::vector<float> percents;
};

}  // namespace polnex::testing
