#pragma once
// The exports a run can write beside the OBS file, by the names a user gives them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exports/export_options.h"
#include "formats/output_sink.h"
#include "survey/job_survey.h"

namespace polnex {

enum class ExportFormat { kLandXml, kPnezd, kDxf };

// "landxml", "pnezd", "dxf".
std::string_view ExportFormatName(ExportFormat format);
// What the file's name ends in: ".xml", ".csv", ".dxf".
std::string_view ExportExtension(ExportFormat format);

// A list such as "landxml,dxf" (case does not matter, blanks around a name are
// allowed), each format once in the order given; nullopt when a name is none of the
// three or the list is empty, with *unknown set to the name.
std::optional<std::vector<ExportFormat>> ParseExportFormats(std::string_view list,
                                                            std::string* unknown = nullptr);

void WriteExport(ExportFormat format, const JobSurvey& survey, const ExportOptions& options,
                 OutputSink& out);

}  // namespace polnex
