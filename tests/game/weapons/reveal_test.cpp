// The weapon reveal and test: the first recipe's weapon test with its two
// glide stages, fog and enemies; the two-object reveal with its test button
// and the hand-over to the final set; the water stream that follows the
// pointer.

#include <gtest/gtest.h>

#include "platform/render/render_system.h"
#include "tests/support/staged_scene.h"

namespace mb::test {
namespace {

// Loads a staged scene, presses its buttons by calling component methods by name, and compares the
// recorded times of tweens, enables, activations and calls with a timeline counted from the press.
// FightScene and RevealScene wrap StagedScene with the few operations their show needs. Order
// matters: the fight step or the reveal has to run before a button press, and enough time must
// pass before the records are read. Those records build up over the life of a scene, so a second
// press adds entries to the first one's. The fault tests edit a copy of the scene document before
// loading it.
constexpr double kFrame = StagedScene::kFrame;

struct FightScene : StagedScene {
  // The file name is passed even for an edited document, because the expected log lines begin with
  // it.
  explicit FightScene(const nlohmann::json& document = scene_document("reveal_fight.json"))
      : StagedScene(document, "reveal_fight.json") {}
  void fight() { call("/Vessel", "list_off", "fight"); }  // the vessel's step that starts the test
  void press(const char* operation) { call("/WeaponTest", "shooting_gun", operation); }
  // Returns a reference to the live settings, so each call sees the fog as it is at that moment.
  const RenderSettings& look() { return scene.system<RenderSystem>().settings(); }
  bool spinning(const char* path) { return by_class(path, "rotate_continueously").enabled(); }
};

TEST(ShootingGun, TheDisplayedGunSpinsOnlyOnceTheVesselsFightStepHasEnabledTheTest) {
  FightScene g;
  g.run(1.0);
  EXPECT_FALSE(g.spinning("/ShownGun"));
  g.fight();
  // The test becomes enabled by the call above but starts in the following frame, hence one frame
  // on top of the present time.
  const double started = g.scene.time() + kFrame;
  const glm::quat before = g.object("/ShownGun").rotation();
  g.run(0.5);
  StagedScene::expect_times(g.enabled_times("/ShownGun", "rotate_continueously", true), {started}, "spin");
  // The absolute value is needed because q and -q are the same rotation. A dot product of 0.999
  // corresponds to about 5 degrees, so the gun must have turned by more than that.
  EXPECT_LT(std::abs(glm::dot(g.object("/ShownGun").rotation(), before)), 0.999f) << "the displayed gun turns";
}

// The chain waits for each stage's camera turn alone: the first camera is
// still moving when the second stage starts.
TEST(ShootingGun, TestButtonEntersFightModeThenGlidesBothStagesThenFogAndEnemies) {
  FightScene g;
  g.fight();
  g.run(0.5);
  g.press("test_gun_btn");
  // Everything below counts from here: first camera turn done at 0.5, which starts the second
  // stage; its camera turn done at 0.75; enemies 1.5 s later at 2.25. The first camera's move
  // lasts until 1.0 and holds nothing up.
  const double t0 = g.scene.time();
  EXPECT_TRUE(g.object("/Fight").active_self());
  EXPECT_TRUE(g.object("/FightGun").active_self());
  EXPECT_FALSE(g.object("/ShownGun").active_self());
  EXPECT_FALSE(g.spinning("/ShownGun"));
  g.run(0.5);
  EXPECT_FALSE(g.look().fog);
  g.run(2.5);

  StagedScene::expect_times(g.tween_times("/FinalGun", "move", "complete"), {t0 + 0.5}, "final gun move");
  StagedScene::expect_times(g.tween_times("/FinalGun", "rotate", "complete"), {t0 + 0.25}, "final gun turn");
  StagedScene::expect_times(g.tween_times("/FinalCam", "rotate", "complete"), {t0 + 0.5}, "final cam turn");
  StagedScene::expect_times(g.tween_times("/FinalCam", "move", "complete"), {t0 + 1.0}, "final cam move");
  const double t1 = t0 + 0.5;
  // All four tweens of the second stage must start together, at the end of the first camera's
  // turn.
  for (const char* rig : {"/FightGunRig", "/FightCamRig"})
    for (const char* kind : {"move", "rotate"}) StagedScene::expect_times(g.tween_times(rig, kind, "start"), {t1}, rig);
  StagedScene::expect_times(g.tween_times("/FightCamRig", "rotate", "complete"), {t1 + 0.25}, "second stage turn");
  EXPECT_TRUE(g.look().fog);
  EXPECT_FLOAT_EQ(g.look().fogDensity, 0.025f);
  StagedScene::expect_times(g.call_times("enemy_movement_on"), {t1 + 0.25 + 1.5}, "enemies");
  EXPECT_TRUE(g.object("/Enemies").active_self());
  const char* places[][2] = {{"/FinalGun", "/Places/GunReady"},
                             {"/FinalCam", "/Places/CamReady"},
                             {"/FightGunRig", "/Places/GunFight"},
                             {"/FightCamRig", "/Places/CamFight"}};
  for (const auto& [what, where] : places) EXPECT_TRUE(g.at(what, where)) << what;

  // A second press runs both stages again and schedules the enemies again.
  g.press("test_gun_btn");
  // The first run has finished by now, 3 s after its press. The call record still holds its entry,
  // which is why the later check lists both enemy times, each 2.25 s after its own press.
  const double t2 = g.scene.time();
  g.run(3.0);
  EXPECT_EQ(g.tween_times("/FightCamRig", "rotate", "complete").size(), 2u);
  StagedScene::expect_times(g.call_times("enemy_movement_on"), {t1 + 1.75, t2 + 2.25}, "enemies again");
}

TEST(ShootingGun, TestRotationAfterTheButtonTurnsTheTestObjectAndRespinsTheHiddenGun) {
  FightScene g;
  g.fight();
  // Taken before any frame runs, since the spin begins in the first frame after the fight step.
  const double started = g.scene.time() + kFrame;
  g.run(0.5);
  g.press("test_gun_btn");
  const double stopped = g.scene.time();
  g.run(0.25);
  // The spin was switched off by the button 0.25 s earlier. It comes back only when the 0.75 s
  // turn of the test object ends, so the two enable times lie on either side of the single
  // disable.
  g.press("test_gun_rotation");
  const double t = g.scene.time();
  g.run(1.0);
  StagedScene::expect_times(g.tween_times("/TestGun", "rotate", "complete"), {t + 0.75}, "test turn");
  EXPECT_TRUE(g.faces("/TestGun", "/Places/TestTurn"));
  StagedScene::expect_times(g.enabled_times("/ShownGun", "rotate_continueously", false), {stopped}, "spin off");
  StagedScene::expect_times(g.enabled_times("/ShownGun", "rotate_continueously", true), {started, t + 0.75},
                            "spin on");
  EXPECT_FALSE(g.object("/ShownGun").active_self()) << "it spins out of sight";
}

// A missing reference is reported with the file, object, component and
// field; the show still reaches its fog and enemies.
TEST(ShootingGun, MissingReferencesAreReportedAndTheShowCarriesOn) {
  struct Case {
    const char* field;
    const char* logged;
  };
  const Case cases[] = {
      {"final_cam", "reveal_fight.json: /WeaponTest: shooting_gun.final_cam: the object is not set"},
      {"cam_final_movement_destination",
       "reveal_fight.json: /WeaponTest: shooting_gun.cam_final_movement_destination: the object is not set"},
      {"old_gun_off", "reveal_fight.json: /WeaponTest: shooting_gun.old_gun_off: the object is not set"},
  };
  for (const Case& c : cases) {
    // Read anew for each case, so that exactly one reference is missing at a time.
    nlohmann::json doc = StagedScene::scene_document("reveal_fight.json");
    StagedScene::set_field(doc, "WeaponTest", "shooting_gun", c.field, nullptr);
    FightScene g(doc);
    g.fight();
    g.run(0.5);
    g.press("test_gun_btn");
    // Long enough for the complete chain, whose last step comes 2.25 s after the press. A missing
    // camera must not stall it, although the second stage waits for that camera's turn.
    g.run(3.0);
    EXPECT_TRUE(g.logged(c.logged)) << c.field;
    EXPECT_TRUE(g.look().fog) << c.field;
    EXPECT_EQ(g.call_times("enemy_movement_on").size(), 1u) << c.field;
  }
}

TEST(ShootingGun, WithoutAVesselFightModeIsReportedAndTheGunsStillGlide) {
  nlohmann::json doc = StagedScene::scene_document("reveal_fight.json");
  // Empties the first object of the document, which has to be the one carrying list_off.
  // Reordering the objects in the scene file would break this test.
  doc["objects"][0]["components"] = nlohmann::json::array();
  FightScene g(doc);
  // The test is enabled directly because fight() calls into list_off, which this scene no longer
  // has.
  g.enable("/WeaponTest", "shooting_gun");
  g.run(0.5);
  g.press("test_gun_btn");
  g.run(3.0);
  EXPECT_TRUE(g.logged("shooting_gun.test_gun_btn: the scene has no list_off"));
  EXPECT_TRUE(g.at("/FightCamRig", "/Places/CamFight"));
}

// ---------------------------------------------------------------- after_mixing

struct RevealScene : StagedScene {
  explicit RevealScene(const nlohmann::json& document = scene_document("reveal_water.json"))
      : StagedScene(document, "reveal_water.json") {}
  // Switches the reveal's object on, as the verdict does; returns the time of its start step.
  double reveal() {
    object("/Reveal").set_active(true);
    // The reveal's start step runs in the next frame, so the timeline begins one frame from now.
    return scene.time() + kFrame;
  }
  void press(const char* handler) { call("/Reveal", "after_mixing", handler); }
};

TEST(AfterMixing, RevealTurnsTheSecondObjectThenTheFirstThenSpinsAndShowsTheButton) {
  RevealScene g;
  g.run(0.5);
  EXPECT_TRUE(g.tween_times("/RevealGun", "move", "start").empty()) << "it waits while its object is off";
  const double t0 = g.reveal();
  g.run(1.5);
  // Both moves last 1.0 s from the start. The turns run one after the other inside that time, tank
  // from 0 to 0.5 and gun from 0.5 to 1.0, and the end of the gun's turn brings the spin and the
  // button.
  for (const char* revealed : {"/RevealGun", "/RevealTank"})
    StagedScene::expect_times(g.tween_times(revealed, "move", "complete"), {t0 + 1.0}, revealed);
  StagedScene::expect_times(g.tween_times("/RevealTank", "rotate", "complete"), {t0 + 0.5}, "tank turn");
  // The first object turns while it is still moving.
  StagedScene::expect_times(g.tween_times("/RevealGun", "rotate", "start"), {t0 + 0.5}, "gun turn start");
  StagedScene::expect_times(g.tween_times("/RevealGun", "rotate", "complete"), {t0 + 1.0}, "gun turn");
  StagedScene::expect_times(g.enabled_times("/Reveal", "rotate_continueously", true), {t0 + 1.0}, "spin");
  StagedScene::expect_times(g.active_times("/Canvas/TestButton", true), {t0 + 1.0}, "button");
  EXPECT_TRUE(g.at("/RevealGun", "/Places/GunShown"));
  EXPECT_TRUE(g.at("/RevealTank", "/Places/TankShown"));
  EXPECT_FALSE(g.object("/Final").active_self()) << "nothing more before the button";
}

// The two handlers of the test button differ only in the monkey camera and
// the drag aim of the final weapon.
TEST(AfterMixing, TestButtonStopsTheSpinForGoodAndHandsOverToTheFinalSet) {
  struct Case {
    const char* handler;
    bool monkeyCam;
    bool weaponAim;
  };
  for (const Case& c : {Case{"testing_gun", true, false}, Case{"gun_level3", false, true}}) {
    RevealScene g;
    g.reveal();
    g.run(1.5);
    g.press(c.handler);
    const double t1 = g.scene.time();
    const glm::quat held = g.object("/Reveal").rotation();
    EXPECT_FALSE(g.object("/Canvas/TestButton").active_self()) << c.handler;
    // The spin component is removed, not just disabled, so a lookup finds nothing. The second
    // press further down depends on the handler coping with that.
    EXPECT_EQ(g.object("/Reveal").get_by_class("rotate_continueously"), nullptr) << c.handler;
    EXPECT_TRUE(g.object("/Final").active_self()) << c.handler;
    EXPECT_TRUE(g.object("/WaterGun").active_self()) << c.handler;
    EXPECT_EQ(g.object("/MonkeyCam").active_self(), c.monkeyCam) << c.handler;
    EXPECT_EQ(g.by_class("/WaterGun", "rotation_controller").enabled(), c.weaponAim) << c.handler;
    g.run(1.0);
    // Allows only about 0.16 degree of change over a whole second, so any remaining spin would
    // show.
    EXPECT_GT(std::abs(glm::dot(g.object("/Reveal").rotation(), held)), 1.0f - 1e-6f) << c.handler;
    EXPECT_TRUE(g.by_class("/AimRig", "rotation_controller").enabled()) << c.handler;
    // Both objects of the final set move and turn at once; nothing follows.
    for (const char* part : {"/FinalSet/Gun", "/FinalSet/Cam"}) {
      // The extra frame is there because the final set starts its tweens in the frame after the
      // press, unlike the fight button, whose tweens count from the press itself.
      StagedScene::expect_times(g.tween_times(part, "move", "complete"), {t1 + kFrame + 0.5}, part);
      StagedScene::expect_times(g.tween_times(part, "rotate", "complete"), {t1 + kFrame + 0.25}, part);
    }
    EXPECT_TRUE(g.at("/FinalSet/Gun", "/Places/GunFinal")) << c.handler;
    EXPECT_TRUE(g.at("/FinalSet/Cam", "/Places/CamFinal")) << c.handler;
    g.press(c.handler);  // pressed again: the spin is already gone
    g.run(0.5);
    EXPECT_FALSE(g.logged("after_mixing.")) << c.handler;
  }
}

TEST(AfterMixing, TooShortArraysAreReportedAndTheButtonStillShows) {
  nlohmann::json doc = StagedScene::scene_document("reveal_water.json");
  // The braces make a JSON array with one entry, so index 0 exists and index 1, the tank, is
  // missing.
  StagedScene::set_field(doc, "Reveal", "after_mixing", "final_object", {"/RevealGun"});
  RevealScene g(doc);
  const double t0 = g.reveal();
  g.run(1.5);
  EXPECT_TRUE(g.logged("reveal_water.json: /Reveal: after_mixing.final_object: needs an entry 1 but has 1 entries"));
  // With no second object to wait for, the gun turns at once. Its turn and the button both come
  // 0.5 s earlier than in the full reveal.
  StagedScene::expect_times(g.tween_times("/RevealGun", "rotate", "complete"), {t0 + 0.5}, "gun turn");
  StagedScene::expect_times(g.active_times("/Canvas/TestButton", true), {t0 + 0.5}, "button");
}

// ---------------------------------------------------------------- water_gun_water

TEST(WaterGunWater, TheStreamShowsExactlyWhileThePointerIsHeldOnceTheTestHasRun) {
  RevealScene g;
  g.reveal();
  g.run(1.5);
  // A press made before the test button must not be remembered or show the stream later.
  g.pointer.press_at({10, 10});
  g.run(0.25);
  g.pointer.release();
  g.run(0.25);
  EXPECT_TRUE(g.active_times("/Stream", true).empty()) << "no stream before the test";
  g.press("testing_gun");
  g.run(0.25);
  // Holding twice shows that the stream can be switched on again after a release.
  for (int hold = 0; hold < 2; ++hold) {
    g.pointer.press_at({10, 10});
    g.run(kFrame);
    // Read after the frame that handled the press, which is the time the activation must carry.
    // The same holds for the release below.
    const double down = g.scene.time();
    EXPECT_TRUE(g.object("/Stream").active_self());
    g.run(0.5);
    g.pointer.release();
    g.run(kFrame);
    const double up = g.scene.time();
    EXPECT_FALSE(g.object("/Stream").active_self()) << "off in the frame of the release";
    EXPECT_NEAR(g.active_times("/Stream", true).back(), down, 1e-9);
    EXPECT_NEAR(g.active_times("/Stream", false).back(), up, 1e-9);
    g.run(0.25);
  }
  // Exactly one activation per hold, so the stream does not flicker off and on while the pointer
  // stays down.
  EXPECT_EQ(g.active_times("/Stream", true).size(), 2u);
}

}  // namespace
}  // namespace mb::test
