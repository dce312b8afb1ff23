// Every scenario's countdown counts from its first frame, on the full-level
// road: the frame its object comes on already takes that frame's time off
// (90 s reads 01:29), and a second of play takes a second off. The scenes
// switch each clock on when the scenario's targets are in view of the camera
// drawn last.

#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "game/flow/countdown_timer.h"
#include "platform/render/camera.h"
#include "platform/runtime/scene.h"
#include "platform/ui/text.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

struct ClockCase {
  const char* script;
  const char* timer;    // the object switched on with the scenario's countdown
  const char* digits;   // the countdown's text
  const char* targets;  // the group whose children the scenario is played against
  size_t inViewAtLeast;  // of those, in view from the clock's first frame
  float startingTime;
  const char* firstText;
};

// The fight's robots walk from the moment the fight comes on, when its clock
// starts (nothing in the fight's staging comes on later); the camera then
// still glides in behind the gun, with the nearest robots in view.
const ClockCase kClocks[] = {
    {"level-full-fight.json", "/FightCanvas/Countdown", "/FightCanvas/Countdown/Digits", "/Fight/robot", 2, 90.0f, "01:29"},
    {"level-full-freeze.json", "/FreezeCanvas/Timer", "/FreezeCanvas/Timer/Digits", "/FreezeCity/People", 6, 20.0f, "00:19"},
    {"level-full-fire.json", "/FireCanvas/Countdown", "/FireCanvas/Countdown/Time", "/FireCity/Fires", 5, 30.0f, "00:29"},
    {"level-full-monkeys.json", "/MonkeysCanvas/Timer", "/MonkeysCanvas/Timer/Time", "/Monkeys/Arena/monkey", 5, 30.0f,
     "00:29"},
};

size_t in_view(const Camera& camera, const GameObject& group) {
  size_t seen = 0;
  const glm::vec2 screen = camera.screen_size();
  for (const GameObject* target : group.children()) {
    if (target->name() == "Gate") continue;  // the robots' group also holds their gate
    const glm::vec3 p = camera.world_to_screen(target->position());
    seen += p.z > 0.0f && p.x > 0.0f && p.x < screen.x && p.y > 0.0f && p.y < screen.y;
  }
  return seen;
}

TEST(ScenarioClock, CountsFromItsFirstFrameWithItsTargetsInView) {
  for (const ClockCase& c : kClocks) {
    SCOPED_TRACE(c.script);
    LevelRun g(-1, c.script);
    g.load();
    ASSERT_TRUE(g.run_until([&] { return g.on(c.timer); }));
    const CountdownTimer* clock = CountdownTimer::velmora(g.scene);
    ASSERT_NE(clock, nullptr);
    EXPECT_NEAR(clock->currentTime, c.startingTime - LevelRun::kFrameSeconds, 1e-4f);
    EXPECT_EQ(g.object(c.digits).get<Text>()->text(), c.firstText);
    const Camera* camera = drawn_camera(g.scene);
    ASSERT_NE(camera, nullptr);
    EXPECT_GE(in_view(*camera, g.object(c.targets)), c.inViewAtLeast) << camera->object().path();

    const double runningFrom = g.scene.time();
    g.run_to_game_time(runningFrom + 1.0);
    ASSERT_TRUE(g.on(c.timer));
    EXPECT_NEAR(clock->currentTime, c.startingTime - LevelRun::kFrameSeconds - 1.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace mb::test
