// The mixing show staged by the vessel: its steps at their game times, the
// hold-to-mix bar that stops game time until the player holds, the verdict
// the show schedules and recipe 1's gun rise toward the weapon test.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "game/mixing/list_off.h"
#include "game/mixing/loading_bar.h"
#include "platform/runtime/registry.h"
#include "platform/storage/settings.h"
#include "tests/support/staged_scene.h"

namespace mb::test {
namespace {

constexpr double kFrame = StagedScene::kFrame;
constexpr double kTol = 1e-6;

struct MixingShow : StagedScene {
  MixingShow() : StagedScene("mixing.json") {}
  void call_vessel(const char* operation) { call("/Vessel", "list_off", operation); }

  static double only(const std::vector<nlohmann::json>& found, const std::string& what) {
    EXPECT_EQ(found.size(), 1u) << what;
    return found.empty() ? -1.0 : found[0]["time"].get<double>();
  }
  double call_at(const char* op) const { return only(call_events(op), op); }
  double active_at(const char* path, bool on) const { return only(active_events(path, on), path); }
  double tween_at(const char* path, const char* kind, const char* phase, size_t nth = 0) const {
    auto found = tween_events(path, kind, phase);
    EXPECT_GT(found.size(), nth) << path << " " << kind << " " << phase;
    return found.size() > nth ? found[nth]["time"].get<double>() : -1.0;
  }
  double enabled_at(const char* className, bool on) const {  // on /Wobble
    return only(enabled_events("/Wobble", className, on), className);
  }
  void expect_at(const char* path, const char* place) const {
    const glm::vec3 d = object(path).position() - object(place).position();
    EXPECT_LT(glm::length(d), 1e-4f) << path << " is not at " << place;
  }
};

TEST(ListOffStaging, LaserViewRemovesTheShelvesAndBringsTheSticksTwoSecondsLater) {
  MixingShow g;
  g.call_vessel("laser_guns_on");  // as the bottle does
  g.run(2.5);
  const double t0 = g.call_at("laser_guns_on");
  EXPECT_NEAR(g.active_at("/Lasers", true), t0, kTol);
  std::vector<std::string> removed;
  for (const auto& e : g.events)
    if (e["event"] == "removed") removed.push_back(e["object"]);
  EXPECT_EQ(removed, (std::vector<std::string>{"/Shelf1", "/Shelf2", "/Shelf3"}));
  // Move and turn share the camera duration.
  for (const char* kind : {"move", "rotate"}) EXPECT_NEAR(g.tween_at("/Camera", kind, "complete"), t0 + 0.5, kTol);
  g.expect_at("/Camera", "/Places/LaserView");
  EXPECT_NEAR(g.call_at("stick_on"), t0 + 2.0, kTol);
  EXPECT_NEAR(g.active_at("/Sticks", true), t0 + 2.0, kTol);
}

// From the upper body's return to the verdict, with the hold-to-mix bar
// freezing game time between holds.
TEST(ListOffStaging, UpperBodyReturnLeadsToTheVerdictFiveSecondsOfGameTimeLater) {
  MixingShow g;
  g.call_vessel("laser_guns_on");
  g.run(2.5);
  g.call_vessel("upper_body_off");  // as the last shape reverser does
  const double t1 = g.call_at("upper_body_off");
  for (const char* path : {"/UpDown", "/Lasers", "/Sticks"}) EXPECT_NEAR(g.active_at(path, false), t1, kTol);
  g.run(1.0);
  EXPECT_NEAR(g.tween_at("/Camera", "move", "complete", 1), t1 + 0.5, kTol);
  const double done = g.tween_at("/UpperBody", "move", "complete");
  EXPECT_NEAR(done, t1 + 0.5, kTol);
  EXPECT_NEAR(g.tween_at("/UpperBody", "rotate", "start"), done, kTol);
  for (const char* path : {"/Magic/P0", "/Magic/P1"}) EXPECT_NEAR(g.active_at(path, true), done, kTol);
  EXPECT_NEAR(g.enabled_at("boxvibration", true), done, kTol);
  EXPECT_TRUE(g.object("/Leftovers").children().empty());
  EXPECT_NEAR(g.call_at("loading_bar_on"), done + 0.3, kFrame);

  // Shown and not held: game time stands still and nothing is due.
  const double frozen = g.scene.time();
  g.run(3.0);
  EXPECT_DOUBLE_EQ(g.scene.time(), frozen);
  EXPECT_TRUE(g.call_events("upper_body_on").empty());
  // A short hold, a release (frozen again), then a hold until the bar is full.
  g.pointer.press_at({10, 10});
  g.run(1.0);
  g.pointer.release();
  g.run(0.1);
  const double afterFirstHold = g.scene.time();
  EXPECT_GT(afterFirstHold, frozen);
  g.run(2.0);
  EXPECT_DOUBLE_EQ(g.scene.time(), afterFirstHold);
  g.pointer.press_at({10, 10});
  g.run(3.0);
  g.pointer.release();
  EXPECT_EQ(g.scene.find("/HoldBar")->get<loading_bar>(), nullptr) << "the full bar removes itself";
  g.run(6.0);

  const double bodyOn = g.call_at("upper_body_on");
  EXPECT_NEAR(bodyOn, done + 3.0, kTol);
  EXPECT_NEAR(g.enabled_at("boxvibration", false), bodyOn, kTol);
  EXPECT_NEAR(g.call_at("_prt"), bodyOn + 1.0, kTol);
  EXPECT_NEAR(g.active_at("/Prt", true), bodyOn + 1.0, kTol);
  const double partsDone = g.tween_at("/Lid/Right", "move", "complete");
  EXPECT_NEAR(partsDone, bodyOn + 0.75, kTol);
  for (const char* lid : {"/Lid/Left", "/Lid/Right"}) EXPECT_NEAR(g.tween_at(lid, "rotate", "start"), partsDone, kTol);
  EXPECT_NEAR(g.call_at("majic_partical_off"), partsDone + 2.0, kTol);
  EXPECT_FALSE(g.object("/Magic/P0").active_self());
  // Nothing was picked: the verdict fails the level when it runs.
  const double verdict = g.call_at("majic");
  EXPECT_NEAR(verdict, done + 5.0, kTol);
  EXPECT_NEAR(g.active_at("/Canvas/LevelFail", true), verdict, kTol);
}

// Sets every shelf's flag of recipe 1, as three picks would.
void pick_recipe1(SceneFixture& g) {
  const char* paths[] = {"/Shelf1", "/Shelf2", "/Shelf3"};
  const char* classes[] = {"list_one", "list_two", "list3"};
  for (int shelf = 0; shelf < 3; ++shelf)
    for (Component* c : g.object(paths[shelf]).components())
      if (c->class_name() == classes[shelf]) {
        LoadContext ctx = LoadContext::detached();
        c->component_class().find_field("video1_item" + std::to_string(shelf + 1))->read(*c, true, ctx);
      }
}

TEST(ListOffStaging, RecipeOneRaisesTheGunWithTheCameraThenStartsTheWeaponTest) {
  MixingShow g;
  pick_recipe1(g);
  g.run(kFrame);
  g.call_vessel("majic_partical_on");
  g.run(8.0);
  const double verdict = g.call_at("majic");
  EXPECT_NEAR(g.tween_at("/MixedGun", "move", "complete"), verdict + 0.75, kTol);
  EXPECT_NEAR(g.tween_at("/CamRig", "move", "complete"), verdict + 0.5, kTol);
  const double camTurned = g.tween_at("/CamRig", "rotate", "complete");
  EXPECT_NEAR(camTurned, verdict + 0.75, kTol);
  EXPECT_NEAR(g.tween_at("/MixedGun", "rotate", "start"), camTurned, kTol);
  g.expect_at("/MixedGun", "/Places/GunUp");
  g.expect_at("/CamRig", "/Places/CamUp");
  EXPECT_NEAR(g.call_at("fight"), camTurned + 1.0, kTol);
  EXPECT_TRUE(g.logged("no shooting_gun component on an active object"));  // the weapon test is not in this scene
  EXPECT_EQ(g.scene.settings().get_int("currentlevel", -1), 1);

  g.call_vessel("fight_mode_on");
  EXPECT_TRUE(g.object("/Fight").active_self());
  EXPECT_TRUE(g.object("/FightGun").active_self());
}

}  // namespace
}  // namespace mb::test
