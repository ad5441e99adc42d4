// A whole conversion over any job, in memory: arbitrary raw, point-name, notes and
// point-feature files, with or without the optional ones, through the core's one
// entry point. It never fails (nothing in it can, with sinks in memory); every output
// is whole; and a point-feature file it builds, handed back in as the job's own, gives
// the same outputs again: the feature table holds what the file would give.
//
// Input: one byte of control, then the .HVD, .CTX, .RTX and .pf contents, separated
// by the separator line. Control bits: 0 the TRV file is wanted; 1 metric units;
// 2 there is a point-name file; 3 there is a notes file; 4 there is a point-feature
// file; 5 a prefix and a suffix of their own; 6-7 pick the comment delimiter and the
// curve code.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/conversion.h"
#include "fuzz_support.h"

namespace {

using polnex::fuzz::Require;

struct Marks {
  const char* delimiter;
  const char* curve;
};
constexpr Marks kMarks[] = {{",", "*"}, {";", ""}, {"", "*"}, {"//", "TAPE"}};

class LastProgress final : public polnex::ProgressSink {
 public:
  void SetLabel(std::string_view label) override {
    checked_.SetLabel(label);
    label_ = label;
  }
  void SetPercent(float percent) override { checked_.SetPercent(percent); }
  std::string label_;

 private:
  polnex::fuzz::CheckedProgress checked_;
};

bool Ended(const std::string& text) {
  return text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct Outputs {
  std::string obs, trv, pf;
  polnex::ConversionResult result;
};

Outputs Run(const polnex::JobBytes& job, const polnex::RunOptions& options) {
  LastProgress progress;
  const polnex::FixedClock clock(polnex::LocalTime{2004, 3, 1, 14, 5, 9});
  polnex::StringSink obs, trv, pf;
  Outputs out;
  try {
    out.result = polnex::Convert(job, options, clock, progress, polnex::JobSinks{obs, &trv, &pf});
  } catch (const std::exception& e) {
    Require(false, std::string("a conversion in memory does not fail, but: ") + e.what());
  }
  Require(progress.label_ == "Writing Chains", "the chains are the last phase");
  out.obs = obs.Text();
  out.trv = trv.Text();
  out.pf = pf.Text();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t control = data[0];
  const auto parts =
      polnex::fuzz::SplitParts({reinterpret_cast<const char*>(data) + 1, size - 1}, 4);
  const bool has_ctx = control & 4, has_rtx = control & 8, has_pf = control & 16;

  polnex::RunOptions options;
  options.TrvWanted = control & 1;
  options.Unit = (control & 2) ? polnex::DistanceUnit::kMeters : polnex::DistanceUnit::kFeet;
  options.CommentDelim = kMarks[control >> 6].delimiter;
  options.CurveCode = kMarks[control >> 6].curve;
  options.RunSuffix = "-A";
  if (control & 32) {
    options.PtPrefix = "PT";
    options.RunSuffix = "-NORTH";
  }

  polnex::JobBytes job;
  job.base_name = "SR12-A";
  job.raw = Bytes(parts[0]);
  if (has_ctx) job.point_names = Bytes(parts[1]);
  job.raw_name = "SR12-A.HVD";
  job.point_names_name = "SR12-A.CTX";
  job.point_features_name = "SR12-A.pf";
  if (has_rtx) job.notes = Bytes(parts[2]);
  if (has_pf) job.point_features = Bytes(parts[3]);

  const Outputs first = Run(job, options);
  Require(first.obs.rfind("H 00 ", 0) == 0 && Ended(first.obs), "the OBS file is whole");
  if (options.TrvWanted) {
    Require(first.trv.rfind("VE,1.0\r\n", 0) == 0 && Ended(first.trv), "the TRV file is whole");
  } else {
    Require(first.trv.empty(), "no TRV text when the TRV file is not wanted");
  }
  // A raw file of less than one record is warned about as holding no record.
  const bool trailing = parts[0].size() % 18 != 0 && parts[0].size() >= 18;
  const bool no_record = parts[0].size() < 18;
  bool warned_trailing = false, warned_no_record = false;
  for (const std::string& w : first.result.warnings) {
    warned_trailing |= w.find("trailing byte") != std::string::npos;
    warned_no_record |= w.find("holds no observation records") != std::string::npos;
  }
  Require(warned_trailing == trailing, "trailing bytes, and only they, are warned about");
  Require(warned_no_record == no_record, "a raw file without a whole record is warned about");

  if (has_pf || !has_ctx) {
    Require(!first.result.point_features_built && first.pf.empty(),
            "a point-feature file is built only from point names, and only when the job has none");
    return 0;
  }
  Require(first.result.point_features_built, "point names give a point-feature file");
  Require(first.pf.empty() || Ended(first.pf), "the point-feature file is whole");
  std::size_t lines = 0;
  for (std::size_t at = first.pf.find('\n'); at != std::string::npos;
       at = first.pf.find('\n', at + 1)) {
    ++lines;
    Require(at > 0 && first.pf[at - 1] == '\r',
            "a built line ends in CR LF and holds no line break");
  }
  Require(static_cast<std::size_t>(std::count(first.pf.begin(), first.pf.end(), '\r')) == lines,
          "no CR in the point-feature file but the line ends");

  // The built file, read back as the job's own, gives the same outputs.
  polnex::JobBytes again = job;
  again.point_names.reset();
  again.point_features = Bytes(first.pf);
  const Outputs second = Run(again, options);
  Require(second.obs == first.obs, "the OBS text is the same from the built file read back");
  Require(second.trv == first.trv, "the TRV text is the same from the built file read back");
  return 0;
}
