#pragma once
// What the point-feature tests share: a fresh folder per test, whole files as text,
// job files made from a description, and a progress sink that remembers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/progress.h"
#include "jobtool/job_description.h"

namespace polnex::testing {

// A folder of its own for the running test, emptied first.
inline std::string FreshDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "polnex_features" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string() + "/";
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Writes STEM.HVD / .CTX / .RTX as the description makes them.
inline void MakeJob(const std::string& stem, std::string_view description) {
  jobtool::WriteJob(jobtool::BuildJob(description), stem);
}

class RecordingProgress final : public ProgressSink {
 public:
  void SetLabel(std::string_view label) override { labels.emplace_back(label); }
  void SetPercent(float percent) override { percents.push_back(percent); }
  std::vector<std::string> labels;
  std::vector<float> percents;
};

}  // namespace polnex::testing
