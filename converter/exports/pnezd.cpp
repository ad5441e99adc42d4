/*
 * Streams the survey's points to the sink in stored order, one record each; only the name and
 * description go through the quoting, since a fixed-decimal number can hold no comma or quote.
 */
#include "exports/pnezd.h"

#include "exports/export_lines.h"
#include "exports/point_text.h"

namespace polnex {

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string field = "\"";
  for (const char c : text) {
    // An inner quote goes out twice, so 6" becomes "6""" once the enclosing quotes are added.
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

void WritePnezd(const JobSurvey& survey, const ExportOptions& options, OutputSink& out) {
  ExportLines lines(out);
  for (const SurveyPoint& point : survey.points) {
    lines << CsvField(ExportPointName(point.number, options)) << ","
          << FixedDecimalText(point.at.northing, 3) << "," << FixedDecimalText(point.at.easting, 3)
          << "," << FixedDecimalText(point.at.elevation, 3) << ","
          << CsvField(ExportDescription(point));
    lines.End();
  }
  lines.Finish();
}

}  // namespace polnex
