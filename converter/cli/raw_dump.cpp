/*
 * Prints the records of a raw file as a table with one row a record, then a count of the bytes
 * left over. RawFile splits the bytes, RecordKindName turns the type number into words, and the
 * rows go to the stream with CR LF ends.
 */
#include "cli/raw_dump.h"

#include <cstdio>

#include "formats/number_text.h"
#include "formats/raw_file.h"

namespace polnex::cli {

const char* RecordKindName(int rec_type) {
  switch (rec_type) {
    case kSetup: return "setup";
    case kBacksightDirection: return "backsight (direction)";
    case kBacksightDistance: return "backsight";
    case kTraverseShot: return "traverse shot";
    case kSideshot: return "sideshot";
    case kNoteMarker: return "note marker";
    case 7:
    case 8: return "ignored";
    case kDistanceUnit: return "distance unit";
    case kAngleUnit: return "angle unit";
    case kAzimuthSystem: return "azimuth system";
    case kAngleDirection: return "angle direction";
    case kVerticalSystem: return "vertical system";
    case kDeleted: return "deleted";
    default: return "unknown";
  }
}

void DumpRawFile(std::span<const std::uint8_t> bytes, std::ostream& out) {
  const RawFile file(bytes);
  out << "position type kind                  point   height hz           za           "
         "distance\r\n";
  char line[256];
  for (std::size_t n = 0; n < file.RecordCount(); ++n) {
    const RawRecord r = file.Record(n);
    // The position counts bytes from 1, so the first record stands at 1 and the second at 1 +
    // kRawRecordSize. The kind column is 21 wide to hold "backsight (direction)", the longest
    // name; these widths must stay in step with the heading above.
    std::snprintf(line, sizeof line, "%8zu %4d %-21s %5u %8s", 1 + n * kRawRecordSize, r.RecType,
                  RecordKindName(r.RecType), static_cast<unsigned>(r.PointNo),
                  FormatFixed(r.height).c_str());
    // Each angle as degrees, minutes and seconds with a blank between them.
    out << line << ' ' << r.horz.text() << ' ' << r.vert.text();
    std::snprintf(line, sizeof line, " %10s\r\n", FormatDistance(r.distance).c_str());
    out << line;
  }
  if (file.TrailingBytes() != 0) {
    out << file.TrailingBytes() << " trailing bytes ignored\r\n";
  }
}

}  // namespace polnex::cli
