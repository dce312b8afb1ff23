// The level number shown for what is stored: counting on from the stored
// number, agreeing with the stored index, and starting over from the index
// when the stored number is absent or absurd.

#include <climits>

#include <gtest/gtest.h>

#include "game/presentation/level_count.h"

namespace mb {
namespace {

TEST(LevelCount, TheNumberAgreesWithTheIndexAndCountsOn) {
  const struct {
    int index, stored, shown;
  } cases[] = {
      {0, 0, 1},  {3, 0, 4},   {0, 5, 5},          {1, 6, 6},      {2, 6, 7},
      {0, 6, 9},  {3, -5, 4},  {1, INT_MAX, 2},    {7, 0, 4},      {2, LevelCount::kMaxNumber, LevelCount::kMaxNumber},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LevelCount::number_for(c.index, c.stored), c.shown) << "index " << c.index << ", stored " << c.stored;
}

}  // namespace
}  // namespace mb
