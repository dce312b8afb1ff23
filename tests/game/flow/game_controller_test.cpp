// Level progress: the stored index picks the level's flag and props, the
// first outcome stores progress and shows its panel, the reload buttons
// replay from the stored index.

#include <optional>

#include <gtest/gtest.h>

#include "game/flow/game_controller.h"
#include "platform/storage/settings.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// Tests seed this settings key before the scene loads and read it back after an outcome. A change
// of the name in the controller has to be matched here.
constexpr std::string_view kKey = "currentlevel";

// With stored empty the key is not written at all, which must play like index 0. Indices outside 0
// to 3, here 7 and -1, expect playedIndex -1.
struct StartCase {
  std::optional<int> stored;
  int playedIndex;  // -1: no level
};

void PrintTo(const StartCase& c, std::ostream* os) {
  *os << "stored " << (c.stored ? std::to_string(*c.stored) : "none");
}

class GameControllerStart : public ::testing::TestWithParam<StartCase> {};

// Builds the four-entry flag array with one entry set, so index 2 gives false, false, true, false
// and -1 gives all false. Comparing whole vectors also checks that the controller keeps exactly
// four flags. An index above 3 would write past the end, so callers pass only -1 to 3.
std::vector<bool> expected_flags(int index) {
  std::vector<bool> flags(4, false);
  if (index >= 0) flags[static_cast<size_t>(index)] = true;
  return flags;
}

// Checks two moments of one start: the flag after a single frame, then the props and the animator
// object after the one-second wait.
TEST_P(GameControllerStart, SetsTheFlagAtOnceAndSwitchesThePropsOnOneSecondLater) {
  const StartCase c = GetParam();
  SceneFixture g;
  // The index has to be in the settings before the scene loads, because the controller picks its
  // level on the first frame.
  if (c.stored) g.scene.settings().set_int(kKey, *c.stored);
  g.load_scene("level_flow.json");
  g.run_frames(1);
  auto& controller = g.component<Game_Controller>("/Controller");
  EXPECT_EQ(controller.level, expected_flags(c.playedIndex));

  g.run_seconds(2.0);
  const char* props[] = {"/Props1/A", "/Props2/A", "/Props3/A", "/Props4/A"};
  // Every first prop is checked, not only the expected one, so a second level switched on by
  // mistake fails too. With playedIndex -1 all four must be off.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g.object(props[i]).active_self(), i == c.playedIndex) << props[i];
  EXPECT_EQ(g.object("/Props1/B").active_self(), c.playedIndex == 0);
  EXPECT_EQ(g.object("/Animator").active_self(), c.playedIndex >= 0);
  // An index without a level has no gameplay operation to look for, and props[-1] further down
  // would be out of range.
  if (c.playedIndex < 0) return;

  // Operation names count levels from 1 while the index counts from 0, so index 2 looks for
  // "level3_gameplay_on".
  const std::string operation = "level" + std::to_string(c.playedIndex + 1) + "_gameplay_on";
  auto calls = g.call_events(operation);
  ASSERT_EQ(calls.size(), 1u);
  // The second is counted from the first frame's time, not from zero.
  EXPECT_NEAR(calls[0]["time"].get<double>() - g.firstFrameTime, 1.0, 1e-6);
  // The animator object comes on first, then the props in array order.
  auto animatorOn = g.active_events("/Animator", true);
  auto propOn = g.active_events(props[c.playedIndex], true);
  ASSERT_EQ(animatorOn.size(), 1u);
  ASSERT_EQ(propOn.size(), 1u);
  // Equal times show that one step switches both objects on, with no frame between them.
  EXPECT_EQ(animatorOn[0]["time"], propOn[0]["time"]);
}

INSTANTIATE_TEST_SUITE_P(StoredIndex, GameControllerStart,
                         ::testing::Values(StartCase{std::nullopt, 0}, StartCase{0, 0}, StartCase{1, 1},
                                           StartCase{2, 2}, StartCase{3, 3}, StartCase{7, -1},
                                           StartCase{-1, -1}),
                         [](const auto& info) {
                           const auto& s = info.param.stored;
                           if (!s) return std::string("NoKey");
                           // Test names may hold only letters, digits and underscores, so the
                           // minus sign is spelled out: -1 becomes "StoredMinus1".
                           return *s < 0 ? "StoredMinus" + std::to_string(-*s) : "Stored" + std::to_string(*s);
                         });

std::vector<nlohmann::json> setting_writes(const SceneFixture& g) { return g.events_of("setting"); }

// The next index is the stored one plus 1, with 3 wrapping to 0. A missing key counts as 0 and
// gives 1, while 7 and -5 both lead back to 0.
struct CompleteCase {
  std::optional<int> stored;
  int next;
};

void PrintTo(const CompleteCase& c, std::ostream* os) {
  *os << "stored " << (c.stored ? std::to_string(*c.stored) : "none");
}

class GameControllerCompleteWrite : public ::testing::TestWithParam<CompleteCase> {};

TEST_P(GameControllerCompleteWrite, StoresTheWrappedNextIndexInOneWrite) {
  const CompleteCase c = GetParam();
  SceneFixture g;
  if (c.stored) g.scene.settings().set_int(kKey, *c.stored);
  // Drops whatever the seeding recorded, so the count of writes below covers only the controller's
  // own.
  g.events.clear();
  g.load_scene("level_flow.json");
  // Half a second is before the props come on, so the outcome is stored without waiting for them.
  g.run_seconds(0.5);
  g.call("/Controller", "Game_Controller", "LevelComplete");
  // The level is already decided, so this second call must neither write nor advance the index
  // again.
  g.call("/Controller", "Game_Controller", "LevelComplete");
  auto writes = setting_writes(g);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0]["key"], kKey);
  EXPECT_EQ(writes[0]["value"], c.next);
  // The fallback -100 equals none of the expected values, so a missing key cannot pass as a stored
  // one.
  EXPECT_EQ(g.scene.settings().get_int(kKey, -100), c.next);
}

INSTANTIATE_TEST_SUITE_P(StoredIndex, GameControllerCompleteWrite,
                         ::testing::Values(CompleteCase{std::nullopt, 1}, CompleteCase{0, 1}, CompleteCase{2, 3},
                                           CompleteCase{3, 0}, CompleteCase{7, 0},
                                           CompleteCase{-5, 0}),
                         [](const auto& info) {
                           const auto& s = info.param.stored;
                           if (!s) return std::string("NoKey");
                           return *s < 0 ? "StoredMinus" + std::to_string(-*s) : "Stored" + std::to_string(*s);
                         });

// Starts at index 1, so completing stores 2, and the later fail must change neither the index nor
// the panel shown.
TEST(GameControllerOutcome, CompleteThenFailShowsOnlyTheCompletePanelFiveSecondsLater) {
  SceneFixture g;
  g.scene.settings().set_int(kKey, 1);
  g.load_scene("level_flow.json");
  g.run_seconds(2.0);
  const double completedAt = g.scene.time();
  g.call("/Controller", "Game_Controller", "LevelComplete");
  g.call("/Controller", "Game_Controller", "LevelFail");
  // Stops just short of the five-second mark; the 0.2 s that follow carry the time to 5.1 s, past
  // it.
  g.run_seconds(4.9);
  EXPECT_FALSE(g.object("/Canvas/LevelComplete").active_self());
  g.run_seconds(0.2);
  auto shown = g.active_events("/Canvas/LevelComplete", true);
  ASSERT_EQ(shown.size(), 1u);
  // The tolerance is a little over one 0.02 s frame, since the panel can come on only at a frame.
  EXPECT_NEAR(shown[0]["time"].get<double>() - completedAt, 5.0, 0.021);
  // Leaves time for a late fail panel, or a second showing of the complete panel, to turn up.
  g.run_seconds(6.0);
  EXPECT_EQ(g.active_events("/Canvas/LevelComplete", true).size(), 1u);
  EXPECT_FALSE(g.object("/Canvas/LevelFail").active_self());
  EXPECT_EQ(g.scene.settings().get_int(kKey, -1), 2);

  // The next run plays the stored next level.
  g.call("/Controller", "LevelManager", "LoadNextLevel");
  // Gives the reload and the new controller's first frame time to happen before the flags are
  // read.
  g.run_frames(2);
  EXPECT_EQ(g.component<Game_Controller>("/Controller").level, expected_flags(2));
}

TEST(GameControllerOutcome, FailThenCompleteKeepsTheIndexAndShowsOnlyTheFailPanel) {
  SceneFixture g;
  g.scene.settings().set_int(kKey, 2);
  g.events.clear();
  g.load_scene("level_flow.json");
  g.run_seconds(2.0);
  const double failedAt = g.scene.time();
  g.call("/Controller", "Game_Controller", "LevelFail");
  // No frame has run since the call, so the fail panel must come on inside LevelFail itself,
  // without the five-second wait that completion has.
  auto shown = g.active_events("/Canvas/LevelFail", true);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_DOUBLE_EQ(shown[0]["time"].get<double>(), failedAt);
  g.call("/Controller", "Game_Controller", "LevelComplete");
  g.run_seconds(7.0);
  EXPECT_FALSE(g.object("/Canvas/LevelComplete").active_self());
  // A failed level writes nothing, and the completion that comes after it must not write either,
  // so the same level is played again.
  EXPECT_TRUE(setting_writes(g).empty());
  EXPECT_EQ(g.scene.settings().get_int(kKey, -1), 2);

  g.call("/Controller", "LevelManager", "load_current_level");
  g.run_frames(2);
  EXPECT_EQ(g.component<Game_Controller>("/Controller").level, expected_flags(2));
  EXPECT_FALSE(g.object("/Canvas/LevelFail").active_self());  // a fresh run: the panel is off again
}

// Storing the index happens inside the call, but the wait for the panel counts game time, which
// stands still at time scale 0.
TEST(GameControllerOutcome, CompletionPanelWaitsForGameTime) {
  SceneFixture g;
  g.load_scene("level_flow.json");
  g.run_seconds(1.5);
  g.scene.set_time_scale(0.0);
  g.run_frames(1);
  g.call("/Controller", "Game_Controller", "LevelComplete");
  EXPECT_EQ(g.scene.settings().get_int(kKey, -1), 1);  // stored at once
  // Ten seconds of frames at scale 0 add no game time, so the whole five-second wait is still
  // ahead once the scale returns to 1.
  g.run_seconds(10.0);
  EXPECT_FALSE(g.object("/Canvas/LevelComplete").active_self());
  g.scene.set_time_scale(1.0);
  g.run_seconds(4.9);
  EXPECT_FALSE(g.object("/Canvas/LevelComplete").active_self());
  g.run_seconds(0.2);
  EXPECT_TRUE(g.object("/Canvas/LevelComplete").active_self());
}

// The level fails after one frame, well before the props are due at one second. The outcome must
// not cancel the pending switch-on.
TEST(GameControllerOutcome, AnOutcomeBeforeThePropsAreOnStillCounts) {
  SceneFixture g;
  g.load_scene("level_flow.json");
  g.run_frames(1);
  g.call("/Controller", "Game_Controller", "LevelFail");
  EXPECT_TRUE(g.object("/Canvas/LevelFail").active_self());
  g.run_seconds(1.5);
  EXPECT_TRUE(g.object("/Props1/A").active_self());  // the props still follow
}

// Index 3 is a valid level, but the scene gives only two flags, so there is no entry to set.
TEST(GameControllerFaults, AShortFlagArrayIsReportedNotACrash) {
  SceneFixture g;
  g.scene.settings().set_int(kKey, 3);
  auto doc = nlohmann::json::parse(R"({"objects": [{"name": "Controller", "components": [
      {"type": "Game_Controller", "level": [false, false]}]}]})");
  g.scene.load_json(doc, "short.json");
  // Runs past the one-second mark, so the delayed switch-on is also exercised with no props or
  // animator in the scene.
  g.run_seconds(1.5);
  EXPECT_TRUE(g.logged("short.json: /Controller: Game_Controller.level: has 2 entries"));
  // The array must be neither grown nor partly written.
  EXPECT_EQ(g.component<Game_Controller>("/Controller").level, std::vector<bool>(2, false));
}

}  // namespace
}  // namespace mb::test
