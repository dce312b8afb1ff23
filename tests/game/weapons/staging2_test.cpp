// The level-2 and level-3 stagings: the gun and camera rig glide in, the
// final stage switches the light and the city, glides the final gun and
// camera, and ends with the playable snow gun. Level 2 waits for its test
// button; level 3 goes on by itself.

#include <gtest/gtest.h>

#include "tests/support/staged_scene.h"

namespace mb::test {
namespace {

constexpr double kFrame = StagedScene::kFrame;

struct LevelStaging : StagedScene {
  explicit LevelStaging(const nlohmann::json& document = scene_document("staging2.json"))
      : StagedScene(document, "staging2.json") {}
  // As the vessel's verdict for recipe 2 does; returns the time of the start step.
  double start_level2() {
    scene.find_component_by_class("level2")->set_enabled(true);
    return scene.time() + kFrame;
  }
  // As the verdict for recipe 3 does.
  double start_level3() {
    object("/Level3").set_active(true);
    return scene.time() + kFrame;
  }
  bool on(const char* path) const { return object(path).active_self(); }
};

TEST(Level2, StagesTheGunWaitsForTheButtonThenHandsOverToTheSnowGun) {
  LevelStaging g;
  g.run(1.0);
  EXPECT_TRUE(g.tween_times("/Gun2", "move", "start").empty()) << "disabled until the verdict";
  const double t0 = g.start_level2();
  g.run(2.0);
  StagedScene::expect_times(g.tween_times("/Gun2", "move", "complete"), {t0 + 1.25}, "gun move");
  EXPECT_TRUE(g.tween_times("/Gun2", "rotate", "start").empty()) << "the gun is not turned";
  StagedScene::expect_times(g.tween_times("/CamRig", "rotate", "complete"), {t0 + 0.5}, "cam turn");
  // The camera's turn is shorter than the gun's glide: the next step starts meanwhile.
  StagedScene::expect_times(g.tween_times("/Gun2Turn", "rotate", "start"), {t0 + 0.5}, "turn start");
  StagedScene::expect_times(g.tween_times("/Gun2Turn", "rotate", "complete"), {t0 + 1.0}, "turn");
  StagedScene::expect_times(g.enabled_times("/Gun2", "rotate_continueously", true), {t0 + 1.0}, "spin");
  StagedScene::expect_times(g.active_times("/Canvas/SnowTest", true), {t0 + 1.0}, "button");
  EXPECT_TRUE(g.at("/CamRig", "/Places/CamShown"));
  EXPECT_TRUE(g.at("/Gun2Turn", "/Places/Gun2Turned"));

  g.run(5.0);
  EXPECT_TRUE(g.call_times("gun_cam_final_movement").empty()) << "no final stage without the button";
  EXPECT_TRUE(g.on("/Level1Light"));
  EXPECT_FALSE(g.on("/City"));
  EXPECT_FALSE(g.on("/SnowGun"));

  g.call("/Staging2", "level2", "testing_gun_btn_press");
  const double t1 = g.scene.time();
  EXPECT_FALSE(g.on("/Level1Light"));
  EXPECT_TRUE(g.on("/City"));
  EXPECT_FALSE(g.on("/Canvas/SnowTest"));
  g.run(2.0);
  const std::vector<double> finals = g.call_times("gun_cam_final_movement");
  ASSERT_EQ(finals.size(), 1u);
  EXPECT_GT(finals[0], t1);
  EXPECT_LE(finals[0], t1 + 0.01 + kFrame);
  const double t2 = finals[0];
  // The staged gun's own tweens end first; it goes only when the camera has turned.
  StagedScene::expect_times(g.tween_times("/Gun2Final", "rotate", "complete"), {t2 + 0.5}, "final gun turn");
  StagedScene::expect_times(g.active_times("/Gun2Final", false), {t2 + 0.75}, "final gun off");
  StagedScene::expect_times(g.active_times("/SnowGun", true), {t2 + 0.75}, "snow gun on");
  EXPECT_TRUE(g.at("/Gun2Final", "/Places/Gun2Final"));
  EXPECT_TRUE(g.at("/FinalCam", "/Places/CamFinal"));
  const glm::quat spin = g.object("/Gun2").rotation();
  g.run(kFrame);
  EXPECT_LT(std::abs(glm::dot(g.object("/Gun2").rotation(), spin)), 1.0f - 1e-6f) << "the gun keeps spinning";

  // Each press schedules the final stage anew.
  g.call("/Staging2", "level2", "testing_gun_btn_press");
  g.run(0.25);
  EXPECT_EQ(g.call_times("gun_cam_final_movement").size(), 2u);
}

TEST(Level3, StagesTheGunAndGoesOnToTheSnowGunHalfASecondAfterTheCameraArrives) {
  LevelStaging g;
  const double t0 = g.start_level3();
  g.run(3.0);
  StagedScene::expect_times(g.tween_times("/Gun2", "move", "complete"), {t0 + 1.0}, "gun move");
  StagedScene::expect_times(g.tween_times("/Gun2", "rotate", "complete"), {t0 + 0.25}, "gun turn");
  EXPECT_TRUE(g.at("/Gun2", "/Places/Gun2Shown"));
  StagedScene::expect_times(g.tween_times("/CamRig", "rotate", "complete"), {t0 + 0.5}, "cam turn");
  StagedScene::expect_times(g.active_times("/Level1Light", false), {t0 + 0.5}, "light off");
  StagedScene::expect_times(g.active_times("/City", true), {t0 + 0.5}, "city on");
  StagedScene::expect_times(g.call_times("gun_cam_final_movement"), {t0 + 1.0}, "final stage");
  StagedScene::expect_times(g.active_times("/Gun2Final", false), {t0 + 1.75}, "final gun off");
  StagedScene::expect_times(g.active_times("/SnowGun", true), {t0 + 1.75}, "snow gun on");
  EXPECT_TRUE(g.at("/FinalCam", "/Places/CamFinal"));
  EXPECT_TRUE(g.active_times("/Canvas/SnowTest", true).empty()) << "no test button";
  EXPECT_TRUE(g.enabled_times("/Gun2", "rotate_continueously", true).empty()) << "no spin";
  EXPECT_TRUE(g.tween_times("/Gun2Turn", "move", "start").empty());
}

// A missing reference is reported with the file, object, component and
// field, and the staging still ends with the snow gun.
TEST(Level2And3, MissingReferencesAreReportedAndTheStagingStillEndsWithTheSnowGun) {
  struct Case {
    const char* object;
    const char* type;
    const char* field;
  };
  const Case cases[] = {{"Staging2", "level2", "level2_cam"},
                        {"Staging2", "level2", "gun2_rotation_destination"},
                        {"Level3", "level3", "level2_final_cam"},
                        {"Level3", "level3", "gun2_final"}};
  for (const Case& c : cases) {
    nlohmann::json doc = StagedScene::scene_document("staging2.json");
    StagedScene::set_field(doc, c.object, c.type, c.field, nullptr);
    LevelStaging g(doc);
    const bool second = std::string_view(c.type) == "level2";
    if (second) g.start_level2();
    else g.start_level3();
    g.run(2.0);
    if (second) g.call("/Staging2", "level2", "testing_gun_btn_press");
    g.run(2.0);
    EXPECT_TRUE(g.logged(std::string("staging2.json: /") + c.object + ": " + c.type + "." + c.field)) << c.field;
    EXPECT_TRUE(g.on("/SnowGun")) << c.field;
  }
}

}  // namespace
}  // namespace mb::test
