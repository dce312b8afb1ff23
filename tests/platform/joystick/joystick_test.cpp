/*
 * Drives a Joystick with a scripted pointer and checks the deflection it reports and the place of
 * its knob. Each test builds a one-stick scene, queues a press and a move on the fixture's
 * pointer, and then calls run_pointer to play them before it reads anything. The press point
 * decides whether a drag begins at all.
 */
#include <gtest/gtest.h>

#include "platform/joystick/joystick.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

using test::SceneFixture;

// Base: 200x200 canvas units at half scale, so window pixels 220..320 x
// 430..530 with its centre at (270, 480) and a radius of 50 pixels.
std::string joystick_scene(bool snapX, bool snapY) {
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Stick", "components": [{"type": "RectTransform", "size": [200, 200]}, {"type": "Image"},
      {"type": "Joystick", "knob": "/Canvas/Stick/Knob", "snapX": )" +
         std::string(snapX ? "true" : "false") + R"(, "snapY": )" + (snapY ? "true" : "false") + R"(}],
     "children": [{"name": "Knob", "components": [{"type": "RectTransform", "size": [80, 80]}, {"type": "Image"}]}]}]}]})";
}

struct StickCase {
  const char* name;
  bool snapX, snapY;
  glm::vec2 dragTo;  // window pixels
  float horizontal, vertical;
};
// Makes gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const StickCase& c, std::ostream* os) { *os << c.name; }

class JoystickDrag : public ::testing::TestWithParam<StickCase> {};

TEST_P(JoystickDrag, ReportsTheDeflection) {
  const StickCase& c = GetParam();
  SceneFixture t(joystick_scene(c.snapX, c.snapY));
  Joystick* stick = t.object("/Canvas/Stick").get<Joystick>();
  // Pressing at the exact centre makes the deflection the drag offset divided by the 50 pixel
  // radius: 25 pixels to the right give 0.5.
  t.pointer.press_at({270, 480});
  t.pointer.move_to(c.dragTo);
  t.run_pointer();
  EXPECT_NEAR(stick->horizontal(), c.horizontal, 1e-4f);
  EXPECT_NEAR(stick->vertical(), c.vertical, 1e-4f);

  // Letting go must bring both the reported direction and the knob back to zero, wherever the drag
  // ended.
  t.pointer.release_at(c.dragTo);
  t.run_pointer();
  EXPECT_EQ(stick->direction(), glm::vec2(0.0f));
  EXPECT_EQ(t.object("/Canvas/Stick/Knob").get<RectTransform>()->anchored_position(), glm::vec2(0.0f));
}

// The rim case drags 200 pixels, four radii, and is cut to 1. The snapped diagonal is (0.6, 0.5)
// before snapping and (1, 1) after. An offset of (5, -40) is (0.1, -0.8), where the weak axis
// drops to 0 and the strong one goes to -1. With only snapX set, (0.4, 0.4) becomes (1, 0.4).
INSTANTIATE_TEST_SUITE_P(
    Drags, JoystickDrag,
    ::testing::Values(StickCase{"HalfRight", false, false, {295, 480}, 0.5f, 0.0f},
                      StickCase{"DownLeft", false, false, {250, 460}, -0.4f, -0.4f},
                      StickCase{"PastTheRimIsLimitedToOne", false, false, {270, 680}, 0.0f, 1.0f},
                      StickCase{"SnapsBothAxesOnADiagonal", true, true, {300, 505}, 1.0f, 1.0f},
                      StickCase{"SnapZeroesAnAxisNearTheOther", true, true, {275, 440}, 0.0f, -1.0f},
                      StickCase{"SnapOnlyHorizontal", true, false, {290, 500}, 1.0f, 0.4f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Joystick, PressOutsideTheBaseDoesNotDrag) {
  SceneFixture t(joystick_scene(false, false));
  Joystick* stick = t.object("/Canvas/Stick").get<Joystick>();
  t.pointer.press_at({100, 100});
  // The move ends inside the base, which shows that a drag starts from the press and not from
  // entering the area.
  t.pointer.move_to({270, 500});
  t.run_pointer();
  EXPECT_FALSE(stick->dragging());
  EXPECT_EQ(stick->direction(), glm::vec2(0.0f));
}

TEST(Joystick, KnobFollowsTheDrag) {
  SceneFixture t(joystick_scene(false, false));
  t.pointer.press_at({270, 480});
  t.pointer.move_to({295, 480});
  t.run_pointer();
  glm::vec2 knob = t.object("/Canvas/Stick/Knob").get<RectTransform>()->screen_rect().center();
  // At half scale the knob has to shift 50 canvas units to cover these 25 window pixels, so a
  // missing conversion would show here.
  EXPECT_NEAR(knob.x, 295.0f, 1e-3f);
  EXPECT_NEAR(knob.y, 480.0f, 1e-3f);
}

}  // namespace
}  // namespace mb
