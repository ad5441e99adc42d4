#pragma once
// The TRV (traverse) file: one record per line, a two-letter code and a comma, then
// the fields joined exactly as given (Str forms keep their leading blank).

#include <string_view>

#include "formats/clock.h"
#include "formats/column_writer.h"

namespace polnex {

// "VE", "TY", "OP", the 40-column remark box naming the job, date and time, and "BB".
void WriteTrvHeader(ColumnWriter& w, std::string_view base_name, const LocalTime& now);

// "TR," (code "TR") or "SS," (code "SS"): station, backsight point, point,
// ",0ARAR,*,0,", instrument height, target height, backsight height.
void WriteTrvTraverse(ColumnWriter& w, std::string_view code, std::string_view station,
                      std::string_view bs_point, std::string_view point,
                      std::string_view station_ht, std::string_view target_ht,
                      std::string_view bs_ht);
// "NM,", point, ",", description — right after every "TR" and "SS".
void WriteTrvName(ColumnWriter& w, std::string_view point, std::string_view description);
// "CB,0 00 00NA", the last line of the file.
void WriteTrvCloseBacksight(ColumnWriter& w);

// "RE,REFERENCE DIRECTION: " and the direction text of a backsight by direction only.
void WriteTrvReferenceDirection(ColumnWriter& w, std::string_view direction);
// "BS,", field 1, ",", field 2, ",", field 3 — before every shot's foresight.
void WriteTrvBacksight(ColumnWriter& w, std::string_view field1, std::string_view field2,
                       std::string_view field3);
// "FS,", field 1, ",", field 2, ",", field 3 — a traverse shot ("7 …", "Z …", "S …").
void WriteTrvForesight(ColumnWriter& w, std::string_view field1, std::string_view field2,
                       std::string_view field3);
// "FS,7 ", horizontal, ",Z ", zenith, ",S ", distance — a sideshot; the Str forms'
// own blanks make two blanks between letter and number.
void WriteTrvSideshotForesight(ColumnWriter& w, std::string_view horizontal,
                               std::string_view zenith, std::string_view distance);
// "RE," and a remark text (job settings, deleted and unknown records).
void WriteTrvRemark(ColumnWriter& w, std::string_view text);

// A note as remark lines: "RE,*****", the next print zone and the note's first text
// piece; each further piece "RE, *****" and the piece right after it.
void WriteTrvNoteFirstLine(ColumnWriter& w, std::string_view text);
void WriteTrvNoteLine(ColumnWriter& w, std::string_view text);

}  // namespace polnex
