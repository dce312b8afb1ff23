// The guided first play in the level scene: on the first stored level a
// pointer sits on recipe 1's item of each shelf in turn and is gone once the
// pick is made; other levels are not guided.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/rect_transform.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

constexpr const char* kPointer = "/GuideCanvas/FirstPlay/Pointer";

struct Moment {
  double gameSeconds;
  const char* pointedAt;  // null: no pointer
};

// level-recipe1.json picks Gun1 at 4.3 s, Orange1 at 7.2 s and Tnt1 at 10 s.
const Moment kMoments[] = {
    {4.2, "/Selection/Shelf1/Gun1"},
    {7.1, "/Selection/Shelf2/Orange1"},
    {9.9, "/Selection/Shelf3/Tnt1"},
    {12.0, nullptr},
};

TEST(FirstPlay, ThePointerShowsRecipeOnesItemShelfByShelfUntilItIsPicked) {
  LevelRun g(-1, "level-recipe1.json");
  g.load();
  for (const Moment& m : kMoments) {
    SCOPED_TRACE(m.gameSeconds);
    g.run_to_game_time(m.gameSeconds);
    ASSERT_EQ(g.on(kPointer), m.pointedAt != nullptr);
    if (!m.pointedAt) continue;
    const glm::vec2 centre = g.object(kPointer).get<RectTransform>()->screen_rect().center();
    EXPECT_LT(glm::distance(centre, g.screen_point_of(m.pointedAt)), 2.0f);
  }
}

TEST(FirstPlay, OtherLevelsAreNotGuided) {
  LevelRun g(2, "level-recipe1.json");
  g.load();
  bool shown = false;
  for (double t = 1.0; t < 12.0; t += 0.5) {
    g.run_to_game_time(t);
    shown = shown || g.on(kPointer);
  }
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace mb::test
