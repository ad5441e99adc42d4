#pragma once
// The OBS (observation) file: fixed-column records, each starting with a record
// letter, a blank or a one-letter kind, a two-digit record number and a blank.
// These are the header and the records of the observation pass; every line is built
// from the column writer's items, so a field that is pushed past its column stop
// continues on a new line at that column, as the office software expects.
//
// `kind` is the letter after the record letter of shot records: " ", "D" for a taped
// shot, or empty before any shot has matched a feature (the line then reads "O00 ").

#include <string>
#include <string_view>

#include "formats/column_writer.h"
#include "formats/raw_file.h"
#include "core/run_context.h"

namespace polnex {

// The nine "H" lines: source job, date and time of the run, program version.
void WriteObsHeader(RunContext& ctx);

// "S 00" station: name from column 6, "P +1 " at 32, the description as typed
// (trimmed by the caller, markers kept).
void WriteObsStation(ColumnWriter& w, std::string_view prefix, std::string_view point,
                     std::string_view description);
// "S 01" instrument height from column 25.
void WriteObsStationHeight(ColumnWriter& w, std::string_view height);

// "O 00" of a backsight by direction only: "P N1 " at 32.
void WriteObsDirectionBacksightPoint(ColumnWriter& w, std::string_view prefix,
                                     std::string_view point, std::string_view description);
// "O 00" of a backsight with distance: "P +1 " at 32.
void WriteObsBacksightPoint(ColumnWriter& w, std::string_view prefix, std::string_view point,
                            std::string_view description);
// "O 00" of a shot: the feature code ("P" or "C") at 32, " +1 " at 33.
void WriteObsShotPoint(ColumnWriter& w, std::string_view kind, std::string_view prefix,
                       std::string_view point, std::string_view code,
                       std::string_view description);

// "O 01": target height right-aligned to column 21, face letter at 36, horizontal
// angle at 38-48, zenith at 50-60, the slope distance right-aligned to column 70,
// "S" at 72. Backsights with distance pass the kind " ".
void WriteObsObservation(ColumnWriter& w, std::string_view kind, int height_spc,
                         std::string_view height, std::string_view face,
                         const AngleParts& horizontal, const AngleParts& zenith, int dist_spc,
                         double distance);
// "O 04" of a backsight by direction only: "O 01" up to the horizontal seconds.
void WriteObsDirection(ColumnWriter& w, int height_spc, std::string_view height,
                       std::string_view face, const AngleParts& horizontal);

// "O 99" (or "OD99"): the feature comment exactly as stored.
void WriteObsComment(ColumnWriter& w, std::string_view kind, std::string_view comment);

// "R 99 " (or "RD99 ") and a remark text.
void WriteObsRemark(ColumnWriter& w, std::string_view kind, std::string_view text);
// "R 99 ***WARNING*** Backsight Distance Error"
void WriteObsBacksightDistanceWarning(ColumnWriter& w);
// "R", kind, "99 ***WARNING*** Vertical Angle less than 10 Degrees"
void WriteObsVerticalAngleWarning(ColumnWriter& w, std::string_view kind);

// The description as the OBS point records carry it: trimmed, then without any "-",
// "+" or curve code (an empty curve code removes nothing).
std::string CleanDescription(std::string_view description, std::string_view curve_code);

// Leading and trailing blanks removed.
std::string_view Trimmed(std::string_view text);

}  // namespace polnex
