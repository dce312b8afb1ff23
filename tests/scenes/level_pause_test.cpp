// The level scene sent to the background and brought back: the mixing bar
// keeps its fill and its stopped time, a hold that was down is not taken as
// still held, and a lost fight keeps its panel and its stopped time.

#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/scene.h"
#include "platform/ui/image.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

constexpr const char* kFill = "/Canvas/MixBar/Bg/Fill";
constexpr const char* kWobble = "/Mixing/Wobble";

// Backgrounded for a while, then back in front and a tap through the
// fixture's pointer, which drives the level from then on.
void pause_and_come_back(LevelRun& g) {
  g.scene.set_in_background(true);
  g.run_frames(50);
  g.scene.set_in_background(false);
  g.run_frames(10);
  EXPECT_TRUE(g.scene.paused()) << "PAUSED waits for a tap";
  g.scene.set_input_source(&g.pointer);
  g.pointer.tap_at({270, 900});
  g.run_pointer();
  ASSERT_FALSE(g.scene.paused());
}

TEST(LevelPause, TheMixingBarComesBackStoppedWithItsFillAndTheHoldLetGo) {
  LevelRun g(0, "level-full-fight.json");
  g.load();
  auto fill = [&] { return g.object(kFill).get<Image>()->fill_amount(); };
  ASSERT_TRUE(g.run_until([&] { return g.on("/Canvas/HoldToMix") && g.scene.input().pointer_held() && fill() > 0.2f; }));
  const float filled = fill();
  const double time = g.scene.time();
  ASSERT_TRUE(g.on(kWobble)) << "held: the body wobbles";
  const size_t timescalesBefore = g.events_of("timescale").size();

  pause_and_come_back(g);
  EXPECT_DOUBLE_EQ(g.scene.time(), time);
  g.run_frames(20);
  EXPECT_FALSE(g.scene.input().pointer_held());
  EXPECT_FALSE(g.on(kWobble)) << "let go: the wobble stops";
  EXPECT_FLOAT_EQ(fill(), filled);
  EXPECT_NEAR(g.scene.time(), time + 0.02, 1e-9) << "one frame at the old scale, then the bar stops time again";
  auto timescales = g.events_of("timescale");
  ASSERT_EQ(timescales.size(), timescalesBefore + 1) << "only the bar's own answer to the release";
  EXPECT_EQ(timescales.back()["value"], 0.0);

  g.pointer.press_at({270, 700});
  g.run_frames(30);
  EXPECT_GT(fill(), filled) << "holding again fills on from where it was";
  EXPECT_GT(g.scene.time(), time + 0.3);
}

TEST(LevelPause, ALostFightComesBackLostWithTimeStopped) {
  LevelRun g(0, "level-full-fight-lose.json");
  g.load();
  ASSERT_TRUE(g.run_until([&] { return g.on("/FightCanvas/FailPanel"); }, 150.0));
  g.run_frames(5);
  const double time = g.scene.time();
  ASSERT_DOUBLE_EQ(g.scene.time_scale(), 0.0);

  pause_and_come_back(g);
  g.run_frames(20);
  EXPECT_DOUBLE_EQ(g.scene.time_scale(), 0.0);
  EXPECT_DOUBLE_EQ(g.scene.time(), time);
  EXPECT_TRUE(g.on("/FightCanvas/FailPanel"));
}

}  // namespace
}  // namespace mb::test
