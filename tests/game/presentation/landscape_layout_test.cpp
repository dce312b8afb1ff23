// A UI rectangle takes its landscape place on a screen wider than high and
// its authored (portrait) place again when the window turns back.

#include <gtest/gtest.h>

#include "platform/ui/rect_transform.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// One scene goes through all three steps, so the last one passes only if the authored values
// survived the landscape step.
TEST(LandscapeLayout, FollowsTheWindowBetweenPortraitAndLandscapePlaces) {
  SceneFixture s(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Prompt", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 270], "size": [640, 140]},
      {"type": "LandscapeLayout", "landscapeAnchor": [1, 0], "landscapePosition": [-330, 270], "landscapeSize": [540, 130]}]}]}]})");
  const RectTransform& rect = *s.object("/Canvas/Prompt").get<RectTransform>();
  struct Step {
    glm::vec2 screen;
    glm::vec2 anchor, position, size;
  };
  // The third screen differs in size from the first: 768 is less than 1024, so the portrait place
  // is due for the shape alone, not for a return to 540 by 960.
  const Step steps[] = {{{540, 960}, {0.5f, 0.0f}, {0, 270}, {640, 140}},
                        {{960, 540}, {1.0f, 0.0f}, {-330, 270}, {540, 130}},
                        {{768, 1024}, {0.5f, 0.0f}, {0, 270}, {640, 140}}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.screen.x);
    // Set before the frame runs, since the rectangle is expected to have moved after that single
    // frame.
    s.scene.input().set_screen_size(step.screen);
    s.run_frames(1);
    // The single landscapeAnchor, [1, 0], has to reach both anchorMin and anchorMax.
    EXPECT_EQ(rect.anchorMin, step.anchor);
    EXPECT_EQ(rect.anchorMax, step.anchor);
    EXPECT_EQ(rect.anchoredPosition, step.position);
    EXPECT_EQ(rect.size, step.size);
  }
}

TEST(LandscapeLayout, WithoutARectTransformSaysSoAndCarriesOn) {
  SceneFixture s(R"({"objects": [{"name": "Loose", "components": [{"type": "LandscapeLayout"}]}]})");
  // Wider than high, so there is a landscape place to take but no rectangle to move.
  s.scene.input().set_screen_size({960, 540});
  s.run_frames(3);
  EXPECT_EQ(s.log_count("RectTransform"), 1) << "reported once, not every frame";
  EXPECT_TRUE(s.logged("Loose"));
}

}  // namespace
}  // namespace mb::test
