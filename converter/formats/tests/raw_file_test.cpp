/*
 * Checks how 18-byte raw records become angles, heights, distances and spacing numbers, and how a
 * buffer of them is counted and indexed. The angle table calls DecodeAngle directly. Most other
 * tests pack field values with the helper Record, unpack them with DecodeRecord and compare the
 * result with literals or with a second decoding. The last test joins packed records into one
 * buffer and reads it through RawFile.
 */
#include "formats/raw_file.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/number_text.h"

namespace polnex {
namespace {

// The decimal digits of stored, from the right, are three for tenths of a second, two for minutes
// and the rest for degrees: 12345300 splits into 123, 45 and 300, which is 123 degrees 45 minutes
// 30.0 seconds.
struct AngleCase {
  std::uint32_t stored;
  bool horizontal;
  // Padded with blanks to at least three characters, so 5 degrees is expected as two blanks and a
  // 5.
  const char* degrees;
  const char* minutes;
  const char* seconds;
  // Built from the uncut degrees, so it can differ from the text: 123456789 read as horizontal
  // shows "123" but is worth 1234.95.
  double decimal;
};

TEST(AngleDecoding, Table) {
  const AngleCase cases[] = {
      {35959599, true, "359", "59", "59.9", 359 + 59 / 60.0 + 59.9 / 3600},
      // The stored fraction leaves 45 minutes 99.99 seconds: repaired to 46 minutes.
      {12346000, true, "123", "46", "00.0", 123 + 46 / 60.0},
      {0, true, "  0", "00", "00.0", 0},
      {500000, true, "  5", "00", "00.0", 5},
      {4500000, true, " 45", "00", "00.0", 45},
      {12345300, true, "123", "45", "30.0", 123 + 45 / 60.0 + 30 / 3600.0},
      {100053, true, "  1", "00", "05.3", 1 + 5.3 / 3600},
      // 1234.56789: the horizontal degrees text is cut to three characters, the zenith's
      // not; 78.9 seconds count as the next whole minute.
      {123456789, true, "123", "57", "00.0", 1234 + 57 / 60.0},
      {123456789, false, "1234", "57", "00.0", 1234 + 57 / 60.0},
      {9000000, false, " 90", "00", "00.0", 90},
      // 99 minutes 99.9 seconds: the repair makes 100 minutes, and they stay three digits.
      {35999999, true, "359", "100", "00.0", 359 + 100 / 60.0},
      {4294967295, false, "42949", "67", "29.5", 42949 + 67 / 60.0 + 29.5 / 3600},
      {4294967295, true, "429", "67", "29.5", 42949 + 67 / 60.0 + 29.5 / 3600},
      {959590, false, "  9", "59", "59.0", 9 + 59 / 60.0 + 59 / 3600.0},
  };
  for (const AngleCase& c : cases) {
    const AngleParts a = DecodeAngle(c.stored, c.horizontal);
    EXPECT_EQ(a.degrees(), c.degrees) << c.stored;
    EXPECT_EQ(a.minutes(), c.minutes) << c.stored;
    EXPECT_EQ(a.seconds(), c.seconds) << c.stored;
    EXPECT_EQ(a.text(), std::string(c.degrees) + " " + c.minutes + " " + c.seconds) << c.stored;
    // The tolerance is far finer than the last stored digit: a tenth of a second is about 0.000028
    // degrees.
    EXPECT_NEAR(a.decimal, c.decimal, 1e-6) << c.stored;
  }
}

// Packs one record with the low byte of each number first: type at offset 0, byte2 at 1, point at
// 2, height at 4, then the horizontal angle, vertical angle and distance. Heights are in
// hundredths and distances in ten-thousandths, so 525 means 5.25 and 1234560 means 123.456.
std::array<std::uint8_t, 18> Record(std::uint8_t type, std::uint16_t point, std::uint16_t height,
                                    std::uint32_t horz, std::uint32_t vert, std::uint32_t dist,
                                    std::uint8_t byte2 = 0) {
  std::array<std::uint8_t, 18> r{};
  r[0] = type;
  r[1] = byte2;
  r[2] = static_cast<std::uint8_t>(point);
  r[3] = static_cast<std::uint8_t>(point >> 8);
  r[4] = static_cast<std::uint8_t>(height);
  r[5] = static_cast<std::uint8_t>(height >> 8);
  // The three 32-bit fields start at offsets 6, 10 and 14, so one loop over the byte number fills
  // them all. The shift brings byte i to the bottom and the cast drops the rest.
  for (int i = 0; i < 4; ++i) {
    r[static_cast<std::size_t>(6 + i)] = static_cast<std::uint8_t>(horz >> (8 * i));
    r[static_cast<std::size_t>(10 + i)] = static_cast<std::uint8_t>(vert >> (8 * i));
    r[static_cast<std::size_t>(14 + i)] = static_cast<std::uint8_t>(dist >> (8 * i));
  }
  return r;
}

TEST(RawRecord, DecodesEveryFieldUnsignedLittleEndian) {
  const auto bytes = Record(4, 65535, 525, 12345300, 27000000, 1234560, 0xAB);
  const RawRecord r = DecodeRecord(bytes.data());
  EXPECT_EQ(r.RecType, 4);
  EXPECT_EQ(r.PointNo, 65535);
  EXPECT_DOUBLE_EQ(r.height, 5.25);
  EXPECT_EQ(r.HeightSpc, 1);
  EXPECT_EQ(r.horz.degrees(), "123");
  EXPECT_EQ(r.FaceLetter, "R");
  EXPECT_DOUBLE_EQ(r.distance, 123.456);
  EXPECT_EQ(r.DistSpc, 2);

  // Top bits set: large positive values, never negative ones.
  const auto big = Record(252, 0x8001, 0xFFFF, 0xFFFFFFFF, 0x80000000, 0xFFFFFFFF);
  const RawRecord b = DecodeRecord(big.data());
  EXPECT_EQ(b.RecType, 252);
  EXPECT_EQ(b.PointNo, 0x8001);
  // Read as a signed 16-bit number, 0xFFFF would give -0.01 instead.
  EXPECT_DOUBLE_EQ(b.height, 655.35);
  EXPECT_GT(b.horz.decimal, 0);
  EXPECT_DOUBLE_EQ(b.distance, 0xFFFFFFFF / 10000.0);
  EXPECT_EQ(b.DistSpc, 0);
}

TEST(RawRecord, HeightTextIsTheFixedPatternOfEveryStoredHeight) {
  // The counter is wider than the stored height on purpose: a 16-bit one would wrap from 65535 to
  // 0 and the loop would never end.
  for (std::uint32_t stored = 0; stored <= 65535; ++stored) {
    const auto bytes = Record(5, 1, static_cast<std::uint16_t>(stored), 0, 0, 0);
    const RawRecord r = DecodeRecord(bytes.data());
    ASSERT_EQ(r.HeightText, FormatFixed(r.height)) << stored;
  }
}

// The second byte, at offset 1, differs in all eight bits between the two records while every
// other byte is equal.
TEST(RawRecord, ByteTwoChangesNothing) {
  const auto a = Record(3, 7, 500, 100, 9000000, 100000, 0x00);
  const auto b = Record(3, 7, 500, 100, 9000000, 100000, 0xFF);
  const RawRecord ra = DecodeRecord(a.data()), rb = DecodeRecord(b.data());
  EXPECT_EQ(ra.PointNo, rb.PointNo);
  EXPECT_EQ(ra.horz.text(), rb.horz.text());
  EXPECT_EQ(ra.distance, rb.distance);
}

// Without the angle texts a record decodes to the same numbers, the angles' to the
// last bit: the awkward angles of the table above, and a sweep over minutes and
// seconds (and past them, where the repair of a minute's end comes in).
TEST(RawRecord, WithoutAngleTextsEveryNumberIsTheSame) {
  std::vector<std::uint32_t> angles = {35959599, 12346000, 0,         500000,    4500000,
                                       12345300, 100053,   123456789, 9000000,   35999999,
                                       959590,   18000000, 18000001,  4294967295};
  // 9973 shares no factor with 1000, so the three seconds digits run through all 1000 values,
  // including those above 59.9, before they repeat. The sweep stays below 360 degrees.
  for (std::uint32_t stored = 0; stored < 36000000; stored += 9973) angles.push_back(stored);
  for (const std::uint32_t angle : angles) {
    // The exclusive or gives the vertical angle a value different from the horizontal one, so each
    // pass tries two angles and a mix-up of the two fields can show.
    const auto bytes = Record(4, 77, 525, angle, angle ^ 0x5A5A5, 1234567);
    const RawRecord full = DecodeRecord(bytes.data());
    const RawRecord numbers = DecodeRecord(bytes.data(), AngleTexts::kWithout);
    for (const auto& [a, b] : {std::pair{&full.horz, &numbers.horz}, {&full.vert, &numbers.vert}}) {
      // Comparing bit patterns is stricter than comparing doubles: it would also tell 0.0 from
      // -0.0.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(a->decimal), std::bit_cast<std::uint64_t>(b->decimal))
          << angle;
      ASSERT_EQ(a->degreesValue(), b->degreesValue()) << angle;
      ASSERT_EQ(b->text(), "");
    }
    ASSERT_EQ(full.RecType, numbers.RecType);
    ASSERT_EQ(full.PointNo, numbers.PointNo);
    ASSERT_EQ(full.height, numbers.height);
    ASSERT_EQ(full.HeightText, numbers.HeightText.view());
    ASSERT_EQ(full.HeightSpc, numbers.HeightSpc);
    ASSERT_EQ(full.FaceLetter, numbers.FaceLetter) << angle;
    ASSERT_EQ(full.distance, numbers.distance);
    ASSERT_EQ(full.SlopeDist, numbers.SlopeDist);
    ASSERT_EQ(full.DistSpc, numbers.DistSpc);
  }
}

// The inputs are in stored units: hundredths for the height, 100000 to the degree for the angle,
// ten-thousandths for the distance.
struct ThresholdCase {
  std::uint16_t height;
  std::uint32_t vert;
  std::uint32_t dist;
  int height_spc;
  const char* face;
  int dist_spc;
};

// The rows sit one stored unit apart on either side of each limit. DistSpc falls by one at 10,
// 100, 1000 and 10000, so in these rows it and the count of whole digits add up to five. HeightSpc
// falls from 1 to 0 at 10.
TEST(RawRecord, Thresholds) {
  const ThresholdCase cases[] = {
      {999, 9000000, 99999, 1, "D", 4},     // 9.99, 90 degrees, 9.9999
      {1000, 27000000, 100000, 0, "R", 3},  // 10.00, 270, 10.0
      {0, 18000000, 999999, 1, "D", 3},     // 180 itself is D; 99.9999
      {0, 18000001, 1000000, 1, "R", 2},    // just past 180; 100.0
      {0, 0, 9999999, 1, "D", 2},           // 999.9999
      {0, 0, 10000000, 1, "D", 1},          // 1000.0
      {0, 0, 99999999, 1, "D", 1},          // 9999.9999
      {0, 0, 100000000, 1, "D", 0},         // 10000.0
  };
  for (const ThresholdCase& c : cases) {
    const auto bytes = Record(3, 1, c.height, 0, c.vert, c.dist);
    const RawRecord r = DecodeRecord(bytes.data());
    EXPECT_EQ(r.HeightSpc, c.height_spc) << c.height;
    EXPECT_EQ(r.FaceLetter, c.face) << c.vert;
    EXPECT_EQ(r.DistSpc, c.dist_spc) << c.dist;
  }
}

TEST(RawFile, WalkVisitsWholeRecordsOnly) {
  EXPECT_EQ(RawFile({}).RecordCount(), 0u);

  std::vector<std::uint8_t> bytes;
  for (std::uint16_t p : {1, 2}) {
    const auto r = Record(1, p, 500, 0, 0, 0);
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  bytes.insert(bytes.end(), {6, 0, 0, 0, 0});  // a download cut short
  const RawFile file(bytes);
  // Two records of 18 bytes and 5 loose ones make 41. The count is the whole part of 41 / 18, and
  // the remainder is what TrailingBytes gives.
  EXPECT_EQ(file.Length(), 41u);
  EXPECT_EQ(file.RecordCount(), 2u);
  EXPECT_EQ(file.TrailingBytes(), 5u);
  // The index starts at zero, so 1 is the second record, packed with point 2.
  EXPECT_EQ(file.Record(1).PointNo, 2);
}

}  // namespace
}  // namespace polnex
