#pragma once
// The raw observation file (.HVD): a plain sequence of 18-byte records, no header.
// Every record is decoded in full, whatever its type; a record kind simply ignores
// the fields it does not use. Multi-byte fields are unsigned little-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/short_text.h"

namespace polnex {

inline constexpr std::size_t kRawRecordSize = 18;

// Record type codes (byte 1 of a record).
enum RawType : int {
  kSetup = 1,               // instrument setup
  kBacksightDirection = 2,  // backsight by direction only
  kBacksightDistance = 3,   // backsight with distance
  kTraverseShot = 4,        // foresight to the next station
  kSideshot = 5,
  kNoteMarker = 6,
  kDistanceUnit = 9,
  kAngleUnit = 10,
  kAzimuthSystem = 11,
  kAngleDirection = 12,
  kVerticalSystem = 13,
  kDeleted = 252,
};

// The numbers of an angle without its texts: the decimal degrees (the minutes
// repaired as DecodeAngle repairs them) and the number of its degrees text.
struct AngleValue {
  double decimal = 0;
  double degrees = 0;  // as AngleParts::degreesValue()
};
AngleValue DecodeAngleValue(std::uint32_t stored, bool horizontal);

// An angle stored as packed DDD.MMSSs (value / 100000), taken apart. Its texts are
// held in place, as the OBS records print them: degrees, a blank, minutes, a blank,
// seconds ("123 45 30.0"). Every record decodes two angles; kept this way they cost
// no allocation, and a record writes the whole angle as one item.
class AngleParts {
 public:
  // Right-aligned to 3 characters ("  5", " 45", "123"); a zenith's may be wider.
  std::string_view degrees() const { return {text_.data(), degrees_size_}; }
  // Two digits ("05").
  std::string_view minutes() const { return {text_.data() + degrees_size_ + 1, minutes_size_}; }
  // "00.0" pattern ("05.3").
  std::string_view seconds() const {
    const std::size_t start = degrees_size_ + 1u + minutes_size_ + 1u;
    return {text_.data() + start, size_ - start};
  }
  // The three, one blank between them.
  std::string_view text() const { return {text_.data(), size_}; }
  double degreesValue() const { return degrees_value_; }  // the degrees text read as a number

  double decimal = 0;  // decimal degrees from the repaired minutes and seconds

  // The numbers alone, without the texts (a record decoded for its geometry).
  static AngleParts WithoutTexts(const AngleValue& value) {
    AngleParts parts;
    parts.decimal = value.decimal;
    parts.degrees_value_ = value.degrees;
    return parts;
  }

 private:
  friend AngleParts DecodeAngle(std::uint32_t stored, bool horizontal);
  // At most 5 + 1 + 3 + 1 + 4 characters: five zenith degree digits, minutes up to
  // "100" after the repair of a minute's end.
  std::array<char, 16> text_{};
  std::uint8_t degrees_size_ = 0, minutes_size_ = 0, size_ = 0;
  double degrees_value_ = 0;
};

// Horizontal angles cut their degrees text to 3 characters; zenith angles never do.
AngleParts DecodeAngle(std::uint32_t stored, bool horizontal);

struct RawRecord {
  int RecType = 0;
  std::uint16_t PointNo = 0;
  double height = 0;  // Height / 100
  // The height in the "Fixed" pattern ("5.25"), from the stored hundredths themselves:
  // rounding Height / 100 to two decimals gives them back.
  ShortText HeightText;
  int HeightSpc = 0;  // 1 below 10, else 0: right-aligns the height to 5 characters
  AngleParts horz;
  AngleParts vert;                    // zenith
  std::string_view FaceLetter = "D";  // "R" when the zenith is greater than 180
  double distance = 0;                // SlopeDist / 10000
  std::uint32_t SlopeDist = 0;        // the distance as stored, in ten-thousandths
  int DistSpc = 0;                    // blanks that right-align the distance to 9 characters
};

// Whether a record's angles are decoded with their texts, or with their numbers alone
// and empty texts: for a pass that writes no OBS record, the only records that show
// the texts.
enum class AngleTexts { kWith, kWithout };

// Decodes the 18 bytes at `bytes`.
RawRecord DecodeRecord(const std::uint8_t* bytes, AngleTexts angle_texts = AngleTexts::kWith);

// A record's numbers alone, for work that writes none of its texts (the job check):
// the same values as DecodeRecord's, at a fraction of its cost.
struct RawValues {
  int RecType = 0;
  std::uint16_t PointNo = 0;
  double height = 0;
  AngleValue horz;
  AngleValue vert;  // zenith
  double distance = 0;
};
RawValues DecodeValues(const std::uint8_t* bytes);

// Blanks in front of a "####0.000" distance so that it ends in the same column for
// distances below 10000: 4 below 10, 3 below 100, 2 below 1000, 1 below 10000, else 0.
int DistanceSpaces(double distance);

// Whether a record type code is one the data collector writes (1 to 13, 252); any
// other record is converted as an unknown record.
bool IsKnownRecordType(int rec_type);

// The walk: every whole record from the first byte on, in order. A trailing partial
// record (a length that is not a multiple of 18) is not visited; its size is
// TrailingBytes().
// What the user is told of a trailing partial record, a download cut short: "5
// trailing bytes ignored: ..." saying that the last record is lost and the job is best
// downloaded again.
std::string TrailingBytesWarning(std::size_t count);

class RawFile {
 public:
  explicit RawFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t Length() const { return bytes_.size(); }
  std::size_t RecordCount() const { return bytes_.size() / kRawRecordSize; }
  std::size_t TrailingBytes() const { return bytes_.size() % kRawRecordSize; }
  // Record n, counting from 0; its byte position (1-based) is 1 + 18 n.
  RawRecord Record(std::size_t n, AngleTexts angle_texts = AngleTexts::kWith) const {
    return DecodeRecord(bytes_.data() + n * kRawRecordSize, angle_texts);
  }
  RawValues Values(std::size_t n) const { return DecodeValues(bytes_.data() + n * kRawRecordSize); }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace polnex
