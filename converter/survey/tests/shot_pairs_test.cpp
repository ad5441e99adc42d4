// The shots kept by (station, target) pair: found again after the table has doubled many
// times, the first shot of a pair kept, keys that share their home slot told apart.

#include <gtest/gtest.h>

#include <cstdint>

#include "survey/shot_pairs.h"

namespace polnex {
namespace {

TEST(ShotPairs, FindsEveryPairAfterGrowingAndKeepsTheFirst) {
  ShotPairs<int> pairs;
  EXPECT_EQ(pairs.Find(1), nullptr);  // empty: nothing to find, nothing allocated
  constexpr std::uint64_t kCount = 50000;
  // Keys as the check makes them (station << 32 ^ target), many with equal low bits.
  auto key = [](std::uint64_t i) { return (i % 300) << 32 ^ (i * 4096); };
  for (std::uint64_t i = 0; i < kCount; ++i) pairs.Add(key(i), static_cast<int>(i));
  for (std::uint64_t i = 0; i < kCount; i += 7) pairs.Add(key(i), -1);  // a later shot
  EXPECT_EQ(pairs.size(), kCount);
  for (std::uint64_t i = 0; i < kCount; ++i) {
    const int* found = pairs.Find(key(i));
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(*found, static_cast<int>(i));
  }
  EXPECT_EQ(pairs.Find(key(kCount)), nullptr);
  *pairs.Find(key(3)) = 33;  // the value found is the one kept
  EXPECT_EQ(*pairs.Find(key(3)), 33);

  pairs.Release();
  EXPECT_EQ(pairs.size(), 0u);
  EXPECT_EQ(pairs.Find(key(3)), nullptr);
  pairs.Add(key(3), 4);
  EXPECT_EQ(*pairs.Find(key(3)), 4);
}

}  // namespace
}  // namespace polnex
