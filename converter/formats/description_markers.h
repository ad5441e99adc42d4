#pragma once
// The markers a crew types into point descriptions: "TAPE" marks a taped point, "+"
// and "-" start and end chains, the curve code marks a curve point. The taped pass and
// the chain writer take descriptions apart with these.

#include <string_view>

#include "formats/text_edit.h"

namespace polnex {

// A taped point: "TAPE" in upper case anywhere in its description.
inline constexpr std::string_view kTapeMarker = "TAPE";
// What is taken out of a description before it is written or compared as a code: the
// word with its trailing blank ("TAPE BLDG" is BLDG, "BLDG TAPE" keeps its TAPE).
inline constexpr std::string_view kTapeWord = "TAPE ";

bool IsTaped(std::string_view description);

}  // namespace polnex
