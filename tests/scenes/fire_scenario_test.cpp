// The fire scenario of the level scene, played after a mix of the third
// recipe: the water gun is staged into the burning city, the player drags
// to aim and holds to spray, and every fire that the water reaches bursts
// into steam. Putting all fires out before the bomb saves the city; leaving
// them burning lets the bomb go off. Both plays run the real level scene
// with the scripts of scenes/scripts, through the real pointer input.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "platform/anim/animator.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

constexpr const char* kFires = "/FireCity/Fires";
const char* const kPeople[] = {"/FireCity/People/Person1", "/FireCity/People/Person2", "/FireCity/People/Person3"};

struct FireLevel : LevelRun {
  explicit FireLevel(const std::string& scriptName) : LevelRun(-1, scriptName) { load(); }

  size_t fires_left() { return object(kFires).children().size(); }
  std::string controller_of(const std::string& path) { return object(path).get<Animator>()->runtime_controller().name; }
  float countdown_seconds_left() {
    for (Component* c : object("/FireCanvas/Countdown").components())
      if (c->class_name() == "CountdownTimer") return c->component_class().find_field("currentTime")->write(*c).get<float>();
    throw std::runtime_error("no countdown");
  }
  void run(double seconds) {
    const double end = scene.unscaled_time() + seconds;
    run_until([&] { return scene.unscaled_time() >= end; }, seconds + 1.0);
  }
  // Game time at which `path` was first switched on, or -1.
  double switched_on_at(const std::string& path) const {
    const auto on = active_events(path, true);
    return on.empty() ? -1.0 : on[0]["time"].get<double>();
  }
};

// The verdict completes the level and switches the fire content on; the
// staging flies the mixed gun to the city, where it is shown with its water
// tank until the script taps the test button. Then the playable water gun is
// in place, the camera on the city and the countdown running.
void play_to_the_water_gun(FireLevel& g) {
  ASSERT_TRUE(g.run_until([&] { return g.on("/Fire"); }, 60.0)) << "the verdict did not switch the fire content on";
  EXPECT_EQ(g.scene.settings().get_int("currentlevel", -1), 1);
  ASSERT_TRUE(g.run_until([&] { return g.on("/FireCanvas/TestButton"); }, 10.0)) << "the water gun was not shown";
  EXPECT_TRUE(g.on("/FireCity"));
  EXPECT_FALSE(g.on("/Lights/Sun"));
  EXPECT_FALSE(g.on("/Fire/Gun"));
  EXPECT_FALSE(g.on("/Fire/Play"));
  ASSERT_TRUE(g.run_until([&] { return g.on("/Fire/Play"); }, 5.0)) << "the test button was not tapped";
  g.run(0.5);
  EXPECT_FALSE(g.on("/FireCanvas/TestButton"));
  EXPECT_LT(glm::distance(g.object("/Main Camera").position(), g.object("/FireMarkers/CamAim").position()), 1e-3f);
  EXPECT_LT(glm::distance(g.object("/Fire/Play/WaterGun").position(), g.object("/FireMarkers/GunAim").position()), 1e-3f);
  EXPECT_TRUE(g.on("/FireCanvas/Countdown"));
  EXPECT_EQ(g.fires_left(), 5u);
}

TEST(FireScenario, SprayingEveryRowOfFiresSavesTheCityBeforeTheBomb) {
  FireLevel g("level-full-fire.json");
  play_to_the_water_gun(g);
  ASSERT_TRUE(g.run_until([&] { return g.on("/FireCanvas/Win"); }, 40.0)) << g.fires_left() << " fires still burn";

  EXPECT_EQ(g.fires_left(), 0u);
  EXPECT_FALSE(g.on("/FireCanvas/Countdown"));
  EXPECT_EQ(g.switched_on_at("/FireCity/Bomb/Fuse"), -1.0) << "won before the bomb was lit";
  EXPECT_DOUBLE_EQ(g.scene.time_scale(), 1.0);

  g.run(2.0);
  EXPECT_TRUE(g.on("/FireCity/Confetti"));
  const char* const joy[] = {"FireJoy1", "FireJoy2", "FireJoy3"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g.controller_of(kPeople[i]), joy[i]) << kPeople[i];
  // Water that missed vanished on the walls and the street.
  EXPECT_EQ(g.roots_named("FireDroplet").size(), 0u);
  EXPECT_FALSE(g.on("/FireCanvas/Fail"));
  EXPECT_EQ(g.fault_logs(), std::vector<std::string>{});
}

TEST(FireScenario, FiresLeftBurningLetTheBombGoOffWhichFailsTheScenario) {
  FireLevel g("level-full-fire-lose.json");
  play_to_the_water_gun(g);
  ASSERT_TRUE(g.run_until([&] { return g.on("/FireCanvas/Fail"); }, 40.0)) << "the scenario did not fail";

  // The bomb is lit with 6 s left and goes off 3 s later, before the time is out.
  const double lit = g.switched_on_at("/FireCity/Bomb/Fuse");
  ASSERT_GT(lit, 0.0);
  EXPECT_NEAR(g.switched_on_at("/FireCanvas/Fail") - lit, 3.0, 2 * LevelRun::kFrameSeconds);
  EXPECT_NEAR(g.countdown_seconds_left(), 3.0f, 0.1f);
  for (const char* person : kPeople) EXPECT_EQ(g.controller_of(person), "FirePanic") << person;
  EXPECT_EQ(g.fires_left(), 5u);
  EXPECT_FALSE(g.on("/FireCanvas/Countdown"));
  EXPECT_FALSE(g.on("/FireCanvas/Win"));
  EXPECT_DOUBLE_EQ(g.scene.time_scale(), 0.0);
  // The mix itself was right: the stored progress stays advanced.
  EXPECT_EQ(g.scene.settings().get_int("currentlevel", -1), 1);
  EXPECT_EQ(g.fault_logs(), std::vector<std::string>{});
}

}  // namespace
}  // namespace mb::test
