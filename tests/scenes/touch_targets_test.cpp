// Every button of the level is a touch target a thumb can hit: at least
// 48 dp on each side, on the four window shapes and on the browser's phone
// (412x915 CSS pixels at a device pixel ratio of 2.625, the canvas drawn in
// device pixels). A window has no density of its own, so natively 1 dp is
// taken as 1.5 px (a 540x960 window stands for a 360x640 dp phone); in the
// browser a CSS pixel is a dp.

#include <string>

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "game/presentation/landscape_layout.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

constexpr float kMinDp = 48.0f;

struct Screen {
  const char* name;
  glm::vec2 pixels;
  float pixelsPerDp;
};

const Screen kScreens[] = {
    {"phone 540x960", {540, 960}, 1.5f},   {"tall phone 540x1170", {540, 1170}, 1.5f},
    {"tablet 768x1024", {768, 1024}, 1.5f}, {"landscape 960x540", {960, 540}, 1.5f},
    {"browser 412x915 @2.625", {1081.5f, 2401.9f}, 2.625f},
};

// What a LandscapeLayout does each frame on a landscape screen, for every
// rectangle at once (most of them sit in panels that are off).
void lay_out_landscape(Scene& scene) {
  scene.for_each_object([](GameObject& o) {
    auto* layout = o.get<LandscapeLayout>();
    auto* rect = o.get<RectTransform>();
    if (!layout || !rect) return;
    rect->anchorMin = rect->anchorMax = layout->landscapeAnchor;
    rect->anchoredPosition = layout->landscapePosition;
    rect->size = layout->landscapeSize;
  });
}

TEST(TouchTargets, EveryButtonIsAtLeast48DpOnEveryScreen) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    LevelRun run;
    run.load();
    if (screen.pixels.x > screen.pixels.y) lay_out_landscape(run.scene);
    int buttons = 0;
    run.scene.for_each_object([&](GameObject& o) {
      const RectTransform* rect = o.get<RectTransform>();
      if (!o.get<Button>() || !rect) return;
      ++buttons;
      const glm::vec2 dp = rect->screen_rect(screen.pixels).size() / screen.pixelsPerDp;
      EXPECT_GE(std::min(dp.x, dp.y), kMinDp) << o.path() << " is " << dp.x << " x " << dp.y << " dp";
    });
    EXPECT_GT(buttons, 8);
  }
}

}  // namespace
}  // namespace mb::test
