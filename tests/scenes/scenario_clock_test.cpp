// Every scenario's countdown starts only once its targets are in view: while
// the staging's camera still glides into place the clock shows its full
// time, and from the camera's arrival on it runs. The fight's and the
// monkeys' clocks are switched on before their camera glides, and wait for
// the staging's last camera step; the freeze's and the fire's are switched on
// after it.

#include <algorithm>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "game/flow/countdown_timer.h"
#include "platform/runtime/scene.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

struct ClockCase {
  const char* script;
  const char* timer;        // the object switched on with the scenario's countdown
  const char* camera;       // the camera the staging glides last
  const char* cameraMark;   // where that glide ends
  float startingTime;
};

const ClockCase kClocks[] = {
    {"level-full-fight.json", "/FightCanvas/Countdown", "/Main Camera", "/FightMarkers/CamFight", 90.0f},
    {"level-full-freeze.json", "/FreezeCanvas/Timer", "/Main Camera", "/FreezeMarkers/CamCity", 20.0f},
    {"level-full-fire.json", "/FireCanvas/Countdown", "/Main Camera", "/FireMarkers/CamAim", 30.0f},
    {"level-full-monkeys.json", "/MonkeysCanvas/Timer", "/Monkeys/MonkeyCam", "/Monkeys/Marks/CamArena", 30.0f},
};

TEST(ScenarioClock, HoldsItsFullTimeUntilTheCameraHasArrivedThenRuns) {
  for (const ClockCase& c : kClocks) {
    SCOPED_TRACE(c.script);
    LevelRun g(-1, c.script);
    g.load();
    auto clock = [&]() -> const CountdownTimer* {
      const CountdownTimer* timer = CountdownTimer::velmora(g.scene);
      const bool ours = timer && timer->object().path().rfind(c.timer, 0) == 0;  // on the object or below it
      return ours && timer->object().active_in_hierarchy() ? timer : nullptr;
    };
    // Each of these glides moves and turns over one duration.
    auto arrived = [&] {
      return glm::distance(g.object(c.camera).position(), g.object(c.cameraMark).position()) < 1e-3f;
    };
    float lowestBeforeArrival = c.startingTime;
    ASSERT_TRUE(g.run_until([&] {
      if (const CountdownTimer* timer = clock()) lowestBeforeArrival = std::min(lowestBeforeArrival, timer->currentTime);
      return arrived();
    }));
    EXPECT_EQ(lowestBeforeArrival, c.startingTime);

    // From the arrival (or, for a clock switched on later, from its
    // switch-on) a second of play takes a second off the clock.
    ASSERT_TRUE(g.run_until([&] { return clock() != nullptr; }));
    const double runningFrom = g.scene.time();
    g.run_to_game_time(runningFrom + 1.0);
    ASSERT_NE(clock(), nullptr);
    EXPECT_NEAR(clock()->currentTime, c.startingTime - 1.0f, 0.05f);
  }
}

}  // namespace
}  // namespace mb::test
