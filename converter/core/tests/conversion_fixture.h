#pragma once
// A whole conversion in memory: the job's files made by the job tool from a
// description, the point-feature file given as text (or none, so that it is built from
// the point names), and the output texts and warnings back. The headers show
// 1 March 2004, 14:05:09; the options are the window's defaults unless given.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/conversion.h"
#include "testing/converted_in_memory.h"
#include "testing/lines.h"

namespace polnex::testing {

struct Converted {
  std::string obs, trv, pf;  // pf: the point-feature file built, if it was
  bool pf_built = false;
  std::vector<std::string> warnings;
  std::vector<std::string> ObsLines() const { return Lines(obs); }
  std::vector<std::string> TrvLines() const { return Lines(trv); }
};

inline Converted ConvertJob(std::string_view description, const RunOptions& options = {},
                            const std::optional<std::string>& pf = std::nullopt,
                            std::string_view base_name = "JOB") {
  ConvertedInMemory c = ConvertInMemory(description, options, pf, base_name);
  return Converted{std::move(c.obs), std::move(c.trv), std::move(c.pf),
                   c.result.point_features_built, std::move(c.result.warnings)};
}

}  // namespace polnex::testing
