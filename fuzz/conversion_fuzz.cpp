// A whole conversion run over any job: arbitrary raw, point-name, notes and
// point-feature files, with or without the optional ones, with earlier outputs beside
// them. The run either completes, with every output whole, or fails with a FileError
// that leaves the earlier outputs as they were; it never leaves a temporary file.
//
// Input: one byte of control, then the .HVD, .CTX, .RTX and .pf contents, separated
// by the separator line. Control bits: 0 the TRV file is wanted; 1 metric units;
// 2 there is a point-name file; 3 there is a notes file; 4 there is a point-feature
// file; 5 earlier OBS and TRV files exist; 6-7 pick the comment delimiter and the
// curve code.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_error.h"
#include "files/job.h"
#include "files/run.h"
#include "fuzz_support.h"

namespace {

using polnex::fuzz::Require;

struct Marks {
  const char* delimiter;
  const char* curve;
};
constexpr Marks kMarks[] = {{",", "*"}, {";", ""}, {"", "*"}, {"//", "TAPE"}};

constexpr std::string_view kEarlierObs = "earlier OBS output\r\n";
constexpr std::string_view kEarlierTrv = "earlier TRV output\r\n";

class LastProgress final : public polnex::ProgressSink {
 public:
  void SetLabel(std::string_view label) override {
    checked_.SetLabel(label);
    label_ = label;
  }
  void SetPercent(float percent) override {
    checked_.SetPercent(percent);
    percent_ = percent;
  }
  std::string label_;
  float percent_ = -1;

 private:
  polnex::fuzz::CheckedProgress checked_;
};

bool Ended(const std::string& text) { return text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t control = data[0];
  const auto parts = polnex::fuzz::SplitParts({reinterpret_cast<const char*>(data) + 1, size - 1}, 4);
  const bool has_ctx = control & 4, has_rtx = control & 8, has_pf = control & 16, earlier = control & 32;

  polnex::RunOptions options;
  options.TrvWanted = control & 1;
  options.Unit = (control & 2) ? "METERS" : "FEET";
  options.CommentDelim = kMarks[control >> 6].delimiter;
  options.CurveCode = kMarks[control >> 6].curve;

  polnex::fuzz::CleanScratchDir();
  const std::string dir = polnex::fuzz::ScratchDir();
  const polnex::Job job = polnex::DeriveJob(dir + "/SR12-A.hvd");
  options.RunSuffix = job.RunSuffix;

  polnex::fuzz::WriteBytes(job.HvdPath, parts[0]);
  if (has_ctx) polnex::fuzz::WriteBytes(job.CtxPath, parts[1]);
  if (has_rtx) polnex::fuzz::WriteBytes(job.RtxPath, parts[2]);
  if (has_pf) polnex::fuzz::WriteBytes(job.PfPath, parts[3]);
  if (earlier) {
    polnex::fuzz::WriteBytes(job.ObsPath, kEarlierObs);
    polnex::fuzz::WriteBytes(job.TrvPath, kEarlierTrv);
  }
  const std::vector<std::string> inputs = polnex::fuzz::DirNames(dir);

  LastProgress progress;
  const polnex::FixedClock clock(polnex::LocalTime{2004, 3, 1, 14, 5, 9});
  bool completed = false;
  try {
    polnex::RunConversion(job, options, progress, clock);
    completed = true;
  } catch (const polnex::FileError& e) {
    Require(std::string(e.what()).find(e.Path()) != std::string::npos, "a failure names its path");
  } catch (const std::exception& e) {
    Require(false, std::string("the run fails only with a FileError, not: ") + e.what());
  }

  const std::string obs = polnex::fuzz::ReadBytes(job.ObsPath);
  const std::string trv = polnex::fuzz::ReadBytes(job.TrvPath);
  if (has_pf) Require(polnex::fuzz::ReadBytes(job.PfPath) == parts[3], "an existing point-feature file is never changed");
  if (!options.TrvWanted || !completed) {
    Require(trv == (earlier ? kEarlierTrv : ""), "a TRV file not written stays as it was");
  }

  std::vector<std::string> expected = inputs;
  if (!completed) {
    Require(obs == (earlier ? kEarlierObs : ""), "a failed run leaves the earlier OBS file");
  } else {
    Require(progress.label_ == "Conversion Complete" && progress.percent_ == 100, "a run that completes says so");
    Require(obs.rfind("H 00 ", 0) == 0 && Ended(obs), "the OBS file is whole");
    if (options.TrvWanted) Require(trv.rfind("VE,1.0\r\n", 0) == 0 && Ended(trv), "the TRV file is whole");
    expected.push_back(job.ObsPath.substr(dir.size() + 1));
    if (options.TrvWanted) expected.push_back(job.TrvPath.substr(dir.size() + 1));
  }
  // The point-feature file is built (whole) before the outputs are written; a run
  // that fails later keeps it, as it keeps one the user made.
  const bool pf_built = has_ctx && !has_pf && std::filesystem::exists(job.PfPath);
  Require(!completed || !has_ctx || has_pf || pf_built, "a point-name file gives a point-feature file");
  if (pf_built) expected.push_back(job.PfPath.substr(dir.size() + 1));
  std::sort(expected.begin(), expected.end());
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  Require(polnex::fuzz::DirNames(dir) == expected, "a run leaves its outputs and nothing else");
  return 0;
}
