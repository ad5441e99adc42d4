// The raw observation file (.HVD) as the data collector left it, or as a cut-off
// download left it: every byte sequence decodes, record by record, and the record
// listing of polnex-convert --dump shows it.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "cli/raw_dump.h"
#include "formats/raw_file.h"
#include "fuzz_support.h"

namespace {

using polnex::fuzz::Require;

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Degrees right-aligned in three columns (the zenith's may run wider), minutes of
// two digits at least, seconds in the "00.0" pattern.
void CheckAngle(const polnex::AngleParts& angle, bool horizontal, std::uint32_t stored) {
  const std::string deg(angle.degrees());
  Require(horizontal ? deg.size() == 3 : deg.size() >= 3 && deg.size() <= 5, "degrees text width");
  const std::size_t first_digit = deg.find_first_not_of(' ');
  Require(first_digit != std::string::npos && AllDigits(deg.substr(first_digit)),
          "degrees text is digits");
  Require(angle.minutes().size() >= 2 && AllDigits(std::string(angle.minutes())),
          "minutes text is digits");
  const std::string sec(angle.seconds());
  Require(
      sec.size() == 4 && sec[2] == '.' && AllDigits(sec.substr(0, 2)) && AllDigits(sec.substr(3)),
      "seconds text in the 00.0 pattern");
  // The three texts are the parts of the angle's one text, as the records print it.
  Require(angle.text() == deg + " " + std::string(angle.minutes()) + " " + sec &&
              angle.text().size() <= 14,
          "the angle's text is its degrees, minutes and seconds");
  // Every stored value is a non-negative angle: the top bit is no sign.
  Require(std::isfinite(angle.decimal) && angle.decimal >= 0 &&
              angle.decimal <= static_cast<double>(stored) / 100000.0 + 1,
          "decimal degrees from the stored value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const polnex::RawFile file({data, size});
  Require(file.RecordCount() * polnex::kRawRecordSize + file.TrailingBytes() == file.Length(),
          "whole records and trailing bytes make up the file");

  for (std::size_t n = 0; n < file.RecordCount(); ++n) {
    const std::uint8_t* bytes = data + n * polnex::kRawRecordSize;
    const polnex::RawRecord r = file.Record(n);
    Require(r.RecType == bytes[0], "record type is byte 1");
    Require(r.PointNo == (bytes[2] | bytes[3] << 8), "point number is unsigned little-endian");
    Require(r.height >= 0 && r.height <= 655.35, "height is unsigned hundredths");
    Require(r.HeightSpc == (r.height < 10 ? 1 : 0), "height alignment");
    Require(r.distance >= 0 && r.distance <= 429496.7295, "distance is unsigned ten-thousandths");
    Require(r.DistSpc >= 0 && r.DistSpc <= 4, "distance alignment");
    Require(std::string(r.FaceLetter) == (r.vert.decimal > 180 ? "R" : "D"), "face letter");
    const auto u32 = [&](std::size_t at) {
      return static_cast<std::uint32_t>(bytes[at]) |
             static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
             static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
             static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    };
    CheckAngle(r.horz, true, u32(6));
    CheckAngle(r.vert, false, u32(10));
  }

  std::ostringstream listing;
  polnex::cli::DumpRawFile({data, size}, listing);
  const std::string text = listing.str();
  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  // A heading, one line a record, and one for trailing bytes.
  Require(lines == 1 + file.RecordCount() + (file.TrailingBytes() != 0 ? 1 : 0),
          "one listing line a record");
  return 0;
}
