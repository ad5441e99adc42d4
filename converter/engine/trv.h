#pragma once
// The TRV (traverse) file: one record per line, a two-letter code and a comma, then
// the fields joined exactly as given (Str forms keep their leading blank).

#include <string_view>

#include "engine/column_writer.h"

namespace polnex {

// "TR," (code "TR") or "SS," (code "SS"): station, backsight point, point,
// ",0ARAR,*,0,", instrument height, target height, backsight height.
void WriteTrvTraverse(ColumnWriter& w, std::string_view code, std::string_view station,
                      std::string_view bs_point, std::string_view point, std::string_view station_ht,
                      std::string_view target_ht, std::string_view bs_ht);
// "NM,", point, ",", description — right after every "TR" and "SS".
void WriteTrvName(ColumnWriter& w, std::string_view point, std::string_view description);
// "CB,0 00 00NA", the last line of the file.
void WriteTrvCloseBacksight(ColumnWriter& w);

}  // namespace polnex
