// The upper-body wobble that runs exactly while the rotator object is on.

#include <gtest/gtest.h>

#include "game/mixing/cube_rotator.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Body", "position": [0, 1, 0]},
  {"name": "Rotator", "active": false, "components": [{"type": "CubeRotator", "upper_body": "/Body"}]}]})";

// The body's local tilt about x in degrees, in (-180, 180].
float tilt(const SceneFixture& f) {
  float x = f.object("/Body").local_euler_angles().x;
  return x > 180.0f ? x - 360.0f : x;
}

bool level(const SceneFixture& f) {
  return std::abs(glm::dot(f.object("/Body").local_rotation(), glm::quat(1, 0, 0, 0))) > 1.0f - 1e-7f;
}

// Samples the tilt every 0.1 s (5 frames): at each turn of the back-and-forth.
std::vector<float> turns(SceneFixture& f, int count) {
  std::vector<float> out;
  for (int i = 0; i < count; ++i) {
    f.run_frames(5);
    out.push_back(tilt(f));
  }
  return out;
}

void expect_wobble(const std::vector<float>& sampled) {
  for (size_t i = 0; i < sampled.size(); ++i)
    EXPECT_NEAR(sampled[i], i % 2 == 0 ? 1.0f : 0.0f, 1e-3f) << "turn " << i;
}

TEST(CubeRotator, WobblesThereAndBackEveryTenthOfASecondWhileOn) {
  SceneFixture f(kScene);
  f.run_frames(2);
  EXPECT_TRUE(level(f));
  f.object("/Rotator").set_active(true);
  float highest = 0.0f;
  for (int i = 0; i < 40; ++i) {
    f.run_frames(1);
    highest = std::max(highest, tilt(f));
    ASSERT_GE(tilt(f), -1e-4f);
    ASSERT_NEAR(f.object("/Body").local_euler_angles().y, 0.0f, 1e-3f);
  }
  EXPECT_LE(highest, 1.0f + 1e-4f);
  expect_wobble(turns(f, 6));
}

TEST(CubeRotator, SwitchedOffLevelsTheBodyAndANewWobbleStartsFromLevel) {
  SceneFixture f(kScene);
  GameObject& rotator = f.object("/Rotator");
  rotator.set_active(true);
  f.run_frames(7);  // part way back
  ASSERT_GT(tilt(f), 0.1f);
  rotator.set_active(false);
  EXPECT_TRUE(level(f));
  f.run_frames(20);
  EXPECT_TRUE(level(f));  // the old wobble is stopped, not just overwritten once

  rotator.set_active(true);
  expect_wobble(turns(f, 4));
}

TEST(CubeRotator, WithoutAnUpperBodyItIsReportedAndSwitchingIsHarmless) {
  SceneFixture f(R"({"objects": [{"name": "Rotator", "active": false, "components": [{"type": "CubeRotator"}]}]})");
  for (bool on : {true, false, true}) {
    f.object("/Rotator").set_active(on);
    f.run_frames(3);
  }
  EXPECT_EQ(f.log_count("test.json: /Rotator: CubeRotator.upper_body"), 2);
}

}  // namespace
}  // namespace mb::test
