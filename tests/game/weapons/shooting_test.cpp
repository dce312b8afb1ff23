// The TNT launcher, the stream gun, the aim marker and the snow gun's aim,
// driven through real frames, routines, copies of templates and ray casts.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/weapons/snow_shooting.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/debug_lines.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/checks.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

glm::quat euler(float x, float y, float z) { return quat_from_euler_degrees({x, y, z}); }

// Plays a pointer script, one character per frame ('P' press, 'R' release,
// '.' no change), and returns the frames (1-based) in which a new root named
// `copyName` appeared.
std::vector<int> frames_with_new_copies(SceneFixture& s, const std::string& script, const std::string& copyName) {
  std::vector<int> out;
  int count = static_cast<int>(s.roots_named(copyName).size());
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] == 'P') s.pointer.press_at({270, 480});
    if (script[i] == 'R') s.pointer.release();
    s.run_frames(1);
    const int now = static_cast<int>(s.roots_named(copyName).size());
    if (now > count) out.push_back(static_cast<int>(i) + 1);
    count = now;
  }
  return out;
}

struct ScriptCase {
  const char* name;
  const char* script;
  std::vector<int> shotFrames;
};
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

// ------------------------------------------------------------ GunController

// The spawn point is turned so that its world up is +X.
std::string launcher_scene(const std::string& prefab = R"("template:TNT")",
                           const std::string& tntComponents = R"([{"type": "Rigidbody", "useGravity": false}])") {
  return R"({"templates": [{"name": "TNT", "components": )" + tntComponents + R"(}],
    "objects": [
      {"name": "Launcher", "components": [{"type": "GunController", "tnt_prefab": )" + prefab + R"(,
        "bulletSpawnPoint": "/Launcher/Spawn", "fireRate": 0.1, "speed": 10, "curveStrength": 0.2,
        "tnt": "/Launcher/Loaded", "win_lose": "/WinLose"}],
       "children": [{"name": "Spawn", "position": [0, 1, 0], "rotation": [0, 0, -90]}, {"name": "Loaded"}]},
      {"name": "WinLose", "active": false}]})";
}

class LauncherRhythm : public ::testing::TestWithParam<ScriptCase> {};

// 0.02 s frames, 0.1 s reload: the reload of a throw in frame k ends in the
// timer phase of frame k + 5, so the next throw comes in frame k + 6.
TEST_P(LauncherRhythm, ThrowsWhileHeldOncePerReload) {
  const ScriptCase& c = GetParam();
  SceneFixture s(launcher_scene());
  EXPECT_EQ(frames_with_new_copies(s, c.script, "TNT"), c.shotFrames);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, LauncherRhythm,
    ::testing::Values(ScriptCase{"HeldThrowsAtOnceThenEveryFireRate", "P.............", {1, 7, 13}},
                      ScriptCase{"ReleaseDuringTheReloadDoesNotShortenIt", "PRP.....", {1, 7}},
                      ScriptCase{"PressDuringTheReloadWaitsForItsEnd", "PR..P...", {1, 7}},
                      ScriptCase{"PressAfterTheReloadThrowsAtOnce", "PR.......P", {1, 10}},
                      ScriptCase{"NoPressNoThrow", "......", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Launcher, HidesTheLoadedTntWhileReloadingAndSwitchesWinLoseOn) {
  SceneFixture s(launcher_scene());
  GameObject& loaded = s.object("/Launcher/Loaded");
  s.run_frames(1);
  EXPECT_TRUE(s.object("/WinLose").active_self());
  EXPECT_TRUE(loaded.active_self());
  s.pointer.press_at({270, 480});
  s.pointer.release();
  s.run_pointer();
  EXPECT_FALSE(loaded.active_self());
  s.run_frames(3);
  EXPECT_FALSE(loaded.active_self()) << "still reloading";
  s.run_frames(1);
  EXPECT_TRUE(loaded.active_self()) << "reloaded 0.1 s after the throw";
}

TEST(Launcher, LaunchesTheCopyAlongTheSpawnPointsUpWithASpin) {
  SceneFixture s(launcher_scene());
  s.pointer.press_at({270, 480});
  s.run_frames(1);
  ASSERT_EQ(s.roots_named("TNT").size(), 1u);
  GameObject* copy = nullptr;
  for (GameObject* root : s.scene.roots())
    if (root->name() == "TNT") copy = root;
  const GameObject& spawn = s.object("/Launcher/Spawn");
  EXPECT_LT(glm::distance(copy->position(), spawn.position()), 1e-4f);
  EXPECT_LT(angle_between(copy->rotation(), spawn.rotation()), 1e-3f);

  s.pointer.release();
  s.run_frames(5);
  const Rigidbody& body = *copy->get<Rigidbody>();
  EXPECT_LT(glm::distance(body.velocity(), glm::vec3(10, 0, 0)), 1e-3f);
  EXPECT_GT(glm::length(body.angular_velocity()), 1e-3f) << "a random spin";
  EXPECT_GT(copy->position().x, 0.5f) << "flying under physics";
}

struct FaultCase {
  const char* name;
  std::string scene;
  const char* logged;
  int copies;  // after a throw
};

TEST(Launcher, MissingPiecesAreReportedOnceAndTheRhythmGoesOn) {
  const std::vector<FaultCase> cases = {
      {"NoTemplate", launcher_scene("null"), "/Launcher: GunController.tnt_prefab: the object is not set", 0},
      {"TemplateWithoutBody", launcher_scene(R"("template:TNT")", "[]"), "GunController.tnt_prefab: the template has no Rigidbody", 1},
  };
  for (const FaultCase& c : cases) {
    SceneFixture s(c.scene);
    EXPECT_EQ(frames_with_new_copies(s, "P.............", "TNT").size(), static_cast<size_t>(c.copies * 3)) << c.name;
    EXPECT_EQ(s.log_count(c.logged), 1) << c.name;
    EXPECT_FALSE(s.object("/Launcher/Loaded").active_self()) << c.name << ": the reload still runs";
  }
}

// ------------------------------------------------------------ ContinuousFireController

// 1/32 s frames against a 0.125 s fire rate: four held frames per shot. The
// spawn point faces -X.
constexpr const char* kStreamScene = R"({
  "templates": [{"name": "Bullet", "components": [{"type": "Rigidbody", "useGravity": false}]}],
  "objects": [{"name": "Gun", "components": [{"type": "ContinuousFireController", "bulletPrefab": "template:Bullet",
      "spawnPoint": "/Gun/Muzzle", "fireRate": 0.125, "speed": 320}],
    "children": [{"name": "Muzzle", "position": [0, 2, 0], "rotation": [0, 90, 0]}]}]})";

class StreamRhythm : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(StreamRhythm, ShootsOncePerFireRateOfHolding) {
  const ScriptCase& c = GetParam();
  SceneFixture s(kStreamScene);
  s.frameSeconds = 1.0 / 32.0;
  EXPECT_EQ(frames_with_new_copies(s, c.script, "Bullet"), c.shotFrames);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, StreamRhythm,
    ::testing::Values(ScriptCase{"HeldShootsAfterAFullFireRateThenEveryFireRate", "P........", {4, 8}},
                      ScriptCase{"TapsShorterThanFireRateShootNothing", "P..RP..R", {}},
                      ScriptCase{"EachHoldWaitsAFullFireRateAgain", "P..RP...", {8}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Stream, TheShotsVelocityIsSpeedTimesTheFrameTimeAlongTheSpawnPointsForward) {
  SceneFixture s(kStreamScene);
  s.frameSeconds = 1.0 / 32.0;
  s.pointer.press_at({270, 480});
  s.run_frames(4);
  ASSERT_EQ(s.roots_named("Bullet").size(), 1u);
  GameObject* copy = nullptr;
  for (GameObject* root : s.scene.roots())
    if (root->name() == "Bullet") copy = root;
  EXPECT_LT(glm::distance(copy->position(), glm::vec3(0, 2, 0)), 1e-4f);
  s.run_frames(1);
  EXPECT_LT(glm::distance(copy->get<Rigidbody>()->velocity(), glm::vec3(-10, 0, 0)), 1e-3f) << "320 x 1/32 along -X";
}

// ------------------------------------------------------------ RaycastShoot

// The marker at (2, 0, 5) looks along -Z at a box whose face is 4.5 units away.
std::string marker_scene(float range) {
  return R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 0, 10], "components": [{"type": "Camera"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Plus", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"name": "Crosshair", "components": [{"type": "RectTransform", "size": [40, 40]}, {"type": "Image"}]}]},
    {"name": "Marker", "position": [2, 0, 5], "components": [{"type": "RaycastShoot", "plus_image": "/Canvas/Plus",
      "range": )" + std::to_string(range) + R"(, "rayColor": [0, 1, 0, 1], "crosshair_icon": "/Canvas/Crosshair"}]},
    {"name": "Target", "position": [2, 0, 0], "components": [{"type": "BoxCollider"}]}]})";
}

glm::vec2 crosshair_centre(const SceneFixture& s) {
  return s.object("/Canvas/Crosshair").get<RectTransform>()->screen_rect().center();
}

struct RangeCase {
  const char* name;
  float range;
  bool marks;
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class AimMarker : public ::testing::TestWithParam<RangeCase> {};

TEST_P(AimMarker, PlacesTheCrosshairOverAHitWithinRange) {
  const RangeCase& c = GetParam();
  SceneFixture s(marker_scene(c.range));
  const glm::vec2 before = crosshair_centre(s);
  s.run_frames(1);
  EXPECT_TRUE(s.object("/Canvas/Plus").active_self());
  const glm::vec2 expected = c.marks ? s.screen_point_of({2, 0, 0.5f}) : before;
  EXPECT_LT(glm::distance(crosshair_centre(s), expected), 1e-2f);
  const auto& lines = s.scene.system<DebugLines>().last_frame();
  ASSERT_EQ(lines.size(), c.marks ? 1u : 0u);
  if (c.marks) {
    EXPECT_EQ(lines[0].color, Color(0, 1, 0, 1));
    EXPECT_LT(glm::distance(lines[0].to, glm::vec3(2, 0, 5 - c.range)), 1e-3f) << "along the whole aim direction";
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, AimMarker,
                         ::testing::Values(RangeCase{"WithinRange", 100, true}, RangeCase{"BeyondRange", 4, false},
                                           RangeCase{"NoRange", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AimMarker, WithoutAHitTheCrosshairKeepsItsLastPlace) {
  SceneFixture s(marker_scene(100));
  s.run_frames(1);
  const glm::vec2 marked = crosshair_centre(s);
  s.object("/Target").set_active(false);
  s.object("/Marker").set_euler_angles({0, 20, 0});
  s.run_frames(5);
  EXPECT_LT(glm::distance(crosshair_centre(s), marked), 1e-3f);
  EXPECT_TRUE(s.scene.system<DebugLines>().last_frame().empty());
}

// A hit behind the camera has no screen place: its projection would land
// mirrored, so the crosshair is left where it was.
TEST(AimMarker, AHitBehindTheCameraLeavesTheCrosshair) {
  SceneFixture s(marker_scene(100));
  s.object("/Marker").set_position({2, 0, 12});
  s.object("/Marker").set_euler_angles({0, 180, 0});  // looking along +Z, away from the camera's view
  s.object("/Target").set_position({2, 0, 16});
  const glm::vec2 before = crosshair_centre(s);
  s.run_frames(2);
  ASSERT_EQ(s.scene.system<DebugLines>().last_frame().size(), 1u) << "the ray does hit";
  EXPECT_LT(glm::distance(crosshair_centre(s), before), 1e-3f);
}

// ------------------------------------------------------------ snow_shooting

// The gun sits at the origin; the camera at (0, 0, 10) looks along -Z.
std::string snow_gun_scene(glm::vec3 targetCentre) {
  auto num = [](float v) { return std::to_string(v); };
  return R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 0, 10], "components": [{"type": "Camera"}]},
    {"name": "Gun", "components": [{"type": "snow_shooting", "rotationSpeed": 2, "newRotationX": 0.3}]},
    {"name": "Target", "position": [)" + num(targetCentre.x) + ", " + num(targetCentre.y) + ", " +
         num(targetCentre.z) + R"(], "components": [{"type": "BoxCollider"}]}]})";
}

struct LookCase {
  const char* name;
  glm::vec3 hitPoint;  // on the target's face toward the camera
  glm::vec3 look;      // expected x, y, z components of the look orientation
};
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class SnowAim : public ::testing::TestWithParam<LookCase> {};

// The look components themselves, scaled by 100 and 72, are the target's
// pitch and yaw; the gun turns by at most 90 degrees per second toward it.
TEST_P(SnowAim, HeldPointerTurnsTheGunTowardTheAimTarget) {
  const LookCase& c = GetParam();
  SceneFixture s(snow_gun_scene(c.hitPoint - glm::vec3(0, 0, 0.5f)));
  const snow_shooting& aim = s.component<snow_shooting>("/Gun");
  const glm::quat target = euler(c.look.x * 100.0f, c.look.y * 72.0f, 0.0f);
  s.pointer.press_at(s.screen_point_of(c.hitPoint));
  s.run_pointer();
  EXPECT_NEAR(aim.newRotationX, c.look.x, 1e-3f);
  EXPECT_NEAR(aim.newRotationY, c.look.y, 1e-3f);
  EXPECT_LT(glm::distance(aim.temp, c.look), 1e-3f);
  const glm::quat after = s.object("/Gun").rotation();
  EXPECT_NEAR(angle_between(glm::quat(1, 0, 0, 0), after), 1.8f, 1e-2f) << "90 degrees/s x 0.02 s";
  EXPECT_NEAR(angle_between(after, target), angle_between(glm::quat(1, 0, 0, 0), target) - 1.8f, 1e-2f);

  s.run_frames(50);
  EXPECT_LT(angle_between(s.object("/Gun").rotation(), target), 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Targets, SnowAim,
                         ::testing::Values(
                             // 60 degrees to the right: a turn of -60 degrees about y, (x, y, z) = (0, -sin 30, 0).
                             LookCase{"Right", {3.4641016f, 0, -2}, {0, -0.5f, 0}},
                             // 30 degrees up: a turn of +30 degrees about x, (sin 15, 0, 0).
                             LookCase{"Up", {0, 2, -3.4641016f}, {0.25881904f, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Straight up, world up cannot serve as the look's up; the look is then a
// pure pitch of +90 degrees, (x, y, z) = (sin 45, 0, 0), not an undefined turn.
TEST(SnowAim, AHitStraightAboveIsAPurePitch) {
  SceneFixture s(R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, -5, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
    {"name": "Gun", "components": [{"type": "snow_shooting"}]},
    {"name": "Target", "position": [0, 5, 0], "components": [{"type": "BoxCollider"}]}]})");
  s.pointer.press_at(s.screen_point_of({0, 5, 0}));
  s.run_pointer();
  const snow_shooting& aim = s.component<snow_shooting>("/Gun");
  EXPECT_NEAR(aim.newRotationX, 0.70710678f, 1e-3f);
  EXPECT_NEAR(aim.newRotationY, 0.0f, 1e-3f);
  s.run_frames(50);
  EXPECT_LT(angle_between(s.object("/Gun").rotation(), euler(70.710678f, 0, 0)), 1e-2f);
}

// Horizontal turns right (negatively about y) and Vertical lifts (positively
// about x), rotationSpeed degrees per frame and unit, whatever the frame time.
TEST(SnowAim, WithThePointerUpOnlyTheAxesTurnTheGun) {
  SceneFixture s(snow_gun_scene({3.4641016f, 0, -2.5f}));
  s.frameSeconds = 0.05;
  s.scene.input().set_axis("Horizontal", 0.5f);
  s.scene.input().set_axis("Vertical", -1.0f);
  s.pointer.move_to(s.screen_point_of({3.4641016f, 0, -2}));  // over the target, not pressed
  s.run_pointer();
  s.run_frames(2);
  EXPECT_LT(angle_between(s.object("/Gun").rotation(), euler(-6, -3, 0)), 1e-2f);
  EXPECT_FLOAT_EQ(s.component<snow_shooting>("/Gun").newRotationX, 0.3f);
}

TEST(SnowAim, AHeldPointerOverEmptySpaceLeavesTheAimToTheAxes) {
  SceneFixture s(snow_gun_scene({3.4641016f, 0, -2.5f}));
  s.scene.input().set_axis("Horizontal", 1.0f);
  s.pointer.press_at({20, 940});  // nothing under it
  s.run_pointer();
  s.run_frames(2);
  EXPECT_LT(angle_between(s.object("/Gun").rotation(), euler(0, -6, 0)), 1e-2f);
  EXPECT_FLOAT_EQ(s.component<snow_shooting>("/Gun").newRotationX, 0.3f);
}

// ------------------------------------------------------------ scene bindings

TEST(ShootingBindings, ClassesBindTheirSceneFieldsWithTheirDefaults) {
  expect_bound_fields("GunController", {{"tnt_prefab", nullptr}, {"bulletSpawnPoint", nullptr}, {"fireRate", 0.2},
                                        {"speed", 10.0}, {"curveStrength", 0.2}, {"tnt", nullptr}, {"win_lose", nullptr}});
  expect_bound_fields("ContinuousFireController",
                      {{"bulletPrefab", nullptr}, {"spawnPoint", nullptr}, {"fireRate", 0.1}, {"speed", 0.0}});
  expect_bound_fields("RaycastShoot", {{"plus_image", nullptr}, {"range", 100.0}, {"rayColor", {1.0, 0.0, 0.0, 1.0}},
                                       {"crosshair_icon", nullptr}});
  expect_bound_fields("snow_shooting",
                      {{"temp", {0.0, 0.0, 0.0}}, {"newRotationY", 0.0}, {"newRotationX", 0.0}, {"rotationSpeed", 1.0}});
  expect_bound_fields("CannonController", {{"blastPower", 5.0}, {"cannonball", nullptr}, {"shotPoint", nullptr},
                                           {"explosion", nullptr}, {"maxX", 0.0}});
}

}  // namespace
}  // namespace mb::test
