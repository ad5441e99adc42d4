/*
 * Turns the format names a user types into ExportFormat values and passes each value on to its
 * writer. ParseExportFormats compares against the spellings ExportFormatName returns, so a name is
 * spelled in one place, and WriteExport picks the writer by the value.
 */
#include "exports/export_format.h"

#include <algorithm>

#include "exports/dxf.h"
#include "exports/landxml.h"
#include "exports/pnezd.h"

namespace polnex {

namespace {

// A format missing from this table cannot be chosen by name, even when the switches below handle
// it.
constexpr ExportFormat kFormats[] = {ExportFormat::kLandXml, ExportFormat::kPnezd,
                                     ExportFormat::kDxf};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string_view ExportFormatName(ExportFormat format) {
  switch (format) {
    case ExportFormat::kLandXml: return "landxml";
    case ExportFormat::kPnezd: return "pnezd";
    case ExportFormat::kDxf: return "dxf";
  }
  return "";
}

std::string_view ExportExtension(ExportFormat format) {
  switch (format) {
    case ExportFormat::kLandXml: return ".xml";
    case ExportFormat::kPnezd: return ".csv";
    case ExportFormat::kDxf: return ".dxf";
  }
  return "";
}

std::optional<std::vector<ExportFormat>> ParseExportFormats(std::string_view list,
                                                            std::string* unknown) {
  std::vector<ExportFormat> formats;
  // One name is taken per round. Without a further comma, substr takes the rest and the loop ends
  // after it. An empty piece, as in "dxf,,pnezd" or after a trailing comma, matches no format and
  // fails the whole list.
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string name = Lower(Trimmed(list.substr(0, comma)));
    const auto* found = std::find_if(std::begin(kFormats), std::end(kFormats),
                                     [&](ExportFormat f) { return ExportFormatName(f) == name; });
    if (found == std::end(kFormats)) {
      // Reported in the user's own upper and lower case, not in the lowered form used for the
      // search.
      if (unknown) *unknown = std::string(Trimmed(list.substr(0, comma)));
      return std::nullopt;
    }
    if (std::find(formats.begin(), formats.end(), *found) == formats.end())
      formats.push_back(*found);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return formats;
}

void WriteExport(ExportFormat format, const JobSurvey& survey, const ExportOptions& options,
                 OutputSink& out) {
  switch (format) {
    case ExportFormat::kLandXml: WriteLandXml(survey, options, out); return;
    case ExportFormat::kPnezd: WritePnezd(survey, options, out); return;
    case ExportFormat::kDxf: WriteDxf(survey, options, out); return;
  }
}

}  // namespace polnex
