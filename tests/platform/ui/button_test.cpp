#include <gtest/gtest.h>

#include "platform/runtime/registry.h"
#include "platform/ui/button.h"
#include "tests/support/scene_fixture.h"

namespace mb {

// Records the operations a button binds to.
class ButtonProbe : public Component {
 public:
  int hits = 0;
  int pointerDowns = 0;  // what gameplay sees of the pointer
  std::vector<bool> toggles;
  void Hit() { ++hits; }
  void on_update() override { pointerDowns += scene().input().pointer_down() ? 1 : 0; }
  void Toggle(bool on) { toggles.push_back(on); }
};

MB_REGISTER_COMPONENT(ButtonProbe, [](ClassBuilder<ButtonProbe>& c) {
  c.operation("Hit", &ButtonProbe::Hit);
  c.operation("Toggle", &ButtonProbe::Toggle);
});

namespace {

using test::SceneFixture;

// Canvas at half scale: the button covers window pixels (220..320, 455..505).
// `Cover` (off unless `coverOn`) is a full-screen image drawn above it.
std::string button_scene(bool coverOn, const std::string& buttonExtras = "") {
  return R"({"objects": [
    {"name": "Probe", "components": [{"type": "ButtonProbe"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Play", "components": [{"type": "RectTransform", "size": [200, 100]}, {"type": "Image"},
        {"type": "Button", "target": "/Probe", "component": "ButtonProbe", "operation": "Hit")" +
         buttonExtras + R"(},
        {"type": "Button", "target": "/Probe", "component": "ButtonProbe", "operation": "Toggle", "argument": true}],
       "children": [{"name": "Label", "components": [{"type": "RectTransform", "size": [150, 60]}, {"type": "Image"}]}]},
      {"name": "Cover", "active": )" +
         std::string(coverOn ? "true" : "false") + R"(, "components": [{"type": "RectTransform",
        "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, {"type": "Image"}]}]}]})";
}

// Down at `pressAt` in one frame, up at `releaseAt` in the next, and one
// frame after.
void click(SceneFixture& t, glm::vec2 pressAt, glm::vec2 releaseAt) {
  t.pointer.press_at(pressAt);
  t.pointer.release_at(releaseAt);
  t.run_pointer();
  t.run_frames(1);
}

struct TapCase {
  const char* name;
  bool coverOn;
  std::string buttonExtras;
  glm::vec2 pressAt, releaseAt;
  int hits;
  size_t toggles;  // calls of the second binding, which passes `true`
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class ButtonTap : public ::testing::TestWithParam<TapCase> {};

TEST_P(ButtonTap, CallsTheBoundOperationsOnlyForAClickOnTheVisibleButton) {
  const TapCase& c = GetParam();
  SceneFixture t(button_scene(c.coverOn, c.buttonExtras));
  click(t, c.pressAt, c.releaseAt);
  ButtonProbe* probe = t.object("/Probe").get<ButtonProbe>();
  EXPECT_EQ(probe->hits, c.hits);
  EXPECT_EQ(probe->pointerDowns, 1);  // the UI never swallows the pointer
  EXPECT_EQ(probe->toggles, std::vector<bool>(c.toggles, true));
}

INSTANTIATE_TEST_SUITE_P(
    Taps, ButtonTap,
    ::testing::Values(TapCase{"ClickInside", false, "", {230, 460}, {310, 500}, 1, 1},
                      TapCase{"ClickOnItsChildImage", false, "", {270, 480}, {270, 480}, 1, 1},
                      TapCase{"PressedOutside", false, "", {100, 100}, {270, 480}, 0, 0},
                      TapCase{"ReleasedOutside", false, "", {270, 480}, {400, 480}, 0, 0},
                      TapCase{"CoveredByAnImageAbove", true, "", {270, 480}, {270, 480}, 0, 0},
                      // Only that binding is off; the other one on the object still runs.
                      TapCase{"OneBindingNotInteractable", false, R"(, "interactable": false)", {270, 480}, {270, 480}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Button, SwitchedOffButtonIsNotPressed) {
  SceneFixture t(button_scene(false));
  t.object("/Canvas/Play").set_active(false);
  click(t, {270, 480}, {270, 480});
  EXPECT_EQ(t.object("/Probe").get<ButtonProbe>()->hits, 0);
  t.object("/Canvas/Play").set_active(true);
  click(t, {270, 480}, {270, 480});
  EXPECT_EQ(t.object("/Probe").get<ButtonProbe>()->hits, 1);
}

TEST(Button, MissingTargetIsReportedNotCalled) {
  SceneFixture t(button_scene(false));
  Button* hit = t.object("/Canvas/Play").get<Button>();
  hit->component = "NoSuchClass";
  EXPECT_FALSE(hit->press());
  t.scene.destroy(t.object("/Probe"));
  t.run_frames(1);
  EXPECT_FALSE(hit->press());
}

// A press on the button, the app sent away and brought back, and the tap
// that goes on made on the button too: the release going on hands the game
// does not click it.
TEST(Button, APressBeforeAPauseNeverClicksAfterIt) {
  SceneFixture t(button_scene(false));
  const glm::vec2 onButton(270, 480);
  t.pointer.press_at(onButton);
  t.run_pointer();
  t.scene.set_in_background(true);
  t.scene.set_in_background(false);
  click(t, onButton, onButton);
  ASSERT_FALSE(t.scene.paused());
  t.run_frames(2);
  EXPECT_EQ(t.object("/Probe").get<ButtonProbe>()->hits, 0);
}

}  // namespace
}  // namespace mb
