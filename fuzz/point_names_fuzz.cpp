// The point-name file (.CTX) and ReadPts, which builds the point-feature file from it
// the first time: any point-name file gives entries with their point numbers, and the
// file ReadPts writes reads back with the same points. An earlier point-feature file
// is never touched.
//
// Input: one byte of control, then the point-name file and, after the separator line,
// the earlier point-feature file. Control bits 0-1 pick the comment delimiter (",",
// ";", none, "//"); bit 6: there is no point-name file; bit 7: an earlier
// point-feature file exists.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/feature_file_io.h"
#include "formats/feature_file.h"
#include "formats/point_names.h"
#include "fuzz_support.h"

namespace {

using polnex::fuzz::Require;

constexpr const char* kDelimiters[] = {",", ";", "", "//"};

bool HasLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string delimiter = kDelimiters[data[0] & 3];
  const bool has_ctx = (data[0] & 0x40) == 0;
  const bool has_pf = (data[0] & 0x80) != 0;
  const auto parts =
      polnex::fuzz::SplitParts({reinterpret_cast<const char*>(data) + 1, size - 1}, 2);
  const std::string ctx(parts[0]);

  // In memory.
  const std::vector<std::uint8_t> ctx_bytes(ctx.begin(), ctx.end());
  const polnex::PointNameFile names = polnex::ReadPointNames(ctx_bytes);
  bool breaks = false;
  for (std::size_t i = 0; i < names.entries.size(); ++i) {
    const polnex::PointName& name = names.entries[i];
    Require(name.description.find('\0') == std::string::npos, "NULs are dropped from a text");
    if (name.point >= 100000) {
      Require(name.point <= 165535 && i > 0 && names.entries[i - 1].point == name.point - 100000,
              "a second feature follows its first, numbered point + 100000");
    } else {
      Require(name.point >= 0 && name.point <= 65535, "a point number is unsigned 16-bit");
    }
    breaks = breaks || HasLineBreak(name.description);
  }
  const std::size_t lines = ctx.size() > 180 ? (ctx.size() - 180 + 29) / 30 : 0;
  Require(names.entries.size() <= 2 * lines, "at most two features an entry");

  // Through the files.
  polnex::fuzz::CleanScratchDir();
  const std::string dir = polnex::fuzz::ScratchDir();
  const std::string ctx_path = dir + "/J.CTX", pf_path = dir + "/J.pf";
  if (has_ctx) polnex::fuzz::WriteBytes(ctx_path, ctx);
  const std::string earlier(parts[1]);
  if (has_pf) polnex::fuzz::WriteBytes(pf_path, earlier);

  polnex::fuzz::CheckedProgress progress;
  std::vector<std::string> warnings;
  const bool built = polnex::ReadPts(pf_path, ctx_path, delimiter, progress, warnings);

  std::vector<std::string> expected_names;
  if (has_ctx) expected_names.push_back("J.CTX");
  if (has_pf || built) expected_names.push_back("J.pf");
  Require(polnex::fuzz::DirNames(dir) == expected_names,
          "no file but the point-feature file is left");
  if (has_pf) {
    Require(!built && polnex::fuzz::ReadBytes(pf_path) == earlier,
            "an earlier point-feature file stays as it was");
    return 0;
  }
  Require(built == has_ctx,
          "the point-feature file is built exactly when there is a point-name file");
  if (!built) return 0;

  const std::string pf = polnex::fuzz::ReadBytes(pf_path);
  Require(pf.empty() || pf.compare(pf.size() - 2, 2, "\r\n") == 0, "every line is ended");
  if (!breaks) {
    // Without line breaks in the texts, every entry is one line with its point.
    const std::vector<polnex::FeatureLine> read = polnex::ParseFeatureText(pf);
    Require(read.size() == names.entries.size(), "one line an entry");
    for (std::size_t i = 0; i < read.size(); ++i) {
      Require(read[i].point == names.entries[i].point, "the point number reads back");
    }
  }
  return 0;
}
