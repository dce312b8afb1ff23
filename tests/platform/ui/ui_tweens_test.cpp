/*
 * Plays the UI tweens on components of one banner and checks that each changes only its own part.
 * The scene is loaded anew for each test, and running 1 s outlasts the 0.5 s tweens.
 */
#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

using test::SceneFixture;

// The y of 40 and the image's colour channels are nonzero, so a tween that overwrote them with
// zero would show.
constexpr const char* kScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Banner", "components": [{"type": "RectTransform", "anchoredPosition": [-500, 40]},
   {"type": "Image", "color": [0.2, 0.4, 0.6, 0]}, {"type": "Text", "color": [0, 0, 0, 1]}]}]}]})";

// Three tweens run side by side on one object, each on a different component, so none may stop
// another.
TEST(UiTweens, SlideOneCoordinateAndFadeOnlyTheAlpha) {
  SceneFixture t(kScene);
  GameObject& banner = t.object("/Canvas/Banner");
  ui_tween::anchored_x(*banner.get<RectTransform>(), 0.0f, 0.5f).ease(Ease::Linear);
  ui_tween::fade(*banner.get<Image>(), 1.0f, 0.5f);
  ui_tween::color(*banner.get<Text>(), Color(1, 0, 0, 1), 0.5f);
  t.run_seconds(1.0);
  EXPECT_EQ(banner.get<RectTransform>()->anchored_position(), glm::vec2(0.0f, 40.0f));
  EXPECT_EQ(banner.get<Image>()->color(), Color(0.2f, 0.4f, 0.6f, 1.0f));
  EXPECT_EQ(banner.get<Text>()->color(), Color(1, 0, 0, 1));
}

TEST(UiTweens, RemovedComponentIsLeftAlone) {
  SceneFixture t(kScene);
  GameObject& banner = t.object("/Canvas/Banner");
  ui_tween::anchored_y(*banner.get<RectTransform>(), 300.0f, 0.5f);
  // Removes only the component; the banner itself lives on, so the tween cannot rely on its
  // object's destruction to end.
  t.scene.destroy(*banner.get<RectTransform>());
  t.run_seconds(1.0);  // must not touch the freed component
  EXPECT_EQ(banner.get<RectTransform>(), nullptr);
}

}  // namespace
}  // namespace mb
