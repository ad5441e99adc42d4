#include "core/read_pts.h"

#include "formats/column_writer.h"
#include "files/file_io.h"
#include "formats/point_names.h"

namespace polnex {

bool ReadPts(const std::string& pf_path, const std::string& ctx_path,
             const std::string& comment_delim, ProgressSink& progress,
             std::vector<std::string>& warnings) {
  progress.SetLabel("Reading Point Names");
  if (FileExists(pf_path)) return false;
  // Without a point-name file there is nothing to build from; an empty point-feature
  // file made now would be kept and hide the names of a later download.
  if (!FileExists(ctx_path)) {
    warnings.push_back("no point-name file \"" + ctx_path + "\": points have no descriptions");
    return false;
  }

  const std::vector<std::uint8_t> ctx = ReadWholeFile(ctx_path);
  progress.SetPercent(0);
  const PointNameFile names = ReadPointNames(ctx, &progress);
  if (names.cut_short) {
    warnings.push_back("point-name file \"" + ctx_path + "\" ends inside its last entry");
  }

  AtomicFile file(pf_path);
  {
    ColumnWriter out(file);
    for (const PointName& name : names.entries) {
      const DescriptionParts parts = SplitComment(name.description, comment_delim);
      out.Number(static_cast<double>(name.point)).Text(",").Text(parts.description);
      if (parts.has_comment) {
        out.Text(",").Text(parts.comment);
      } else {
        out.Text(", ");
      }
      out.End();
    }
    out.Flush();
  }
  file.Commit();
  return true;
}

}  // namespace polnex
