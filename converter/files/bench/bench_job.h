#pragma once
// The large generated jobs of the benchmarks: a million raw records (setups,
// backsights, traverse shots, sideshots, a few notes and settings) against a hundred
// thousand point features, some with second features, comments, curve and tape
// markers. The same bytes every time, in two shapes:
//   kOnePerPoint  every point number has one entry of its own (numbers 1 to 90,910,
//                 of which the records reach those up to 65,535);
//   kReused       a re-surveyed job: the data collector's 16-bit numbers came round
//                 again, and the point-feature file holds the same 5,000 numbers from
//                 twenty visits, so every shot matches twenty entries (the last wins).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace polnex::bench {

inline constexpr std::size_t kRecords = 1'000'000;
inline constexpr std::size_t kFeatures = 100'000;

enum class Shape { kOnePerPoint = 0, kReused = 1 };

// The highest point number the records shoot (they count 1, 2, ... and come round) and
// the numbers the point-feature file holds.
inline constexpr std::uint32_t kRawPointsOnePerPoint = 65'535;
inline constexpr std::uint32_t kReusedPoints = 5'000;
inline std::uint32_t RawPoints(Shape shape) {
  return shape == Shape::kReused ? kReusedPoints : kRawPointsOnePerPoint;
}

// The file names of a shape's job, as make_bench_job writes them.
inline const char* JobName(Shape shape) { return shape == Shape::kReused ? "REUSED" : "BENCH"; }

// A fixed pseudo-random sequence, so every run converts the same job.
class Numbers {
 public:
  std::uint32_t Next(std::uint32_t below) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33) % below;
  }

 private:
  std::uint64_t state_ = 12345;
};

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

inline void Record(std::vector<std::uint8_t>& out, int type, std::uint32_t point,
                   std::uint32_t height, std::uint32_t hz, std::uint32_t za, std::uint32_t sd) {
  out.push_back(static_cast<std::uint8_t>(type));
  out.push_back(0);
  Put16(out, point);
  Put16(out, height);
  Put32(out, hz);
  Put32(out, za);
  Put32(out, sd);
}

// Packed DDD.MMSSs as the data collector stores it.
inline std::uint32_t Angle(Numbers& n, std::uint32_t min_degrees, std::uint32_t degree_span) {
  return (min_degrees + n.Next(degree_span)) * 100000 + n.Next(60) * 1000 + n.Next(600);
}

inline std::vector<std::uint8_t> GenerateRawFile(std::size_t records,
                                                 Shape shape = Shape::kOnePerPoint) {
  const std::uint32_t highest = RawPoints(shape);
  std::vector<std::uint8_t> raw;
  raw.reserve(records * 18);
  Numbers n;
  std::uint32_t next_point = 1;
  auto point = [&] {
    const std::uint32_t p = next_point;
    next_point = next_point % highest + 1;
    return p;
  };
  std::uint32_t station = 1, backsight = 2;
  for (int kind = 9; kind <= 13; ++kind) Record(raw, kind, 0, 0, 0, 0, 0);
  std::size_t group = 0;
  while (raw.size() / 18 < records) {
    Record(raw, 1, station, 150 + n.Next(100), 0, 0, 0);
    Record(raw, 3, backsight, 500, Angle(n, 0, 360), Angle(n, 88, 4), 50000 + n.Next(3000000));
    for (int i = 0; i < 40 && raw.size() / 18 < records; ++i) {
      Record(raw, 5, point(), 100 + n.Next(400), Angle(n, 0, 360), Angle(n, 80, 20),
             10000 + n.Next(5000000));
    }
    const std::uint32_t next_station = point();
    Record(raw, 4, next_station, 500, Angle(n, 0, 360), Angle(n, 88, 4), 500000 + n.Next(3000000));
    if (++group % 100 == 0) Record(raw, 6, 0, 0, 0, 0, 0);
    backsight = station;
    station = next_station;
  }
  raw.resize(records * 18);
  return raw;
}

// Point features as the point-feature file holds them: every point once (of each
// visit), every tenth with a second feature, every 50th taped, curve points,
// comments, a few chains.
inline std::string GenerateFeatureFile(std::size_t entries, Shape shape = Shape::kOnePerPoint) {
  static const char* const kDescriptions[] = {"EP", "TREE", "CL*", "-CURB+*", "BLDG", "EP"};
  std::string pf;
  std::size_t count = 0;
  for (std::uint32_t k = 1; count < entries; ++k) {
    const std::uint32_t pt = shape == Shape::kReused ? (k - 1) % kReusedPoints + 1 : k;
    std::string desc = k % 50 == 0 ? "TAPE EDGE" : kDescriptions[k % 6];
    if (k <= 5) desc = "+EP";
    pf += std::to_string(pt) + "," + desc + "," + (k % 3 == 0 ? "OAK" : "") + "\r\n";
    ++count;
    if (k % 10 == 0 && count < entries) {
      pf += std::to_string(pt + 100000) + ",GATE,HINGE\r\n";
      ++count;
    }
  }
  return pf;
}

}  // namespace polnex::bench
