// The point features built from the point-name file (.CTX), the first time a job is
// converted: one line of the point-feature file per point name, the comment split off
// at the comment delimiter. An existing point-feature file is never rebuilt: it may
// hold the user's corrections (the caller decides, since only it knows the file).

#include <algorithm>
#include <optional>
#include <string>

#include "core/phases.h"
#include "core/read_pts.h"
#include "formats/column_writer.h"
#include "formats/feature_file.h"
#include "formats/point_names.h"

namespace polnex {

namespace {

// The point-name file's header; a file of no more than that holds no point name. Such
// a file still builds its (empty) point-feature file, with a warning like that of a
// missing one.
constexpr std::size_t kPointNamesHeaderSize = 180;

std::string NoDescriptions(std::string_view ctx_name, std::string_view why) {
  std::string text;
  if (why.empty()) {
    text.append("no point-name file \"").append(ctx_name).append("\"");
  } else {
    text.append("point-name file \"").append(ctx_name).append("\" ").append(why);
  }
  return text + ": points have no descriptions";
}

// The file built line by line into `out` and, for a run (`table` not null), into the
// run's feature table.
bool Build(std::optional<std::span<const std::uint8_t>> ctx_bytes, std::string_view ctx_name,
           std::string_view comment_delim, ProgressSink& progress,
           std::vector<std::string>& warnings, OutputSink* out, RunContext* table) {
  // Without a point-name file there is nothing to build from; an empty point-feature
  // file made now would be kept and hide the names of a later download.
  if (!ctx_bytes) {
    warnings.push_back(NoDescriptions(ctx_name, ""));
    return false;
  }
  if (ctx_bytes->empty()) {
    warnings.push_back(NoDescriptions(ctx_name, "is empty"));
  } else if (ctx_bytes->size() <= kPointNamesHeaderSize) {
    warnings.push_back(NoDescriptions(ctx_name, "holds no point names"));
  }

  progress.SetPercent(0);
  // The table is made once at its size: two entries a point name at most (a second
  // feature), counted without the progress display.
  std::size_t entries = 0;
  const bool cut_short = ForEachPointName(*ctx_bytes, {}, [&](PointName&) { ++entries; });
  if (cut_short) {
    warnings.push_back("point-name file \"" + std::string(ctx_name) +
                       "\" ends inside its last entry");
  }
  if (table) {
    table->features.Clear();
    table->features.slots.reserve(entries + 3);
  }

  // Each line is made once: it goes to the file and, read back as the file would be,
  // into the feature table, which keeps the entry's texts (the line itself is not
  // kept: the file is an output, written as it is made).
  StringSink line_sink;
  ColumnWriter line(line_sink);
  std::optional<ColumnWriter> file;
  if (out) file.emplace(*out);
  ForEachPointName(
      *ctx_bytes, [&](float percent) { progress.SetPercent(percent); },
      [&](PointName& name) {
        // A line break inside a name would split its line in two: a phantom entry that
        // shifts the order taped points and chains depend on.
        if (name.description.find_first_of("\r\n") != std::string::npos) {
          std::replace_if(
              name.description.begin(), name.description.end(),
              [](char c) { return c == '\r' || c == '\n'; }, ' ');
          warnings.push_back("point " + std::to_string(name.point) +
                             ": a line break in its name became a blank in the point-feature file");
        }
        const DescriptionParts parts = SplitComment(name.description, comment_delim);
        WriteBuiltFeatureLine(line, name.point, parts.description, parts.comment,
                              parts.has_comment);
        line.Flush();
        std::string_view text = line_sink.Text();
        text.remove_suffix(2);  // the line end
        if (file) file->Text(text).End();
        if (table) AddBuiltFeatureLine(*table, text);
        line_sink.Clear();
      });
  if (file) file->Flush();
  return true;
}

}  // namespace

bool BuildPointFeatures(RunContext& ctx, std::optional<std::span<const std::uint8_t>> ctx_bytes,
                        std::string_view ctx_name, OutputSink* out) {
  return Build(ctx_bytes, ctx_name, ctx.options.CommentDelim, ctx.progress, ctx.warnings, out,
               &ctx);
}

BuiltPointFeatures BuildPointFeatureFile(std::optional<std::span<const std::uint8_t>> ctx_bytes,
                                         std::string_view ctx_name, std::string_view comment_delim,
                                         ProgressSink& progress, OutputSink* out) {
  BuiltPointFeatures result;
  result.built = Build(ctx_bytes, ctx_name, comment_delim, progress, result.warnings, out, nullptr);
  return result;
}

}  // namespace polnex
