#pragma once
// What the fuzz targets share: a failed invariant stops the target with a message,
// a scratch folder of this process for targets that need real files, and a progress
// display that checks what a phase shows.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/progress.h"

namespace polnex::fuzz {

// Stops the target (a finding) when `holds` is false.
void Require(bool holds, std::string_view what);

// An empty folder of this process, made on first use and emptied by Clean(). On a
// memory file system when one is at hand: a conversion syncs its outputs to disk.
const std::string& ScratchDir();
void CleanScratchDir();

void WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes);
void WriteBytes(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::string& path);  // "" when missing
// The names in `dir`, sorted.
std::vector<std::string> DirNames(const std::string& dir);

// The bar runs from 0 to 100 whatever the input.
class CheckedProgress final : public ProgressSink {
 public:
  void SetLabel(std::string_view label) override;
  void SetPercent(float percent) override;
};

// Splits one input into `count` parts at the separator line "\n--\n"; missing parts
// are empty, and the last part takes the rest. The seed corpus is written in the same
// layout.
std::vector<std::string_view> SplitParts(std::string_view data, std::size_t count);
inline constexpr std::string_view kPartSeparator = "\n--\n";

}  // namespace polnex::fuzz
