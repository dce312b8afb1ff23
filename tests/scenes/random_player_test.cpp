// The level never gets stuck, whatever the player does: odd taps (during a
// flight, again on the picked item, on an earlier shelf's item lying in the
// vessel, on two items in one frame) and a seeded random player (taps,
// holds and drags anywhere, and taps on every shelf's items; 300 seeds over
// every stored level and screen shape) all reach the verdict, and the road
// never stands still longer than the longest wait the level states while the
// input keeps coming. A stuck road prints the input script that reproduces it.

#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/common/recipes.h"
#include "game/flow/game_controller.h"
#include "platform/input/input_script.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"
#include "platform/ui/script_hooks.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

using nlohmann::json;

// The longest stated wait in which nothing of the road moves: the verdict
// comes 5 s of game time after the magic particles, the completion panel 5 s
// after the verdict; every other step follows its predecessor sooner. The
// random player offers every kind of input at least once per slot, so the
// road may also wait one slot for the input it needs.
constexpr double kLongestStatedWaitSeconds = 5.0;
constexpr double kSlotSeconds = 4.0;
constexpr double kStuckAfterSeconds = kLongestStatedWaitSeconds + kSlotSeconds;  // of game time
// Of run time: the picks take about 12 s; stirring takes 10 s of holding and
// mixing a few more, of which a slot holds at least 1.5 s.
constexpr double kRunLimitSeconds = 150.0;

// What moves the road on: a step of the show (tweens, calls, objects and
// components switched, removals, the time scale). Log lines, sounds and
// watches do not.
bool moves_the_road(const json& e) {
  const std::string kind = e.value("event", "");
  return kind == "tween" || kind == "call" || kind == "active" || kind == "enabled" || kind == "removed" ||
         kind == "timescale";
}

struct Road {
  bool judged = false;      // the verdict ran
  bool completed = false;   // ... and stored the next level
  bool failed = false;      // ... or showed the fail panel
  double stillFor = 0.0;    // the longest stretch of game time in which nothing moved
  double stillSince = 0.0;  // where that stretch began
};

// Plays the level with `steps` until the verdict's outcome shows.
Road play(int storedLevel, glm::vec2 screen, const json& steps) {
  LevelRun g(storedLevel);
  g.script = InputScript::from_json(steps, "random player");
  install_script_hooks(*g.script);
  g.scene.set_input_source(&*g.script);
  g.scene.input().set_screen_size(screen);
  g.load();
  Road road;
  size_t seen = 0;
  double lastMove = 0.0;
  while (g.scene.unscaled_time() < kRunLimitSeconds) {
    g.run_frames(1);
    for (; seen < g.events.size(); ++seen) {
      const json& e = g.events[seen];
      if (moves_the_road(e)) lastMove = g.scene.time();
      if (e.value("event", "") == "call" && e.value("operation", "") == "majic") road.judged = true;
    }
    if (g.scene.time() - lastMove > road.stillFor) {
      road.stillFor = g.scene.time() - lastMove;
      road.stillSince = lastMove;
    }
    if (road.stillFor > kStuckAfterSeconds) return road;
    const Game_Controller* controller = Game_Controller::velmora(g.scene);
    road.completed = road.judged && g.scene.settings().get_int("currentlevel", 0) != storedLevel;
    road.failed = road.judged && controller && controller->uiLF.valid() && controller->uiLF->active_in_hierarchy();
    if (road.completed || road.failed) return road;
  }
  return road;
}

::testing::AssertionResult never_stuck(const Road& road, const json& steps, int level, glm::vec2 screen) {
  if (road.judged && (road.completed || road.failed) && road.stillFor <= kStuckAfterSeconds)
    return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  if (road.stillFor > kStuckAfterSeconds)
    failure << fmt::format("nothing moved for {:.1f} s of game time from {:.2f} s", road.stillFor, road.stillSince);
  else
    failure << (road.judged ? "the verdict showed no outcome" : "no verdict within the run");
  return failure << fmt::format("; saved as FILE, `mixblast run --scene level.json --level {} --width {} --height {} "
                                 "--seconds {} --input FILE` plays it:\n",
                                 level, screen.x, screen.y, kRunLimitSeconds)
                 << steps.dump(1);
}

json tap(double at, const std::string& object) {
  return {{"unscaled", at}, {"pointer", "hold"}, {"object", object}, {"frames", 1}};
}
json tap_at(double at, glm::vec2 p, const char* action = "hold") {
  return {{"unscaled", at}, {"pointer", action}, {"at", {p.x, p.y}}};
}
json hold_at(double at, glm::vec2 p, double seconds) {
  return {{"unscaled", at}, {"pointer", "hold"}, {"at", {p.x, p.y}}, {"seconds", seconds}};
}

std::string shelf_item(int shelf, int item) {
  return fmt::format("/Selection/Shelf{}/{}", shelf + 1,
                     recipes::kShelfItems[static_cast<size_t>(shelf)][static_cast<size_t>(item)]);
}
std::string vessel_item(int shelf, int item) {
  return fmt::format("/Character/Hips/Contents/Box{}/{}", shelf + 1,
                     recipes::kShelfItems[static_cast<size_t>(shelf)][static_cast<size_t>(item)]);
}

// Holds long enough to stir and mix after the picks.
void stir_and_mix(json& steps, double from) {
  steps.push_back(hold_at(from, {270, 700}, 12.0));
  steps.push_back(hold_at(from + 13.0, {270, 700}, 6.0));
}

struct OddTaps {
  const char* name;
  std::vector<json> picks;  // steps up to the third pick
};

// The shelves take their first pick at about 4 s, 7 s and 10 s.
const OddTaps kOddTaps[] = {
    {"AgainDuringTheFlight",
     {tap(4.3, shelf_item(0, 0)), tap(4.4, vessel_item(0, 0)), tap(4.6, vessel_item(0, 0)),
      tap(7.2, shelf_item(1, 3)), tap(7.3, vessel_item(1, 3)), tap(10.0, shelf_item(2, 0)),
      tap(10.2, vessel_item(2, 0))}},
    {"OtherItemsDuringTheFlight",
     {tap(4.3, shelf_item(0, 2)), tap(4.35, shelf_item(0, 1)), tap(4.4, shelf_item(0, 3)),
      tap(7.2, shelf_item(1, 3)), tap(7.25, shelf_item(1, 0)), tap(10.0, shelf_item(2, 3)),
      tap(10.05, shelf_item(2, 2))}},
    {"AnEarlierShelfsItemInTheVessel",
     {tap(4.3, shelf_item(0, 0)), tap(6.5, vessel_item(0, 0)), tap(7.2, shelf_item(1, 3)),
      tap(9.5, vessel_item(0, 0)), tap(9.6, vessel_item(1, 3)), tap(10.0, shelf_item(2, 3)),
      tap(11.0, vessel_item(0, 0))}},
    {"TwoItemsInOneFrame",
     {tap(4.3, shelf_item(0, 2)), tap(4.3, shelf_item(0, 0)), tap(7.2, shelf_item(1, 3)),
      tap(7.2, shelf_item(1, 1)), tap(10.0, shelf_item(2, 0)), tap(10.0, shelf_item(2, 3))}},
};

void PrintTo(const OddTaps& c, std::ostream* os) { *os << c.name; }

class OddTapsRoad : public ::testing::TestWithParam<OddTaps> {};

TEST_P(OddTapsRoad, ReachesTheVerdict) {
  json steps = json::array();
  for (const json& s : GetParam().picks) steps.push_back(s);
  stir_and_mix(steps, 14.5);
  EXPECT_TRUE(never_stuck(play(0, {540, 960}, steps), steps, 0, {540, 960}));
}

INSTANTIATE_TEST_SUITE_P(Taps, OddTapsRoad, ::testing::ValuesIn(kOddTaps),
                         [](const auto& info) { return std::string(info.param.name); });

// One seed's input: slot after slot, in a random order, a tap on a random
// item of each shelf, a tap on a random item in the vessel, a tap and a hold
// anywhere, and now and then a drag.
json random_player(uint32_t seed, glm::vec2 screen) {
  std::mt19937 rng(seed);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto anywhere = [&] { return glm::vec2(uniform(0, screen.x), uniform(0, screen.y)); };
  json steps = json::array();
  // The first slot starts at a random moment, so the first taps find the
  // first shelf anywhere on its way in.
  for (double slot = uniform(0.5, 0.5 + kSlotSeconds); slot < kRunLimitSeconds; slot += kSlotSeconds) {
    std::vector<int> actions = {0, 1, 2, 3, 4, 5, 6};  // 6: a drag, played half the time
    std::shuffle(actions.begin(), actions.end(), rng);
    double t = slot + uniform(0.0, 0.1);
    for (int action : actions) {
      if (action < 3) {
        steps.push_back(tap(t, shelf_item(action, pick(recipes::kItemsPerShelf))));
      } else if (action == 3) {
        steps.push_back(tap(t, vessel_item(pick(recipes::kShelfCount), pick(recipes::kItemsPerShelf))));
      } else if (action == 4) {
        steps.push_back(tap_at(t, anywhere()));
      } else if (action == 5) {
        const double seconds = uniform(1.5, 2.0);
        steps.push_back(hold_at(t, anywhere(), seconds));
        t += seconds;
      } else if (pick(2) == 0) {
        steps.push_back(tap_at(t, anywhere(), "down"));
        for (int move = pick(4); move >= 0; --move) steps.push_back(tap_at(t += 0.06, anywhere(), "move"));
        steps.push_back(tap_at(t += 0.06, anywhere(), "up"));
      }
      t += uniform(0.04, 0.12);
    }
  }
  return steps;
}

struct Shape {
  int width, height;
};
const Shape kShapes[] = {{540, 960}, {540, 1170}, {1080, 2400}, {768, 1024}, {960, 540}};
constexpr uint32_t kSeedsPerShape = 15;

class RandomPlayer : public ::testing::TestWithParam<int> {};

TEST_P(RandomPlayer, NeverGetsStuck) {
  const int level = GetParam();
  for (uint32_t s = 0; s < std::size(kShapes); ++s)
    for (uint32_t n = 0; n < kSeedsPerShape; ++n) {
      const Shape& shape = kShapes[s];
      const uint32_t seed = static_cast<uint32_t>(level) * 1000u + s * 100u + n;
      const glm::vec2 screen(shape.width, shape.height);
      SCOPED_TRACE(fmt::format("seed {} at {}x{} on level {}", seed, shape.width, shape.height, level));
      const json steps = random_player(seed, screen);
      EXPECT_TRUE(never_stuck(play(level, screen, steps), steps, level, screen));
    }
}

INSTANTIATE_TEST_SUITE_P(StoredLevels, RandomPlayer, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) { return fmt::format("Level{}", info.param); });

}  // namespace
}  // namespace mb::test
