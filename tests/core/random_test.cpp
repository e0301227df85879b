/*
 * Checks the seeded generator against known values, for repeatability and for its range of 0 to
 * 32767. The generator keeps its state between calls, so each test seeds it before drawing.
 */
#include "core/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

std::vector<int> draw(int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(randomValue());
  return values;
}

TEST(Random, TheClassicSequence) {
  // The linear congruential generator with multiplier 214013 and increment
  // 2531011, bits 16 to 30 of the state.
  seedRandom(1);
  // From seed 1 the state becomes 214013 + 2531011 = 2745024, and shifted right by 16 that gives
  // 41.
  EXPECT_EQ(draw(5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST(Random, SameSeedSameSequenceAndTheFullRange) {
  seedRandom(12345);
  const std::vector<int> first = draw(200000);
  seedRandom(12345);
  EXPECT_EQ(draw(200000), first);
  seedRandom(12346);
  EXPECT_NE(draw(100), std::vector<int>(first.begin(), first.begin() + 100));

  int low = 32767, high = 0;
  std::set<int> seen;
  for (int v : first) {
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
    low = std::min(low, v);
    high = std::max(high, v);
    seen.insert(v);
  }
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 32767);
  EXPECT_GT(seen.size(), 30000u);
}

}  // namespace
