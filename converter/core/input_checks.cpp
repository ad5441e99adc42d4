// Warnings about job files that look damaged. A failed download, a file of another
// kind under the job's name or a point-feature file saved from an empty page all
// convert without a fault, and the outputs look like a job: headers, synthetic
// setups, chain lines, every description blank. These checks look at the files as
// the run read them and tell the user what the outputs lack and why; they change
// nothing the run writes.

#include <algorithm>
#include <string>

#include "core/phases.h"
#include "formats/feature_file.h"
#include "formats/point_names.h"
#include "formats/raw_file.h"
#include "formats/text_edit.h"

namespace polnex {

namespace {

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// The way back to the data collector's descriptions, for the point-feature file's
// warnings.
std::string RebuildAdvice(const PointFeatureFiles& files) {
  return "delete " + Quoted(files.point_features_name) + " to build it again from " +
         Quoted(files.point_names_name);
}

std::size_t PointNameCount(std::optional<std::span<const std::uint8_t>> point_names) {
  if (!point_names) return 0;
  std::size_t count = 0;
  ForEachPointName(*point_names, {}, [&](PointName&) { ++count; });
  return count;
}

bool HoldsPointNumber(std::string_view point_text) {
  const std::string_view text = Trimmed(point_text);
  return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

}  // namespace

void CheckRawFile(RunContext& ctx, std::string_view raw_name) {
  const RawFile raw(ctx.raw_bytes);
  if (raw.RecordCount() == 0) {
    std::string text = Quoted(raw_name) + " holds no observation records";
    if (raw.Length() != 0) {
      text += " (" + std::to_string(raw.Length()) + (raw.Length() == 1 ? " byte" : " bytes") +
              ", less than one record)";
    }
    ctx.Warn(text + ": was the download complete?");
    return;
  }

  // A file of another kind under the job's name reads as records all the same, nearly
  // all of them of no known type.
  std::size_t unknown = 0;
  for (std::size_t n = 0; n < raw.RecordCount(); ++n) {
    if (!IsKnownRecordType(ctx.raw_bytes[n * kRawRecordSize])) ++unknown;
  }
  if (unknown * 2 > raw.RecordCount()) {
    ctx.Warn(std::to_string(unknown) + " of " + std::to_string(raw.RecordCount()) + " records of " +
             Quoted(raw_name) + " are of no known kind: is this a raw file of the data collector?");
  }
  if (raw.TrailingBytes() != 0) ctx.Warn(TrailingBytesWarning(raw.TrailingBytes()));
}

void CheckPointFeatureFile(RunContext& ctx, std::string_view pf_text,
                           const PointFeatureFiles& files) {
  std::size_t lines = 0, numbered = 0;
  std::string_view last;
  ForEachFeatureLine(pf_text, [&](std::string_view line) {
    ++lines;
    if (HoldsPointNumber(ParseFeatureFields(line).point_text)) ++numbered;
    last = line;
  });

  if (lines == 0) {
    // An empty file is a job's own only when there were no names to build it from.
    const std::size_t names = PointNameCount(files.point_names);
    if (names == 0) return;
    ctx.Warn("the point-feature file " + Quoted(files.point_features_name) +
             " has no entry while the point-name file " + Quoted(files.point_names_name) +
             " holds " + std::to_string(names) + (names == 1 ? " point name" : " point names") +
             ": the points have no descriptions; " + RebuildAdvice(files));
    return;
  }
  if ((lines - numbered) * 2 > lines) {
    ctx.Warn(std::to_string(lines - numbered) + " of " + std::to_string(lines) +
             " lines of the point-feature file " + Quoted(files.point_features_name) +
             " hold no point number: is it a point-feature file? The points have no "
             "descriptions; " +
             RebuildAdvice(files));
    return;
  }
  // Every line of the file ends with its line end and holds three fields; a last line
  // without either is what is left of a file cut short.
  const bool ended = pf_text.back() == '\n';
  if (!ended && std::count(last.begin(), last.end(), ',') < 2) {
    ctx.Warn("the point-feature file " + Quoted(files.point_features_name) +
             " ends inside its last line (line " +
             std::to_string(std::count(pf_text.begin(), pf_text.end(), '\n') + 1) +
             "): was it cut short? Complete that line, or " + RebuildAdvice(files));
  }
}

}  // namespace polnex
