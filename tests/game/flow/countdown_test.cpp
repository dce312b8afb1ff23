// The scenario countdown and the level watchers: display, running out, the
// fail flag, win conditions, the level-3 bomb and faulty scene data.

#include <string>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "game/flow/countdown_timer.h"
#include "platform/anim/animator.h"
#include "platform/ui/text.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// A watcher of `type` above its countdown (so it sees a fail raised by a
// delayed call before the countdown's next frame clears it), the countdown's
// object off until the watcher starts, the watcher's panels, and `Counted`
// with `children` children for the win condition. `fields` adds the
// watcher's own fields.
std::string watcher_scene(const std::string& type, const std::string& fields, int children) {
  std::string kids;
  for (int i = 0; i < children; ++i) kids += fmt::format(R"({}{{"name": "C{}"}})", i ? "," : "", i);
  return fmt::format(R"({{
    "assets": {{"animations": {{
      "clips": {{"Run": {{"loop": true, "length": 1.0, "tracks": []}}}},
      "controllers": {{"Panic": {{"clips": ["Run"]}}}}}}}},
    "objects": [
      {{"name": "Watcher", "components": [{{"type": "{}", "timer": "/Timer",
        "fail_penal": "/FailPanel", "win_penal": "/WinPanel"{}}}]}},
      {{"name": "Timer", "active": false, "components": [{{"type": "Text"}},
        {{"type": "CountdownTimer", "timerText": "/Timer#Text", "fail_penal": "/TimerFail"}}]}},
      {{"name": "Counted", "children": [{}]}},
      {{"name": "FailPanel", "active": false}}, {{"name": "WinPanel", "active": false}},
      {{"name": "TimerFail", "active": false}}, {{"name": "Blast", "active": false}},
      {{"name": "Person", "components": [{{"type": "Animator"}}]}}]}})",
                     type, fields, kids);
}

std::string level1(int robotChildren) { return watcher_scene("level1_timer", R"(, "robot": "/Counted")", robotChildren); }
std::string level3(int fires) {
  return watcher_scene("level3_timer",
                       R"(, "fire_prt": "/Counted", "blast": "/Blast", "people": ["/Person"], "newController": ["Panic"])",
                       fires);
}
std::string level4(int monkeys) { return watcher_scene("level4_win_lose", R"(, "monkey": "/Counted")", monkeys); }

struct Watched : SceneFixture {
  explicit Watched(const std::string& json, bool lenient = false) : SceneFixture(json, lenient) {}
  CountdownTimer& countdown() { return component<CountdownTimer>("/Timer"); }
  std::string shown() { return component<Text>("/Timer").text(); }
  bool on(const char* path) { return object(path).active_self(); }
  void remove_children(int n) {
    for (int i = 0; i < n; ++i) scene.destroy(*object("/Counted").children().at(static_cast<size_t>(i)));
  }
};

TEST(CountdownTimer, ShowsMinutesAndSecondsWithLeadingZeros) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{90.0f, "01:30"}, {59.9f, "00:59"}, {0.0f, "00:00"}, {600.0f, "10:00"}, {6000.5f, "100:00"}};
  for (const auto& c : cases) EXPECT_EQ(CountdownTimer::format_time(c.seconds), c.text) << c.seconds;
}

TEST(CountdownTimer, WatcherStartsItAtItsOwnTimeAndTheFirstFrameAlreadyCounts) {
  const struct {
    std::string json;
    float startSeconds;
    const char* firstText;
  } cases[] = {{level1(2), 90.0f, "01:29"}, {level3(1), 30.0f, "00:29"}, {level4(1), 30.0f, "00:29"}};
  for (const auto& c : cases) {
    Watched f(c.json);
    f.run_frames(1);
    ASSERT_TRUE(f.on("/Timer"));
    EXPECT_NEAR(f.countdown().currentTime, c.startSeconds - 0.02f, 1e-4f);
    EXPECT_EQ(f.shown(), c.firstText);
    EXPECT_FALSE(f.countdown().fail);
  }
}

TEST(CountdownTimer, TimeOutLandsOnZeroAndFailsFromTheNextFrame) {
  Watched f(level1(2));
  f.run_frames(1);
  f.countdown().currentTime = 0.01f;
  f.run_frames(1);
  EXPECT_EQ(f.countdown().currentTime, 0.0f);
  EXPECT_EQ(f.shown(), "00:00");
  EXPECT_FALSE(f.countdown().fail);
  EXPECT_FALSE(f.on("/TimerFail"));
  f.run_frames(1);
  EXPECT_TRUE(f.countdown().fail);
  EXPECT_TRUE(f.on("/TimerFail"));
}

TEST(CountdownTimer, ClearsAFailRaisedByOthersWhileTimeRemains) {
  // The watcher sits below the countdown here, so it never sees the flag.
  Watched f(R"({"objects": [
    {"name": "Timer", "components": [{"type": "CountdownTimer", "startingTime": 10}]}]})");
  f.run_frames(1);
  f.countdown().fail = true;
  f.run_frames(1);
  EXPECT_FALSE(f.countdown().fail);
}

TEST(LevelWatchers, WinOnceTheCountedObjectsAreGone) {
  const struct {
    std::string json;
    int removedShort, removedWin;  // removals that do not yet win, then the ones that do
  } cases[] = {{level1(3), 1, 1}, {level3(2), 1, 1}, {level4(2), 1, 1}, {level1(1), 0, 0}};
  for (const auto& c : cases) {
    Watched f(c.json);
    f.run_frames(2);
    f.remove_children(c.removedShort);
    f.run_frames(2);
    if (c.removedWin > 0) {
      EXPECT_FALSE(f.on("/WinPanel"));
      EXPECT_TRUE(f.on("/Timer"));
      f.scene.set_time_scale(0.5);
      f.remove_children(c.removedWin);
      f.run_frames(1);
    }
    EXPECT_TRUE(f.on("/WinPanel"));
    EXPECT_FALSE(f.on("/Timer"));
    EXPECT_EQ(f.scene.time_scale(), 1.0);
    EXPECT_FALSE(f.on("/FailPanel"));
  }
}

TEST(LevelWatchers, TimeOutFailsTheLevelAndKeepsFailingWithTheCountdownOff) {
  Watched f(level4(2));
  f.run_seconds(30.1);
  EXPECT_TRUE(f.on("/TimerFail"));
  EXPECT_TRUE(f.on("/FailPanel"));
  EXPECT_FALSE(f.on("/Timer"));
  EXPECT_EQ(f.scene.time_scale(), 0.0);
  EXPECT_FALSE(f.on("/WinPanel"));

  // No latch: with the countdown off and its flag still up, every frame
  // shows the panel and freezes time again.
  f.object("/FailPanel").set_active(false);
  f.scene.set_time_scale(1.0);
  f.run_frames(1);
  EXPECT_TRUE(f.on("/FailPanel"));
  EXPECT_EQ(f.scene.time_scale(), 0.0);
}

TEST(LevelWatchers, BombArmsAtSixSecondsLeftAndFailsThreeSecondsLater) {
  Watched f(level3(1));
  f.run_frames(1);
  f.countdown().currentTime = 6.01f;
  f.run_frames(1);
  EXPECT_FALSE(f.on("/Blast"));
  EXPECT_EQ(f.component<Animator>("/Person").runtime_controller().name, "");

  f.countdown().currentTime = 6.0f;
  f.run_frames(1);
  EXPECT_TRUE(f.on("/Blast"));
  EXPECT_EQ(f.component<Animator>("/Person").runtime_controller().name, "Panic");

  f.run_seconds(2.9);
  EXPECT_FALSE(f.on("/FailPanel"));
  f.run_seconds(0.2);
  EXPECT_TRUE(f.on("/FailPanel"));
  EXPECT_FALSE(f.on("/Timer"));
  EXPECT_EQ(f.scene.time_scale(), 0.0);
  EXPECT_GT(f.countdown().currentTime, 2.5f);  // ended by the bomb, not by the clock
}

// The last fire going out with the bomb lit disarms it: the pending blasts
// are cancelled and the timer, off for good, never lets it arm again.
TEST(LevelWatchers, AWinDisarmsALitBomb) {
  Watched f(level3(1));
  f.run_frames(1);
  f.countdown().currentTime = 6.0f;
  f.run_frames(1);
  ASSERT_TRUE(f.on("/Blast"));
  f.run_seconds(1.0);
  f.remove_children(1);
  f.run_seconds(5.0);
  EXPECT_TRUE(f.on("/WinPanel"));
  EXPECT_FALSE(f.on("/FailPanel"));
  EXPECT_FALSE(f.countdown().fail);
  EXPECT_EQ(f.scene.time_scale(), 1.0);
  EXPECT_FALSE(f.component<Component>("/Watcher").is_invoking("bomb_blast"));
}

TEST(LevelWatchers, FrozenFramesDoNotPileUpBombCalls) {
  Watched f(level3(1));
  f.run_frames(1);
  f.countdown().currentTime = 5.0f;
  f.run_seconds(3.5);  // armed, blasted, failed: time scale 0 from here
  ASSERT_EQ(f.scene.time_scale(), 0.0);
  f.run_frames(2);
  const size_t pending = f.scene.pending_delayed_calls();
  f.run_frames(200);
  EXPECT_EQ(f.scene.pending_delayed_calls(), pending);
  EXPECT_TRUE(f.on("/FailPanel"));
}

TEST(LevelWatchers, MissingReferencesAreReportedOnceAndNothingCrashes) {
  // The countdown sits above the watcher here: it keeps its own 7 s, and
  // the watcher sees a fail only once the time is out.
  Watched f(R"({"objects": [
    {"name": "Timer", "components": [{"type": "CountdownTimer", "startingTime": 7}]},
    {"name": "Watcher", "components": [{"type": "level3_timer", "people": ["/Nobody"]}]},
    {"name": "Nobody"}]})");
  f.run_seconds(7.5);
  for (const char* field : {"timer", "blast", "newController", "fire_prt", "fail_penal"})
    EXPECT_EQ(f.log_count(fmt::format("/Watcher: level3_timer.{}:", field)), 1) << field;
  for (const char* field : {"timerText", "fail_penal"})
    EXPECT_EQ(f.log_count(fmt::format("/Timer: CountdownTimer.{}:", field)), 1) << field;
  EXPECT_EQ(f.log_count("test.json: "), 7);
  EXPECT_EQ(f.scene.time_scale(), 0.0);
}

TEST(CountdownTimer, AbsurdStartingTimeIsReportedAndCountsAsNoTime) {
  Watched f(R"({"objects": [{"name": "Timer", "components": [{"type": "CountdownTimer", "startingTime": -5}]}]})",
            true);
  f.run_frames(2);
  EXPECT_EQ(f.log_count("CountdownTimer.startingTime: -5"), 1);
  EXPECT_EQ(f.countdown().currentTime, 0.0f);
  EXPECT_TRUE(f.countdown().fail);
}

}  // namespace
}  // namespace mb::test
