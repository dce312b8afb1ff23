// Drag aiming, joystick aiming, sideways dragging and x bounds, driven
// through real frames, the real joystick control and real ray casts.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/checks.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// Builds small scenes from JSON text, plays pointer, stick or axis input into them and compares
// where the aimed or dragged object ends up with angles and positions worked out by hand. Case
// tables feed the parameterised tests, while the plain tests cover easing, release, odd field
// values and the shared meaning of right and up. A scene is built afresh for each case, so no turn
// or press carries over into the next one. Input is set first, then run_pointer or run_frames
// advances the scene, and only then are results read. The closing test pins the field names and
// defaults the scenes rely on.
constexpr glm::vec2 kPressPoint{270.0f, 480.0f};

// Angles are in degrees about x, y and z. A product such as start * euler(...) applies the turn in
// the object's own starting frame, so the order of the factors matters.
glm::quat euler(float x, float y, float z) { return quat_from_euler_degrees({x, y, z}); }

// ------------------------------------------------------------ rotation_controller

// The controller starts disabled, so its starting orientation is whatever
// the object has when it is first enabled.
std::string drag_aim_scene(float smoothTime, const std::string& moreFields = "") {
  // moreFields is pasted directly behind the smoothTime number, so it must be empty or begin with
  // a comma. Fields it does not set, such as rotationSpeed and the two limits, keep their bound
  // defaults of 5, 45 and 30.
  return R"({"objects": [{"name": "Gun", "rotation": [10, 30, 0], "components": [
    {"type": "rotation_controller", "enabled": false, "smoothTime": )" +
         std::to_string(smoothTime) + moreFields + R"(}]}]})";
}

struct DragCase {
  const char* name;
  glm::vec2 offset;   // pixels from the press point
  // One pixel is worth 5 x 0.02 = 0.1 degree. Vertical offset turns about x with its own sign,
  // horizontal offset about y with the opposite sign: (-80, -120) gives -12 about x and +8 about
  // y.
  glm::vec2 turnXY;   // expected degrees about x and y (rotationSpeed 5, 0.02 s frames)
};
// GoogleTest finds this overload through the argument's namespace, so it must stay beside the
// struct. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

// The parameterised tests register as Offsets/DragAim, the plain TEST(DragAim, ...) ones as
// DragAim. The two can therefore share a name without sharing a fixture, but a test filter has to
// match both forms.
class DragAim : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragAim, TurnsAwayFromTheStartingOrientationWithinLimits) {
  const DragCase& c = GetParam();
  SceneFixture s(drag_aim_scene(1.0f));
  GameObject& gun = s.object("/Gun");
  // Must come before set_enabled: the controller takes its start from this pose, not from the (10,
  // 30, 0) in the scene. With smoothTime 1 the single frame below covers the whole way to the
  // target.
  gun.set_euler_angles({0, 60, 0});
  gun.get_by_class("rotation_controller")->set_enabled(true);
  s.pointer.press_at(kPressPoint);
  s.pointer.move_to(kPressPoint + c.offset);
  s.run_pointer();
  EXPECT_LT(angle_between(gun.rotation(), euler(0, 60, 0) * euler(c.turnXY.x, c.turnXY.y, 0)), 1e-2f);
}

// The two far cases ask for 5000 x 0.1 = 500 degrees on both axes, so they can only pass if each
// axis is cut off at its own limit, 30 about x and 45 about y. Case names become part of the test
// name, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Offsets, DragAim,
    ::testing::Values(DragCase{"RightTurnsNegativelyAboutY", {100, 0}, {0, -10}},
                      DragCase{"UpTurnsPositivelyAboutX", {0, 50}, {5, 0}},
                      DragCase{"DownLeft", {-80, -120}, {-12, 8}},
                      DragCase{"FarAwayStopsAtTheLimits", {5000, -5000}, {-30, -45}},
                      DragCase{"FarLeftUp", {-5000, 5000}, {30, 45}}),
    [](const auto& info) { return std::string(info.param.name); });

// Seen from behind the gun (forward is -Z): dragging right swings the
// muzzle right, dragging up lifts it.
TEST(DragAim, TheMuzzleFollowsTheFinger) {
  // Checks the visible direction rather than the signs of Euler angles. Either offset is a 10
  // degree turn, which moves the forward vector sideways or up by sin 10, about 0.17, well over
  // the 0.05 threshold.
  for (glm::vec2 offset : {glm::vec2(100, 0), glm::vec2(0, 100)}) {
    SceneFixture s(drag_aim_scene(1.0f));
    GameObject& gun = s.object("/Gun");
    gun.set_euler_angles({0, 0, 0});
    gun.get_by_class("rotation_controller")->set_enabled(true);
    s.pointer.press_at(kPressPoint);
    s.pointer.move_to(kPressPoint + offset);
    s.run_pointer();
    const glm::vec3 forward = gun.forward();
    EXPECT_GT(offset.x > 0 ? forward.x : forward.y, 0.05f) << offset.x << "," << offset.y;
  }
}

// A negative limit in the scene is read as its size instead of an empty range.
TEST(DragAim, NegativeLimitsActAsTheirSize) {
  SceneFixture s(drag_aim_scene(1.0f, R"(, "maxYRotation": -20, "maxXRotation": -10)"));
  GameObject& gun = s.object("/Gun");
  gun.get_by_class("rotation_controller")->set_enabled(true);
  const glm::quat start = gun.rotation();
  s.pointer.press_at(kPressPoint);
  // Far enough to hit both limits. Left and up give positive turns, so limits of -10 and -20 read
  // as sizes must stop the gun at +10 about x and +20 about y.
  s.pointer.move_to(kPressPoint + glm::vec2(-5000, 5000));
  s.run_pointer();
  EXPECT_LT(angle_between(gun.rotation(), start * euler(10, 20, 0)), 1e-2f);
}

TEST(DragAim, EasesBySmoothTimeOfTheRemainingWayEachFrame) {
  SceneFixture s(drag_aim_scene(0.5f));
  GameObject& gun = s.object("/Gun");
  gun.get_by_class("rotation_controller")->set_enabled(true);
  const glm::quat start = gun.rotation();
  s.pointer.press_at(kPressPoint);
  // With smoothTime 0.5 each frame covers half of what is left: 0 to -5 in the first frame, then
  // half of the remaining 5, giving -7.5.
  s.pointer.move_to(kPressPoint + glm::vec2(100, 0));  // target: 10 degrees to the right
  s.run_pointer();
  EXPECT_NEAR(angle_between(gun.rotation(), start * euler(0, -5, 0)), 0.0f, 1e-2f);
  s.run_frames(1);
  EXPECT_NEAR(angle_between(gun.rotation(), start * euler(0, -7.5f, 0)), 0.0f, 1e-2f);
}

TEST(DragAim, ReleaseKeepsTheTurnAndANewPressEasesBackToTheStart) {
  SceneFixture s(drag_aim_scene(0.5f));
  GameObject& gun = s.object("/Gun");
  gun.get_by_class("rotation_controller")->set_enabled(true);
  const glm::quat start = gun.rotation();
  s.pointer.press_at(kPressPoint);
  s.pointer.move_to(kPressPoint + glm::vec2(100, 0));
  s.run_pointer();
  // After this many halvings the rest of the 10 degree turn is far below the tolerance, so the
  // pose can be taken as settled.
  s.run_frames(30);
  const glm::quat turned = gun.rotation();
  ASSERT_NEAR(angle_between(turned, start * euler(0, -10, 0)), 0.0f, 1e-2f);

  s.pointer.release();
  // Measured from the old press point this would be a large new offset, so a drag that outlived
  // the release would turn the gun visibly in the next frames.
  s.pointer.move_to({500, 900});
  s.run_pointer();
  s.run_frames(3);
  EXPECT_LT(angle_between(gun.rotation(), turned), 1e-3f) << "kept after release";

  // The offset is zero at the press, so the target is the start pose again, not the turned one.
  // One frame at smoothTime 0.5 goes halfway from -10 back to 0, which is -5.
  s.pointer.press_at({500, 900});  // a new drag, measured from its own press point
  s.run_pointer();
  EXPECT_NEAR(angle_between(gun.rotation(), start * euler(0, -5, 0)), 0.0f, 1e-2f);
}

// The same share of the screen turns the aim equally far on a small and on a
// dense phone: offsets count in pixels of a 960-pixel-high screen.
TEST(DragAim, TheSameDragTurnsAlikeOnEveryPixelDensity) {
  struct Screen { glm::vec2 size; };
  std::vector<float> turns;
  // The drag is 81, 162 and 108 pixels on these screens. Scaled by 960 over the screen height,
  // that is 81 x 1, 162 x 0.5 and 108 x 0.75, so 81 reference pixels each time.
  for (Screen screen : {Screen{{540, 960}}, Screen{{1080, 1920}}, Screen{{720, 1280}}}) {
    SceneFixture s(drag_aim_scene(1.0f));
    s.scene.input().set_screen_size(screen.size);
    GameObject& gun = s.object("/Gun");
    gun.set_euler_angles({0, 0, 0});
    gun.get_by_class("rotation_controller")->set_enabled(true);
    const glm::vec2 press = screen.size * 0.5f;
    s.pointer.press_at(press);
    s.pointer.move_to(press + glm::vec2(screen.size.x * 0.15f, 0));  // 15% of the width to the right
    s.run_pointer();
    // Yaw of the muzzle measured from -Z, positive to the right, hence the negated z.
    turns.push_back(glm::degrees(std::atan2(gun.forward().x, -gun.forward().z)));
  }
  EXPECT_NEAR(turns[0], 8.1f, 1e-2f) << "81 reference pixels x 5 x 0.02 s";
  for (float turn : turns) EXPECT_NEAR(turn, turns[0], 1e-2f);
}

// ------------------------------------------------------------ NewBehaviourScript

// Stick base: 200x200 canvas units at half scale, centre (270, 480), radius 50 px.
std::string joystick_aim_scene(const char* joystickRef) {
  // joystickRef is inserted as raw JSON, so a path has to bring its own quotes while null goes in
  // bare. The gun starts at (5, 5, 5) so that a turn added to the old pose would differ from one
  // that replaces it.
  return std::string(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Stick", "components": [{"type": "RectTransform", "size": [200, 200]}, {"type": "Image"},
        {"type": "Joystick"}]}]},
    {"name": "Gun", "rotation": [5, 5, 5], "components": [{"type": "Rigidbody", "isKinematic": true},
      {"type": "NewBehaviourScript", "_rigidbody": "/Gun", "_joystick": )") +
         joystickRef + R"(, "rotationSpeed": 40}]}]})";
}

struct StickCase {
  const char* name;
  // Deflection is the distance from (270, 480) divided by the 50 pixel radius, then multiplied by
  // rotationSpeed 40. For (250, 460) that is -0.4 on both axes, so -16 about x and +16 about y.
  glm::vec2 dragTo;
  glm::vec3 euler;  // expected degrees
};
void PrintTo(const StickCase& c, std::ostream* os) { *os << c.name; }

class JoystickAim : public ::testing::TestWithParam<StickCase> {};

TEST_P(JoystickAim, SetsTheOrientationFromTheDeflection) {
  const StickCase& c = GetParam();
  SceneFixture s(joystick_aim_scene(R"("/Canvas/Stick")"));
  s.pointer.press_at(kPressPoint);
  s.pointer.move_to(c.dragTo);
  s.run_pointer();
  s.run_frames(1);  // the stick reads the pointer in its frame step, the aim in the next physics step
  EXPECT_LT(angle_between(s.object("/Gun").rotation(), euler(c.euler.x, c.euler.y, c.euler.z)), 1e-2f);
}

// FullRight drags 130 pixels, far past the 50 pixel radius, and still expects 40 degrees: the
// deflection stops at 1.
INSTANTIATE_TEST_SUITE_P(Deflections, JoystickAim,
                         ::testing::Values(StickCase{"HalfRight", {295, 480}, {0, -20, 0}},
                                           StickCase{"HalfUpPitchesPositively", {270, 505}, {20, 0, 0}},
                                           StickCase{"DownLeft", {250, 460}, {-16, 16, 0}},
                                           StickCase{"FullRight", {400, 480}, {0, -40, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stick right swings the muzzle right, stick up lifts it.
TEST(JoystickAim, TheMuzzleFollowsTheStick) {
  for (glm::vec2 dragTo : {glm::vec2(295, 480), glm::vec2(270, 505)}) {
    SceneFixture s(joystick_aim_scene(R"("/Canvas/Stick")"));
    s.pointer.press_at(kPressPoint);
    s.pointer.move_to(dragTo);
    s.run_pointer();
    s.run_frames(1);
    GameObject& gun = s.object("/Gun");
    EXPECT_GT(dragTo.x > kPressPoint.x ? gun.forward().x : gun.forward().y, 0.05f) << dragTo.x << "," << dragTo.y;
  }
}

TEST(JoystickAim, DependsOnThePresentDeflectionOnlyAndKeepsItAtRest) {
  SceneFixture s(joystick_aim_scene(R"("/Canvas/Stick")"));
  GameObject& gun = s.object("/Gun");
  s.pointer.press_at(kPressPoint);
  s.pointer.move_to({295, 480});
  s.pointer.move_to({270, 505});
  s.run_pointer();
  s.run_frames(1);
  EXPECT_LT(angle_between(gun.rotation(), euler(20, 0, 0)), 1e-2f) << "not added to the earlier turn";

  s.pointer.release();
  s.run_pointer();
  // Applying the zero deflection of a released stick would bring the gun back to no rotation, 20
  // degrees away from the pose expected here.
  s.run_frames(5);
  EXPECT_LT(angle_between(gun.rotation(), euler(20, 0, 0)), 1e-2f) << "the stick at rest keeps the aim";
}

TEST(JoystickAim, MissingJoystickIsReportedOnceAndLeavesTheObject) {
  SceneFixture s(joystick_aim_scene("null"));
  const glm::quat before = s.object("/Gun").rotation();
  // Several frames are needed to tell one report from one per physics step.
  s.run_frames(10);
  EXPECT_EQ(s.log_count("/Gun: NewBehaviourScript._joystick"), 1);
  EXPECT_LT(angle_between(s.object("/Gun").rotation(), before), 1e-4f);
}

// ------------------------------------------------------------ ObjectDrag

// The child's collider belongs to the box's body, so only the collider's own
// object tells the two apart.
constexpr const char* kDragScene = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 0, 10], "components": [{"type": "Camera"}]},
  {"name": "Box", "position": [0, 1, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true},
    {"type": "ObjectDrag"}],
    "children": [{"name": "Knob", "position": [0, 1.5, 0], "components": [{"type": "BoxCollider"}]}]},
  {"name": "Other", "position": [-3, 1, 0], "components": [{"type": "BoxCollider"}]}]})";

struct PressCase {
  const char* name;
  // The points with z 0.5 lie on the camera-facing side of a unit collider. The knob's 2.5 is its
  // local height 1.5 added to the box's 1.
  glm::vec3 pressOn;  // world point under the press
  bool drags;
};
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class SidewaysDrag : public ::testing::TestWithParam<PressCase> {};

TEST_P(SidewaysDrag, OnlyAPressOnTheObjectItselfMovesItAlongX) {
  const PressCase& c = GetParam();
  SceneFixture s(kDragScene);
  const glm::vec2 press = s.screen_point_of(c.pressOn);
  s.pointer.press_at(press);
  s.pointer.move_to(press + glm::vec2(100, 40));  // 100 px right: 1 world unit; y is ignored
  s.run_pointer();
  const glm::vec3 expected = c.drags ? glm::vec3(1, 1, 0) : glm::vec3(0, 1, 0);
  EXPECT_NEAR(glm::distance(s.object("/Box").position(), expected), 0.0f, 1e-4f);

  s.pointer.release();
  // This is 200 pixels beyond the last dragged position, so a drag still in progress would move
  // the box further along x.
  s.pointer.move_to(press + glm::vec2(300, 0));
  s.run_pointer();
  EXPECT_NEAR(glm::distance(s.object("/Box").position(), expected), 0.0f, 1e-4f) << "the release ends the drag";
}

INSTANTIATE_TEST_SUITE_P(Presses, SidewaysDrag,
                         ::testing::Values(PressCase{"OnTheObject", {0, 1, 0.5f}, true},
                                           PressCase{"OnItsChild", {0, 2.5f, 0.5f}, false},
                                           PressCase{"OnAnotherObject", {-3, 1, 0.5f}, false},
                                           PressCase{"BesideIt", {3, -3, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ boundary

struct BoundCase {
  const char* name;
  float parentX;
  // Relative to the parent, while the bounds apply to world x. In WorldXUnderAParent the object
  // stands at 10 - 15 = -5 and must end at -2; clamping the local value instead would leave it at
  // world x 8.
  float localX;
  float worldX;  // expected after the first frame
};
void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

class XBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(XBounds, MovesTheObjectToTheNearerBoundInItsFirstFrame) {
  const BoundCase& c = GetParam();
  SceneFixture s(R"({"objects": [{"name": "P", "position": [)" + std::to_string(c.parentX) +
             R"(, 0, 0], "children": [{"name": "O", "position": [)" + std::to_string(c.localX) +
             R"(, 4, -6], "components": [{"type": "boundary", "Minimum_Position_of_x": -2, "Maximum_Position_of_x": 3}]}]}]})");
  s.run_frames(1);
  const glm::vec3 p = s.object("/P/O").position();
  EXPECT_FLOAT_EQ(p.x, c.worldX);
  EXPECT_FLOAT_EQ(p.y, 4.0f);
  EXPECT_FLOAT_EQ(p.z, -6.0f);
}

INSTANTIATE_TEST_SUITE_P(Positions, XBounds,
                         ::testing::Values(BoundCase{"BelowTheMinimum", 0, -5, -2}, BoundCase{"AboveTheMaximum", 0, 7, 3},
                                           BoundCase{"Inside", 0, 1, 1}, BoundCase{"WorldXUnderAParent", 10, -15, -2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The message names the minimum field only, and appears once over three frames.
TEST(XBounds, InvertedBoundsAreReported) {
  SceneFixture s(R"({"objects": [{"name": "O", "components": [
    {"type": "boundary", "Minimum_Position_of_x": 5, "Maximum_Position_of_x": -5}]}]})");
  s.run_frames(3);
  EXPECT_EQ(s.log_count("/O: boundary.Minimum_Position_of_x"), 1);
}

// ------------------------------------------------------------ one convention

// Drag, stick and axis aiming all swing the muzzle (forward -Z) to the right
// for a push right and lift it for a push up.
TEST(AimConvention, DragStickAndAxesAgreeOnRightAndUp) {
  struct Push { const char* name; glm::vec2 direction; };
  for (Push push : {Push{"right", {1, 0}}, Push{"up", {0, 1}}}) {
    SCOPED_TRACE(push.name);
    // Captures push by reference, so it must not outlive the loop pass. The component that matters
    // is x for the push right and y for the push up.
    auto expect_follows = [&](const GameObject& gun, const char* who) {
      const glm::vec3 f = gun.forward();
      EXPECT_GT(push.direction.x > 0 ? f.x : f.y, 0.05f) << who;
    };
    {
      SceneFixture s(drag_aim_scene(1.0f));
      GameObject& gun = s.object("/Gun");
      gun.set_euler_angles({0, 0, 0});
      gun.get_by_class("rotation_controller")->set_enabled(true);
      s.pointer.press_at(kPressPoint);
      s.pointer.move_to(kPressPoint + push.direction * 100.0f);
      s.run_pointer();
      expect_follows(gun, "rotation_controller");
    }
    {
      SceneFixture s(joystick_aim_scene(R"("/Canvas/Stick")"));
      s.object("/Gun").set_euler_angles({0, 0, 0});
      s.pointer.press_at(kPressPoint);
      // Half of the 50 pixel stick radius, which gives a 20 degree turn at rotationSpeed 40.
      s.pointer.move_to(kPressPoint + push.direction * 25.0f);
      s.run_pointer();
      s.run_frames(1);
      expect_follows(s.object("/Gun"), "NewBehaviourScript");
    }
    {
      // Without a press the axes alone drive this gun. No pointer or camera is needed in the
      // scene.
      SceneFixture s(R"({"objects": [{"name": "Gun", "components": [{"type": "snow_shooting", "rotationSpeed": 5}]}]})");
      s.scene.input().set_axis("Horizontal", push.direction.x);
      s.scene.input().set_axis("Vertical", push.direction.y);
      s.run_frames(2);
      expect_follows(s.object("/Gun"), "snow_shooting");
    }
  }
}

// ------------------------------------------------------------ scene bindings

TEST(AimBindings, ClassesBindTheirSceneFieldsWithTheirDefaults) {
  // Field names are the keys used in scene files, so renaming one breaks the scenes that set it. A
  // nullptr default stands for an object reference left unset, and the empty object for ObjectDrag
  // says that it binds no fields.
  expect_bound_fields("rotation_controller",
                      {{"rotationSpeed", 5.0}, {"maxYRotation", 45.0}, {"maxXRotation", 30.0}, {"smoothTime", 0.1}});
  expect_bound_fields("NewBehaviourScript", {{"_rigidbody", nullptr}, {"_joystick", nullptr}, {"rotationSpeed", 1.0}});
  expect_bound_fields("ObjectDrag", nlohmann::json::object());
  expect_bound_fields("boundary", {{"Minimum_Position_of_x", 0.0}, {"Maximum_Position_of_x", 0.0}});
}

}  // namespace
}  // namespace mb::test
