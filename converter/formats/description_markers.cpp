/*
 * Looks for the marker without a trailing blank, so "BLDG TAPE" counts too.
 */
#include "formats/description_markers.h"

namespace polnex {

bool IsTaped(std::string_view description) {
  return description.find(kTapeMarker) != std::string_view::npos;
}

}  // namespace polnex
