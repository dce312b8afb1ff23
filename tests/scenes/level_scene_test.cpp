// The game's level scene (scenes/level.json) played with the input scripts
// of scenes/scripts: the scene loads clean, the level's props, shelf groups
// and ambient emitter follow the stored level, the screen fades without
// catching taps, scripted taps (through the main camera and the physics ray)
// lead shelf by shelf into the vessel, through the baskets or the bottle, and
// scripted holds play the mixing show up to the verdict, which ends the level
// with its panel and stored progress.

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_system.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

constexpr const char* kBottle = "/Selection/SideSequences/Bottle1";

// The level scene with an input script, plus the lookups these tests share.
struct LevelScene : LevelRun {
  using LevelRun::LevelRun;
  int field(const std::string& path, const std::string& component, const std::string& name) {
    for (Component* c : scene.find(path)->components())
      if (c->class_name() == component) return c->component_class().find_field(name)->write(*c).get<int>();
    throw std::runtime_error("no " + component + " on " + path);
  }
  bool press(const std::string& path) { return scene.find(path)->get<Button>()->press(); }
  size_t count(const std::string& kind, const std::string& key, const std::string& value) const {
    size_t n = 0;
    for (const auto& e : events) n += e["event"] == kind && e.value(key, "") == value;
    return n;
  }
};

// Which shelf and prompt are shown, and whether the selection bar is up.
struct Selection {
  std::array<bool, 3> shelves;
  std::array<bool, 3> prompts;
  bool bar;
  bool operator==(const Selection&) const = default;
};

void PrintTo(const Selection& s, std::ostream* os) {
  *os << "shelves " << s.shelves[0] << s.shelves[1] << s.shelves[2] << " prompts " << s.prompts[0] << s.prompts[1]
      << s.prompts[2] << " bar " << s.bar;
}

// A shelf that the mixing show has removed counts as not shown.
Selection selection(LevelScene& g) {
  auto shelf = [&](int i) {
    const std::string path = "/Selection/Shelf" + std::to_string(i);
    return g.exists(path) && g.on(path);
  };
  auto prompt = [&](int i) { return g.on("/Canvas/SelectionBar/Prompt" + std::to_string(i)); };
  return {{shelf(1), shelf(2), shelf(3)}, {prompt(1), prompt(2), prompt(3)}, g.on("/Canvas/SelectionBar")};
}

TEST(LevelScene, EveryStoredLevelShowsItsPropsAndShelfGroupWithoutFaults) {
  for (int level = 0; level < 4; ++level) {
    SCOPED_TRACE("stored level " + std::to_string(level));
    LevelScene g(level);
    g.load();
    g.run_to_game_time(1.2);
    for (int other = 0; other < 4; ++other) {
      const std::string n = std::to_string(other + 1);
      EXPECT_EQ(g.on("/Props/Level" + n), other == level);
      EXPECT_EQ(g.on("/Selection/Shelf1/LevelGroups/Level" + n), other == level);
      EXPECT_EQ(g.on("/Environment/Emitters/Level" + n), other == level);
    }
    EXPECT_FALSE(g.on("/Environment/Emitters/Unused"));
    EXPECT_FALSE(g.on("/Fight"));
    EXPECT_TRUE(g.on("/Props/Stage"));
    EXPECT_NE(Camera::main(g.scene), nullptr);
    EXPECT_EQ(g.fault_logs(), std::vector<std::string>{});
  }
}

TEST(LevelScene, TheScreenFadesInAndOutWithoutCatchingTaps) {
  LevelScene g;
  g.load();
  Image* fade = g.object("/Canvas/ScreenFade").get<Image>();
  ASSERT_NE(fade, nullptr);
  float peakAlpha = 0.0f;
  while (g.scene.time() < 2.1) {
    g.scene.step(0.02);
    peakAlpha = std::max(peakAlpha, fade->color().a);
    if (std::abs(g.scene.time() - 1.0) < 1e-6) {
      // Fully opaque over the whole screen, yet nothing under it is blocked.
      const glm::vec2 centre = Camera::main(g.scene)->screen_size() * 0.5f;
      EXPECT_EQ(g.scene.system<UiSystem>().hit_test(centre), nullptr);
    }
  }
  EXPECT_FLOAT_EQ(peakAlpha, 1.0f);
  EXPECT_FLOAT_EQ(fade->color().a, 0.0f);
  EXPECT_EQ(g.fault_logs(), std::vector<std::string>{});
}

// The moments the scripts rely on: each tap finds its shelf in view, and
// each drop into the vessel brings the next shelf and prompt.
struct Moment {
  double seconds;
  Selection expected;
};
const Moment kShelfByShelf[] = {
    {4.28, {{true, false, false}, {true, false, false}, true}},    // before the tap on shelf 1
    {7.18, {{false, true, false}, {false, true, false}, true}},    // before the tap on shelf 2
    {9.98, {{false, false, true}, {false, false, true}, true}},    // before the tap on shelf 3
    {12.5, {{false, false, false}, {false, false, false}, false}}, // the third item is in
};

// Runs the moments up to `last` (exclusive) with the script's taps.
void check_moments(LevelScene& g, size_t last) {
  for (size_t i = 0; i < last; ++i) {
    const Moment& m = kShelfByShelf[i];
    g.run_to_game_time(m.seconds);
    EXPECT_EQ(selection(g), m.expected) << "at " << m.seconds << " s";
  }
}

void play_through_the_shelves(LevelScene& g, const std::string& scriptName) {
  g.play(scriptName);
  g.load();
  check_moments(g, std::size(kShelfByShelf));
  EXPECT_EQ(g.count("call", "operation", "laser_guns_on"), 1u);
  EXPECT_EQ(g.fault_logs(), std::vector<std::string>{});
}

// Game time of the first call of `operation` (a trace "call" event), or -1.
double call_time(const LevelScene& g, const std::string& operation, const char* clock = "time") {
  for (const auto& e : g.events_of("call"))
    if (e.value("operation", "") == operation) return e[clock].get<double>();
  return -1.0;
}

// The whole show after the third pick, played by the script's holds: stir,
// shape reversal and closing, the hold-to-mix bar, and the verdict that the
// vessel schedules itself.
struct FullRun {
  const char* script;
  std::array<int, 4> counters;  // video_1_index .. video_4_index
  bool completes;
};
const FullRun kFullRuns[] = {
    {"level-full-recipe1.json", {3, 0, 0, 0}, true},
    // "Gun4", "Orange2", "Tnt1": one item each of recipes 4, 2 and 1, none complete.
    {"level-full-wrong-mix.json", {1, 1, 0, 1}, false},
};

// Steps until the vessel's verdict has run (bounded by a minute of real time).
bool run_to_the_verdict(LevelScene& g) {
  while (g.count("call", "operation", "majic") == 0 && g.scene.unscaled_time() < 60.0) g.scene.step(0.02);
  return g.count("call", "operation", "majic") == 1;
}

TEST(LevelScene, TheScriptedShowReachesTheVerdictWhichEndsTheLevel) {
  for (const FullRun& run : kFullRuns) {
    SCOPED_TRACE(run.script);
    LevelScene g;
    play_through_the_shelves(g, run.script);
    for (int r = 0; r < 4; ++r) {
      const std::string counter = "video_" + std::to_string(r + 1) + "_index";
      EXPECT_EQ(g.field("/Game/Tally", "main_controller", counter), run.counters[r]) << counter;
    }
    if (!run_to_the_verdict(g)) {
      ADD_FAILURE() << "the verdict did not run by itself";
      continue;
    }

    // Stirring unwound both torso halves, the body closed and the bar is gone.
    for (const char* half : {"LeftHalf", "RightHalf"}) {
      auto* torso = g.object(std::string("/Character/UpperBody/") + half + "/Torso").get<SkinnedMeshRenderer>();
      for (int shape = 0; shape < 3; ++shape) EXPECT_FLOAT_EQ(torso->get_blend_shape_weight(shape), 0.0f) << half;
    }
    EXPECT_FALSE(g.on("/Mixing/Sticks"));
    EXPECT_FALSE(g.on("/Mixing/LaserGuns"));
    EXPECT_FALSE(g.on("/Canvas/MixBar/Bg"));
    EXPECT_DOUBLE_EQ(g.scene.time_scale(), 1.0);
    // The bar (0.3 s after the body's return) stopped game time until the
    // player held: the verdict comes 5 s of game time after the return, and
    // later than that in real time.
    const double shown = call_time(g, "loading_bar_on");
    ASSERT_GT(shown, 0.0);
    EXPECT_NEAR(call_time(g, "majic") - shown, 4.7, 0.03);
    EXPECT_GT(call_time(g, "majic", "unscaled") - call_time(g, "loading_bar_on", "unscaled"), 4.7 + 1.0);
    EXPECT_EQ(g.fault_logs(), std::vector<std::string>{});

    EXPECT_EQ(g.on("/Canvas/LevelFail"), !run.completes);
    if (run.completes) EXPECT_EQ(g.scene.settings().get_int("currentlevel", -1), 1);
    else EXPECT_FALSE(g.scene.settings().has_key("currentlevel"));
    g.run_to_game_time(g.scene.time() + 5.1);
    // A completion's banner comes up 5 s after the verdict and stays, below
    // the weapon's reveal and the scenario's panels.
    EXPECT_EQ(g.active_events("/Canvas/LevelComplete", true).size(), run.completes ? 1u : 0u);
    EXPECT_EQ(g.on("/Canvas/LevelComplete"), run.completes);
    if (run.completes) continue;
    EXPECT_TRUE(g.press("/Canvas/LevelFail/Retry"));
    g.run_to_game_time(g.scene.time() + 0.1);
    EXPECT_EQ(g.events_of("reload").size(), 1u);
  }
}

// Orange1 and Tnt2 hand over to a basket: its pieces drop straight down into
// the vessel, whose intake takes them as the shelf's item, and its box flies
// off to its marker.
struct BasketRun {
  const char* script;
  const char* basket;
  const char* boxDestination;
  const char* newParent;
  const char* counter;  // the recipe the picks complete
};
const BasketRun kBasketRuns[] = {
    {"level-recipe1.json", "/Selection/SideSequences/Basket1", "/Markers/BasketAway/Basket1",
     "/Character/Hips/Contents/Box2", "video_1_index"},
    {"level-recipe2.json", "/Selection/SideSequences/Basket2", "/Markers/BasketAway/Basket2",
     "/Character/Hips/Contents/Box3", "video_2_index"},
};

TEST(LevelScene, ABasketDropsItsPiecesStraightIntoTheVesselWhichHandsOver) {
  for (const BasketRun& run : kBasketRuns) {
    SCOPED_TRACE(run.script);
    LevelScene g;
    g.play(run.script);
    g.load();
    std::vector<std::pair<GameObject*, glm::vec3>> pieces;
    for (const char* name : {"/Piece1", "/Piece2", "/Piece3"}) {
      GameObject& piece = g.object(std::string(run.basket) + "/Pieces" + name);
      pieces.emplace_back(&piece, piece.position());
    }
    check_moments(g, std::size(kShelfByShelf));
    EXPECT_EQ(g.count("call", "operation", "laser_guns_on"), 1u);
    EXPECT_EQ(g.field("/Game/Tally", "main_controller", run.counter), 3);
    for (const auto& [piece, start] : pieces) {
      EXPECT_EQ(piece->parent(), &g.object(run.newParent)) << piece->name();
      EXPECT_NEAR(piece->position().x, start.x, 1e-4) << piece->name();
      EXPECT_NEAR(piece->position().z, start.z, 1e-4) << piece->name();
      // Dropped into the vessel: below the top of its intake (resting at
      // most on the gun that stands in it).
      EXPECT_LT(piece->position().y, g.object("/Character/Hips").position().y + 1.25f) << piece->name();
    }
    const glm::vec3 boxAt = g.object(std::string(run.basket) + "/Box").position();
    const glm::vec3 markerAt = g.object(run.boxDestination).position();
    EXPECT_NEAR(glm::distance(boxAt, markerAt), 0.0f, 1e-3);
    EXPECT_EQ(g.fault_logs(), std::vector<std::string>{});
  }
}

float liquid_weight(LevelScene& g, int shape) {
  return g.object(std::string(kBottle) + "/Body/Liquid").get<SkinnedMeshRenderer>()->get_blend_shape_weight(shape);
}

// The bottle tips, pours and starts the laser stage itself; Tnt3 never
// enters the vessel and goes with its shelf.
// The bottle comes on when Tnt3 arrives (tap at 10.0 s + 0.7 s of flight);
// its turns take 0.6 s.
TEST(LevelScene, TheBottlePoursAndStartsTheLaserStageByItself) {
  LevelScene g;
  g.play("level-recipe3.json");
  g.load();
  check_moments(g, std::size(kShelfByShelf) - 1);
  const double bottleOn = 10.7;

  g.run_to_game_time(bottleOn + 4.5);  // pouring
  EXPECT_FLOAT_EQ(liquid_weight(g, 2), 100.0f);
  EXPECT_TRUE(g.on(std::string(kBottle) + "/Body/Pour"));
  EXPECT_FALSE(g.exists(std::string(kBottle) + "/Cap"));
  EXPECT_FALSE(g.on("/Canvas/SelectionBar"));
  EXPECT_TRUE(g.on("/Selection/Shelf3"));  // no intake has taken the shelf away
  EXPECT_EQ(g.count("call", "operation", "laser_guns_on"), 0u);

  g.run_to_game_time(bottleOn + 4.8);  // handed over
  EXPECT_FLOAT_EQ(liquid_weight(g, 2), 0.0f);
  EXPECT_FLOAT_EQ(liquid_weight(g, 3), 100.0f);
  EXPECT_FALSE(g.on(std::string(kBottle) + "/Body/Pour"));
  EXPECT_EQ(g.count("call", "operation", "laser_guns_on"), 1u);

  g.run_to_game_time(bottleOn + 6.0);  // the tipped part is gone, the base drifts off
  EXPECT_FALSE(g.exists(std::string(kBottle) + "/Body"));
  const float baseY = g.object(std::string(kBottle) + "/Base").position().y;
  g.run_to_game_time(bottleOn + 7.0);
  EXPECT_NEAR(g.object(std::string(kBottle) + "/Base").position().y - baseY, 1.0f, 0.05f);
  EXPECT_EQ(g.count("call", "operation", "laser_guns_on"), 1u);
  EXPECT_EQ(g.count("call", "operation", "stick_on"), 1u);
  EXPECT_FALSE(g.exists("/Selection/Shelf3/Tnt3"));
  EXPECT_EQ(g.field("/Game/Tally", "main_controller", "video_3_index"), 3);
  EXPECT_EQ(g.fault_logs(), std::vector<std::string>{});
}

}  // namespace
}  // namespace mb::test
