// The second recipe played to its end in the level scene (scenes/level.json
// with its part level/freeze.json): the scripted taps and holds mix Gun3,
// Orange2 and Tnt2, the verdict raises the snow gun on display, a tap on its
// test button glides gun and camera into the city, and the freeze scenario is
// then won by holding the pointer until the city freezes, or lost by letting
// the countdown run out.

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "game/flow/countdown_timer.h"
#include "game/scenarios/frost_effect.h"
#include "platform/anim/animator.h"
#include "platform/render/light.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

constexpr const char* kSnowGun = "/FreezeStage/SnowGun";
constexpr const char* kPeople = "/FreezeCity/People/Person";
// The frost overlay's diagnostic line, written after every rendered frame, is no fault.
constexpr const char* kFrostLine = "_Distortion: ";

struct FreezeLevel : LevelRun {
  explicit FreezeLevel(const std::string& scriptName) : LevelRun(-1, scriptName) { load(); }
  std::vector<std::string> controllers() {
    std::vector<std::string> names;
    for (int i = 1; i <= 6; ++i)
      names.push_back(object(kPeople + std::to_string(i)).get<Animator>()->runtime_controller().name);
    return names;
  }
  std::vector<std::string> fault_logs() const { return LevelRun::fault_logs({kFrostLine}); }
  size_t frost_lines() const {
    size_t n = 0;
    for (const auto& e : events_of("log")) n += e["text"].get<std::string>() == std::string(kFrostLine) + "0.3";
    return n;
  }
};

// The staging ends the same way in both plays: the staged gun gave way to the
// playable snow gun, the camera stands at its city view, the level's lights
// are off and the city is on.
void expect_snow_gun_staged(FreezeLevel& g) {
  EXPECT_TRUE(g.on(kSnowGun));
  EXPECT_FALSE(g.on("/FreezeStage/ShowGun/Model"));
  EXPECT_FALSE(g.on("/FreezeCanvas/TestButton"));
  EXPECT_FALSE(g.on("/Lights"));
  EXPECT_TRUE(g.on("/FreezeCity"));
  EXPECT_LT(glm::distance(g.object("/Main Camera").position(), g.object("/FreezeMarkers/CamCity").position()), 1e-3f);
  // The verdict completed the level before the scenario began; its banner
  // came up and stays, under the scenario's own panels.
  EXPECT_EQ(g.scene.settings().get_int("currentlevel", -1), 1);
  EXPECT_EQ(g.active_events("/Canvas/LevelComplete", true).size(), 1u);
  EXPECT_TRUE(g.on("/Canvas/LevelComplete"));
}

struct Play {
  const char* script;
  double untilSeconds;
  bool won;
  std::array<const char*, 6> controllers;
};
const Play kPlays[] = {
    // Holding 5.6 s dims the light below 0.9; the win panel follows 4 s later.
    {"level-full-freeze.json", 50.0, true,
     {"FreezeJump", "FreezeSpin", "FreezeWave", "FreezeJump", "FreezeSpin", "FreezeWave"}},
    // A 2 s hold is not enough; the 20 s countdown runs out.
    {"level-full-freeze-lose.json", 62.0, false,
     {"FreezeFaint", "FreezeMelt", "FreezeFaint", "FreezeMelt", "FreezeFaint", "FreezeMelt"}},
};

TEST(FreezeLevelScene, TheSnowGunIsStagedAndTheFreezeIsWonByHoldingOrLostToTheClock) {
  for (const Play& play : kPlays) {
    SCOPED_TRACE(play.script);
    FreezeLevel g(play.script);
    g.run_to_game_time(play.untilSeconds);

    expect_snow_gun_staged(g);
    EXPECT_TRUE(g.on("/FreezeCity/SnowFall"));  // it snowed from the first hold on
    EXPECT_EQ(g.on("/FreezeCanvas/WinPanel"), play.won);
    EXPECT_EQ(g.on("/FreezeCanvas/FailPanel"), !play.won);
    EXPECT_EQ(g.on("/FreezeCanvas/Timer"), !play.won);  // a win stops the countdown
    std::vector<std::string> expected(play.controllers.begin(), play.controllers.end());
    EXPECT_EQ(g.controllers(), expected);

    const float light = g.object("/FreezeCity/Sunlight").get<Light>()->intensity;
    auto* frost = g.scene.find_component<FrostEffect>();
    ASSERT_NE(frost, nullptr);
    if (play.won) {
      EXPECT_LE(light, 0.9f);
      EXPECT_TRUE(frost->enabled());
      EXPECT_FLOAT_EQ(frost->FrostAmount, frost->TargetFrost);
      EXPECT_GT(g.frost_lines(), 0u);
      EXPECT_FALSE(CountdownTimer::velmora(g.scene)->fail);
    } else {
      EXPECT_GT(light, 0.9f);
      EXPECT_FALSE(frost->enabled());
      EXPECT_TRUE(CountdownTimer::velmora(g.scene)->fail);
      EXPECT_EQ(g.object(kSnowGun).get_by_class("snow"), nullptr);  // removed itself 2 s after the fail
    }
    EXPECT_EQ(g.fault_logs(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace mb::test
