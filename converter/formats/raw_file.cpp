#include "formats/raw_file.h"

#include <charconv>

#include "formats/number_text.h"

namespace polnex {

namespace {

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// An angle's whole degrees, minutes and seconds, the minutes repaired.
struct AngleSplit {
  double d, mi, s;
};

AngleSplit SplitAngle(std::uint32_t stored) {
  const double a = stored / 100000.0;
  // The whole degrees: the integer quotient is std::trunc(a) exactly, since no stored
  // value lies within double precision below a whole degree.
  const double d = static_cast<double>(stored / 100000);
  const double m = (a - d) * 100;
  double mi = static_cast<double>(static_cast<int>(m));  // m >= 0: truncated, as by std::trunc
  double s = (m - mi) * 100;
  // The stored fraction can leave the minutes one short with seconds near 100
  // (123.46 decodes as 45 minutes 99.99 seconds): that is the next whole minute.
  if (s > 60) {
    mi += 1;
    s = 0;
  }
  return {d, mi, s};
}

// The degrees text is cut to its first three digits on horizontal angles; its number
// is that of the digits that stay.
std::uint32_t ShownDegrees(double d, bool horizontal) {
  auto degrees = static_cast<std::uint32_t>(d);
  if (horizontal) {
    while (degrees >= 1000) degrees /= 10;
  }
  return degrees;
}

}  // namespace

AngleValue DecodeAngleValue(std::uint32_t stored, bool horizontal) {
  const AngleSplit a = SplitAngle(stored);
  return {a.d + a.mi / 60 + a.s / 3600, static_cast<double>(ShownDegrees(a.d, horizontal))};
}

RawValues DecodeValues(const std::uint8_t* bytes) {
  RawValues v;
  v.RecType = bytes[0];
  v.PointNo = U16(bytes + 2);
  v.height = U16(bytes + 4) / 100.0;
  v.horz = DecodeAngleValue(U32(bytes + 6), true);
  v.vert = DecodeAngleValue(U32(bytes + 10), false);
  v.distance = U32(bytes + 14) / 10000.0;
  return v;
}

AngleParts DecodeAngle(std::uint32_t stored, bool horizontal) {
  AngleParts parts;
  const AngleSplit split = SplitAngle(stored);
  const double d = split.d;
  const auto degrees = ShownDegrees(d, horizontal);
  parts.degrees_value_ = degrees;
  char* const text = parts.text_.data();
  char* const text_end = text + parts.text_.size();
  std::size_t at = 0;
  if (degrees < 100) text[at++] = ' ';
  if (degrees < 10) text[at++] = ' ';
  at = static_cast<std::size_t>(std::to_chars(text + at, text_end, degrees).ptr - text);
  parts.degrees_size_ = static_cast<std::uint8_t>(at);
  text[at++] = ' ';

  const double mi = split.mi, s = split.s;
  // Two digits; the repair can make 100.
  const auto minutes = static_cast<std::uint32_t>(mi);
  if (minutes >= 100) text[at++] = static_cast<char>('0' + minutes / 100);
  text[at++] = static_cast<char>('0' + minutes / 10 % 10);
  text[at++] = static_cast<char>('0' + minutes % 10);
  parts.minutes_size_ = static_cast<std::uint8_t>(minutes >= 100 ? 3 : 2);
  text[at++] = ' ';
  // 0 <= s <= 60 here, which the "00.0" pattern shows in four characters.
  WriteSeconds(s, text + at);
  parts.size_ = static_cast<std::uint8_t>(at + 4);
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

RawRecord DecodeRecord(const std::uint8_t* bytes, AngleTexts angle_texts) {
  RawRecord r;
  r.RecType = bytes[0];  // byte 2 is not used
  r.PointNo = U16(bytes + 2);
  const std::uint16_t hundredths = U16(bytes + 4);
  r.height = hundredths / 100.0;
  char text[8];
  char* end = std::to_chars(text, text + 3, hundredths / 100).ptr;  // at most 655
  *end++ = '.';
  *end++ = static_cast<char>('0' + hundredths / 10 % 10);
  *end++ = static_cast<char>('0' + hundredths % 10);
  r.HeightText = std::string_view(text, static_cast<std::size_t>(end - text));
  r.HeightSpc = r.height < 10 ? 1 : 0;
  if (angle_texts == AngleTexts::kWith) {
    r.horz = DecodeAngle(U32(bytes + 6), true);
    r.vert = DecodeAngle(U32(bytes + 10), false);
  } else {
    r.horz = AngleParts::WithoutTexts(DecodeAngleValue(U32(bytes + 6), true));
    r.vert = AngleParts::WithoutTexts(DecodeAngleValue(U32(bytes + 10), false));
  }
  r.FaceLetter = r.vert.decimal > 180 ? "R" : "D";
  r.SlopeDist = U32(bytes + 14);
  r.distance = r.SlopeDist / 10000.0;
  r.DistSpc = DistanceSpaces(r.distance);
  return r;
}

bool IsKnownRecordType(int rec_type) {
  return (rec_type >= kSetup && rec_type <= kVerticalSystem) || rec_type == kDeleted;
}

std::string TrailingBytesWarning(std::size_t count) {
  return std::to_string(count) +
         (count == 1 ? " trailing byte ignored" : " trailing bytes ignored") +
         ": the raw file ends inside a record, so its last record is lost; download the job "
         "again";
}

}  // namespace polnex
