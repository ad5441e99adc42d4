#pragma once
// --dump: the raw file's records as readable text, one line a record, so a crew can
// see what the data collector stored before anything is converted.

#include <cstdint>
#include <ostream>
#include <span>

namespace polnex::cli {

void DumpRawFile(std::span<const std::uint8_t> bytes, std::ostream& out);

// The record kind's name ("setup", "traverse shot", ...).
const char* RecordKindName(int rec_type);

}  // namespace polnex::cli
