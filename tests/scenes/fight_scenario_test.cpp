// The first recipe's fight, played in the level scene (scenes/level.json)
// with the scripts of scenes/scripts through the real pointer: the raised
// gun's test panel comes in only once the weapon test begins after the
// verdict; its button starts fight mode and brings the fighting gun and the
// camera into place under the fog; holding and dragging the pointer aims and
// shoots. Shooting every robot wins the fight; shooting only the drones
// above the arena (each drops onto its pad) lets the robots walk through
// their TNT barrels, which go off, and into the defence line, which loses the
// fight with game time stopped.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/flow/countdown_timer.h"
#include "platform/render/render_system.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

constexpr const char* kDroneHit = "blast ";  // a drone hit by a bullet, no fault
const char* const kDrones[] = {"/Fight/Drones/D1", "/Fight/Drones/D2", "/Fight/Drones/D3"};

struct FightRun : LevelRun {
  bool panelShownBeforeVerdict = false;
  bool panelShownAfterVerdict = false;

  explicit FightRun(const std::string& scriptName) : LevelRun(-1, scriptName) { load(); }

  bool stands_at(const std::string& what, const std::string& where) {
    return glm::distance(object(what).position(), object(where).position()) < 1e-3f;
  }
  // A complete recipe stores the next level at the moment of the verdict.
  bool judged() { return scene.settings().has_key("currentlevel"); }

  // Steps until one of the fight's own panels is up (the mixing show waits
  // on the script's holds in unscaled time; a fight ends well within this).
  void play() {
    run_until([&] {
      if (on("/FightTest")) (judged() ? panelShownAfterVerdict : panelShownBeforeVerdict) = true;
      return on("/FightCanvas/WinPanel") || on("/FightCanvas/FailPanel");
    }, 150.0);
  }
  std::vector<std::string> fault_logs() const {
    std::vector<std::string> out = LevelRun::fault_logs();
    std::erase(out, std::string(kDroneHit));
    return out;
  }
  size_t drone_hits() const {
    size_t hits = 0;
    for (const auto& e : events_of("log")) hits += e["text"] == kDroneHit;
    return hits;
  }
  // A shot drone falls straight down onto its pad, well below its hover height.
  bool landed_on_pad(const std::string& drone) {
    const GameObject& pad = object("/Fight/DronePads/Pad" + drone.substr(drone.size() - 1));
    return object(drone).position().y < pad.position().y + 0.5f;
  }
  size_t robots_left() { return object("/Fight/robot").children().size() - 1; }  // the gate stays
};

struct Outcome {
  const char* script;
  bool wins;
};
const Outcome kOutcomes[] = {
    {"level-full-fight.json", true},
    {"level-full-fight-lose.json", false},
};

TEST(FightScenario, TheTestButtonStartsTheFightWhichEndsInItsOwnPanel) {
  for (const Outcome& run : kOutcomes) {
    SCOPED_TRACE(run.script);
    FightRun g(run.script);
    g.play();

    // The weapon test: shown only for the raised gun, hidden by its own button.
    EXPECT_FALSE(g.panelShownBeforeVerdict);
    EXPECT_TRUE(g.panelShownAfterVerdict);
    EXPECT_FALSE(g.on("/FightTest"));
    EXPECT_FALSE(g.on("/Mixing/MixedGun"));
    // Fight mode with the gun and the camera in their fighting places, fogged.
    EXPECT_TRUE(g.on("/Fight"));
    EXPECT_TRUE(g.stands_at("/FightGun", "/FightMarkers/GunFight"));
    EXPECT_TRUE(g.stands_at("/Main Camera", "/FightMarkers/CamFight"));
    const RenderSettings& look = g.scene.system<RenderSystem>().settings();
    EXPECT_TRUE(look.fog);
    EXPECT_FLOAT_EQ(look.fogDensity, 0.025f);

    EXPECT_EQ(g.on("/FightCanvas/WinPanel"), run.wins);
    EXPECT_EQ(g.on("/FightCanvas/FailPanel"), !run.wins);
    EXPECT_FALSE(g.on("/FightCanvas/Countdown")) << "the watcher stops the clock";
    EXPECT_DOUBLE_EQ(g.scene.time_scale(), run.wins ? 1.0 : 0.0);
    // Falling drones land on their pads, never on the ground that stops bullets.
    EXPECT_TRUE(g.on("/Fight/Ground"));
    if (run.wins) {
      EXPECT_EQ(g.robots_left(), 0u);
    } else {
      EXPECT_GT(g.robots_left(), 0u);
      EXPECT_GE(g.drone_hits(), std::size(kDrones));
      for (const char* drone : kDrones) EXPECT_TRUE(g.landed_on_pad(drone)) << drone;
      EXPECT_TRUE(g.object("/Fight/Barrels").children().empty()) << "every barrel was walked into and went off";
      EXPECT_GT(g.object("/FightCanvas/Countdown/Digits").get<CountdownTimer>()->currentTime, 0.0f)
          << "lost to the robots, not to the clock";
      EXPECT_FALSE(g.on("/FightCanvas/FailPanel/TimeUp"));
    }
    EXPECT_EQ(g.scene.settings().get_int("currentlevel", -1), 1) << "the verdict already stored the next level";
    EXPECT_EQ(g.fault_logs(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace mb::test
