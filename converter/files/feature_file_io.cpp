/*
 * Carries point features between disk and the code that parses and writes their text. Files are
 * read whole into memory, and output goes through an AtomicFile that is committed last, so an
 * exception on the way leaves the target as it was.
 */
#include "files/feature_file_io.h"

#include <optional>
#include <span>
#include <string_view>

#include "core/read_pts.h"
#include "files/file_io.h"
#include "formats/column_writer.h"

namespace polnex {

namespace {

// The view borrows the vector's memory, so the bytes must outlive its use.
std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::vector<FeatureLine> ReadFeatureFile(const std::string& path) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadFileIfExists(path);
  if (!bytes) return {};
  return ParseFeatureText(AsText(*bytes));
}

std::vector<FeatureRow> ReadFeatureRows(const std::string& path) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadFileIfExists(path);
  if (!bytes) return {};
  return FeatureRowsOf(AsText(*bytes));
}

void WriteFeatureFile(const std::string& path, const std::vector<FeatureRow>& rows) {
  AtomicFile file(path);
  {
    ColumnWriter out(file);
    WriteFeatureRows(out, rows);
    // Buffered text has to reach the file before Commit puts it in place.
    out.Flush();
  }
  file.Commit();
}

bool ReadPts(const std::string& pf_path, const std::string& ctx_path,
             const std::string& comment_delim, ProgressSink& progress,
             std::vector<std::string>& warnings) {
  progress.SetLabel("Reading Point Names");
  if (FileExists(pf_path)) return false;
  const std::optional<std::vector<std::uint8_t>> ctx_bytes = ReadFileIfExists(ctx_path);

  // Without a point-name file no output is opened, yet the builder still runs, since the warning
  // comes from its result. An empty point-name file does count as present here.
  std::optional<AtomicFile> file;
  if (ctx_bytes) file.emplace(pf_path);
  std::optional<std::span<const std::uint8_t>> ctx_span;
  if (ctx_bytes) ctx_span = std::span<const std::uint8_t>(*ctx_bytes);
  const BuiltPointFeatures result =
      BuildPointFeatureFile(ctx_span, ctx_path, comment_delim, progress, file ? &*file : nullptr);
  warnings.insert(warnings.end(), result.warnings.begin(), result.warnings.end());
  if (result.built) file->Commit();
  return result.built;
}

}  // namespace polnex
