#include "engine/raw_file.h"

#include <charconv>
#include <cmath>

#include "engine/number_text.h"

namespace polnex {

namespace {

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

double AngleParts::degreesValue() const {
  // The text is blanks and digits: its number is that of the digits.
  double value = 0;
  std::size_t i = 0;
  while (i < degrees.size() && degrees[i] == ' ') ++i;
  for (; i < degrees.size() && degrees[i] >= '0' && degrees[i] <= '9'; ++i) {
    value = value * 10 + (degrees[i] - '0');
  }
  return value;
}

AngleParts DecodeAngle(std::uint32_t stored, bool horizontal) {
  AngleParts parts;
  const double a = stored / 100000.0;
  const double d = std::trunc(a);

  // Every record decodes two angles: the texts are built without temporaries.
  char digits[16];
  std::size_t length =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits,
                                             static_cast<std::uint32_t>(d)).ptr - digits);
  if (horizontal && length > 3) length = 3;
  const std::size_t blanks = (d < 10 ? 1 : 0) + (d < 100 ? 1 : 0);
  parts.degrees.assign(blanks, ' ');
  parts.degrees.append(digits, length);

  const double m = (a - d) * 100;
  double mi = std::trunc(m);
  double s = (m - mi) * 100;
  // The stored fraction can leave the minutes one short with seconds near 100
  // (123.46 decodes as 45 minutes 99.99 seconds): that is the next whole minute.
  if (s > 60) {
    mi += 1;
    s = 0;
  }

  length = static_cast<std::size_t>(
      std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(mi)).ptr - digits);
  parts.minutes.assign(mi < 10 ? 1 : 0, '0');
  parts.minutes.append(digits, length);
  parts.seconds = FormatSeconds(s);
  parts.decimal = d + mi / 60 + s / 3600;
  return parts;
}

int DistanceSpaces(double distance) {
  if (distance < 10) return 4;
  if (distance < 100) return 3;
  if (distance < 1000) return 2;
  if (distance < 10000) return 1;
  return 0;
}

RawRecord DecodeRecord(const std::uint8_t* bytes) {
  RawRecord r;
  r.RecType = bytes[0];  // byte 2 is not used
  r.PointNo = U16(bytes + 2);
  r.height = U16(bytes + 4) / 100.0;
  r.HeightSpc = r.height < 10 ? 1 : 0;
  r.horz = DecodeAngle(U32(bytes + 6), true);
  r.vert = DecodeAngle(U32(bytes + 10), false);
  r.FaceLetter = r.vert.decimal > 180 ? "R" : "D";
  r.distance = U32(bytes + 14) / 10000.0;
  r.DistSpc = DistanceSpaces(r.distance);
  return r;
}

}  // namespace polnex
