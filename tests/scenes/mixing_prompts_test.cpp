// The mixing prompts on every phone shape: while "HOLD TO STIR" and then
// "HOLD TO MIX" are up, each prompt and its bar lies wholly on the screen,
// clear of the edges, and covers no part of the character, the vessel, the
// sticks or the laser guns (their pieces and the floor under the feet).

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/runtime/game_object.h"
#include "platform/runtime/scene.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

struct Stage {
  const char* shown;  // the prompt whose showing marks the stage
  std::vector<const char*> prompts;
};
const Stage kStages[] = {
    {"/Canvas/HoldToStir", {"/Canvas/HoldToStir", "/GuideCanvas/StirProgress"}},
    {"/Canvas/HoldToMix", {"/Canvas/HoldToMix", "/Canvas/MixBar"}},
};
const char* kCovered[] = {"/Character", "/Mixing/Sticks", "/Mixing/LaserGuns"};

// World points of everything the prompts must leave in view.
std::vector<glm::vec3> watched_points(const LevelRun& g) {
  std::vector<glm::vec3> points;
  std::vector<const GameObject*> open;
  for (const char* path : kCovered) open.push_back(&g.object(path));
  while (!open.empty()) {
    const GameObject* o = open.back();
    open.pop_back();
    if (!o->active_in_hierarchy()) continue;
    points.push_back(o->position());
    for (const GameObject* child : o->children()) open.push_back(child);
  }
  for (const char* leg : {"/Character/LegLeft", "/Character/LegRight"}) {
    glm::vec3 foot = g.object(leg).position();
    foot.y = 0.0f;
    points.push_back(foot);
  }
  return points;
}

struct ScreenShape {
  glm::vec2 size;
};

// Test names and failures show the screen, not the bytes of the case.
void PrintTo(const ScreenShape& s, std::ostream* os) { *os << s.size.x << "x" << s.size.y; }

class MixingPrompts : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(MixingPrompts, StayOnScreenAndOffTheCharacter) {
  const glm::vec2 screen = GetParam().size;
  LevelRun g(0, "level-full-fight.json");
  g.scene.input().set_screen_size(screen);
  g.load();
  const float margin = 0.02f * std::min(screen.x, screen.y);
  for (const Stage& stage : kStages) {
    SCOPED_TRACE(stage.shown);
    ASSERT_TRUE(g.run_until([&] { return g.on(stage.shown); }));
    g.scene.input().set_screen_size(screen);
    g.run_frames(20);  // the camera settles into its view
    const std::vector<glm::vec3> points = watched_points(g);
    for (const char* path : stage.prompts) {
      ASSERT_TRUE(g.on(path)) << path;
      const UiRect r = g.object(path).get<RectTransform>()->screen_rect(screen);
      EXPECT_GE(r.min.x, margin) << path;
      EXPECT_GE(r.min.y, margin) << path;
      EXPECT_LE(r.max.x, screen.x - margin) << path;
      EXPECT_LE(r.max.y, screen.y - margin) << path;
      for (const glm::vec3& p : points)
        EXPECT_FALSE(r.contains(g.screen_point_of(p)))
            << path << " covers the point " << fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, MixingPrompts,
                         ::testing::Values(ScreenShape{{540, 960}}, ScreenShape{{540, 1170}},
                                           ScreenShape{{768, 1024}}, ScreenShape{{960, 540}}),
                         [](const auto& info) {
                           return fmt::format("{}x{}", int(info.param.size.x), int(info.param.size.y));
                         });

}  // namespace
}  // namespace mb::test
