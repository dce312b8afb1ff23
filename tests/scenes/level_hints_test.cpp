// The hints that teach each level: a brief that names the level's weapon,
// every shelf item under its name in the mix report's words, and after a
// wrong mix the guide toward the recipe the report named, on the next try of
// that level in the same run and after a restart, and on no other.

#include <array>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "game/presentation/failed_try.h"
#include "game/presentation/first_play_guide.h"
#include "game/presentation/mix_report.h"
#include "platform/storage/settings.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

constexpr const char* kBrief = "/HintsCanvas/Brief/Note";
constexpr const char* kPointer = "/GuideCanvas/FirstPlay/Pointer";

const std::array<std::array<const char*, 4>, 3> kItems = {{
    {"/Selection/Shelf1/Gun1", "/Selection/Shelf1/Gun2", "/Selection/Shelf1/Gun3", "/Selection/Shelf1/Gun4"},
    {"/Selection/Shelf2/Orange1", "/Selection/Shelf2/Orange2", "/Selection/Shelf2/Orange3", "/Selection/Shelf2/Feather"},
    {"/Selection/Shelf3/Tnt1", "/Selection/Shelf3/Tnt2", "/Selection/Shelf3/Tnt3", "/Selection/Shelf3/Banana"},
}};

std::string label_of(int shelf, int item) {
  const std::string path = kItems[static_cast<size_t>(shelf)][static_cast<size_t>(item)];
  return "/HintsCanvas/ItemLabels/" + path.substr(path.rfind("/Shelf") + 1).erase(6, 1);
}

UiRect rect_of(const LevelRun& g, const std::string& path) { return g.component<RectTransform>(path).screen_rect(); }

struct BriefCase {
  int level;
  const char* situation;  // words of the brief: what the level is about
  const char* weapon;     // and the weapon that meets it
};

void PrintTo(const BriefCase& c, std::ostream* os) { *os << "level " << c.level; }

class LevelHints : public ::testing::TestWithParam<BriefCase> {};

// level-recipe1.json picks at 4.3, 7.2 and 10 s: each shelf is in view just
// before its pick.
TEST_P(LevelHints, TheBriefNamesTheWeaponAndEveryItemShowsItsReportName) {
  const BriefCase& c = GetParam();
  LevelRun g(c.level, "level-recipe1.json");
  g.load();
  const MixReport& report = g.component<MixReport>("/GuideCanvas/MixReport");
  const glm::vec2 screen = g.scene.input().screen_size();
  const double inView[] = {4.2, 7.1, 9.9};
  for (int shelf = 0; shelf < 3; ++shelf) {
    SCOPED_TRACE(shelf);
    g.run_to_game_time(inView[shelf]);
    ASSERT_TRUE(g.on(kBrief));
    const std::string& brief = g.component<Text>(std::string(kBrief) + "/Line").text();
    EXPECT_NE(brief.find(c.situation), std::string::npos) << brief;
    EXPECT_NE(brief.find(c.weapon), std::string::npos) << brief;
    float lastRight = -1.0f;
    for (int item = 0; item < 4; ++item) {
      const std::string label = label_of(shelf, item);
      SCOPED_TRACE(label);
      ASSERT_TRUE(g.on(label));
      EXPECT_EQ(g.component<Text>(label).text(), report.item_name(shelf, item));
      EXPECT_NE(report.item_name(shelf, item), "?");
      const UiRect r = rect_of(g, label);
      const glm::vec2 at = g.screen_point_of(kItems[static_cast<size_t>(shelf)][static_cast<size_t>(item)]);
      EXPECT_LT(r.max.y, at.y) << "under its item";
      EXPECT_TRUE(r.contains(glm::vec2(at.x, r.center().y)));
      EXPECT_GT(r.min.x, lastRight) << "apart from its neighbour";
      EXPECT_TRUE(r.min.x >= 0.0f && r.max.x <= screen.x && r.min.y >= 0.0f && r.max.y <= screen.y);
      lastRight = r.max.x;
    }
    for (int other = 0; other < 3; ++other)
      if (other != shelf) {
        EXPECT_FALSE(g.on(label_of(other, 0)));
      }
  }
  g.run_to_game_time(12.0);
  for (int shelf = 0; shelf < 3; ++shelf) EXPECT_FALSE(g.on(label_of(shelf, 0))) << "gone with its shelf's pick";
  g.run_until([&] { return !g.on("/Canvas/SelectionBar"); }, 30.0);
  EXPECT_FALSE(g.on(kBrief)) << "gone with the selection";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelHints,
                         ::testing::Values(BriefCase{0, "ROBOTS", "GUN"}, BriefCase{1, "HEAT WAVE", "SNOW GUN"},
                                           BriefCase{2, "FIRE", "WATER GUN"}, BriefCase{3, "MONKEYS", "BANANA BLASTER"}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

bool overlap(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool inside(const UiRect& r, glm::vec2 screen) {
  return r.min.x >= 0.0f && r.min.y >= 0.0f && r.max.x <= screen.x && r.max.y <= screen.y;
}

// On every window shape (the phone browser's too, either way round) the
// brief stays on the screen clear of the pause button, and the names stay
// apart however small the shelf is drawn.
TEST(LevelHints, OnEveryScreenShapeTheBriefAndTheNamesStayOnScreenAndApart) {
  const glm::vec2 shapes[] = {{540, 960}, {540, 1170}, {768, 1024}, {960, 540}, {412, 915}, {915, 412}};
  for (glm::vec2 screen : shapes) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    LevelRun g(3, "level-recipe1.json");
    g.scene.input().set_screen_size(screen);
    g.load();
    g.run_to_game_time(7.1);  // the second shelf, with the longest names, in view
    const UiRect brief = rect_of(g, kBrief);
    EXPECT_TRUE(inside(brief, screen));
    EXPECT_FALSE(overlap(brief, rect_of(g, "/ShellCanvas/PauseButton")));
    for (int item = 0; item < 4; ++item) {
      const UiRect r = rect_of(g, label_of(1, item));
      EXPECT_TRUE(inside(r, screen)) << item;
      EXPECT_FALSE(overlap(r, brief)) << item;
      if (item > 0) {
        EXPECT_FALSE(overlap(r, rect_of(g, label_of(1, item - 1)))) << item;
      }
    }
  }
}

// Where the guide's pointer is at a moment of the shelf in view: which item
// of `shelf` it sits on, -1 for none.
int pointed_item(const LevelRun& g, int shelf) {
  if (!g.on(kPointer)) return -1;
  const glm::vec2 centre = g.component<RectTransform>(kPointer).screen_rect().center();
  for (int item = 0; item < 4; ++item)
    if (glm::distance(centre, g.screen_point_of(kItems[static_cast<size_t>(shelf)][static_cast<size_t>(item)])) < 2.0f)
      return item;
  return -1;
}

// Taps recipe 2's items shelf by shelf (the snow gun is the first shelf's
// item 2), checking the pointer sits on each before its tap.
void expect_guided_to_recipe_two(LevelRun& g) {
  g.scene.set_input_source(&g.pointer);
  const int recipeTwo[] = {2, 1, 1};
  const double inView[] = {4.2, 7.1, 9.9};
  for (int shelf = 0; shelf < 3; ++shelf) {
    SCOPED_TRACE(shelf);
    g.run_until([&] { return g.scene.time() - g.firstFrameTime >= inView[shelf]; });
    EXPECT_EQ(pointed_item(g, shelf), recipeTwo[shelf]);
    g.tap(kItems[static_cast<size_t>(shelf)][static_cast<size_t>(recipeTwo[shelf])]);
  }
}

// level-full-wrong-mix-near.json picks the snow gun, the orange and the TNT:
// two of recipe 2, which the report names; level index 1 is not otherwise guided.
TEST(LevelHints, AfterAWrongMixTheNextTryIsGuidedToTheNamedRecipeAlsoAfterARestart) {
  LevelRun g(1, "level-full-wrong-mix-near.json");
  g.load();
  g.run_until([&] { return g.on("/GuideCanvas/MixReport/Note"); }, 60.0);
  EXPECT_FALSE(g.active_events(kPointer, true).size()) << "no guide on the first try";
  ASSERT_EQ(g.component<Text>("/GuideCanvas/MixReport/Note/Hint").text(), "TRY: SNOW GUN + ORANGE + ICE CRATE");
  g.run_frames(1);
  ASSERT_TRUE(g.scene.settings().flush());
  const Settings stored(g.settingsDir.path());
  EXPECT_EQ(FailedTry::recipe_for(stored, 1), 2);
  EXPECT_EQ(stored.get_int("currentlevel", -1), 1) << "the flow's index is untouched";

  {
    SCOPED_TRACE("restart");
    LevelRun again;
    for (const auto& [key, value] : stored.values()) again.scene.settings().set_int(key, value);
    again.load();
    again.run_frames(1);
    EXPECT_EQ(again.component<FirstPlayGuide>("/GuideCanvas/FirstPlay").guided_recipe(), 2);
    expect_guided_to_recipe_two(again);
  }

  SCOPED_TRACE("retry in the same run");
  g.call("/Game/Controller", "LevelManager", "load_current_level");
  g.run_frames(2);
  g.firstFrameTime = g.scene.time();
  expect_guided_to_recipe_two(g);
}

// A completed level drops its record: the level is not guided when the
// cycle comes back to it. A record of another level is left alone.
TEST(LevelHints, ACompletedLevelDropsItsRecord) {
  struct Case { int recordedLevel; int guidedAfter; };
  for (Case c : {Case{1, 0}, Case{3, 2}}) {
    SCOPED_TRACE(c.recordedLevel);
    LevelRun g(1, "level-full-freeze.json");
    g.scene.settings().set_int(FailedTry::kLevelKey, c.recordedLevel);
    g.scene.settings().set_int(FailedTry::kRecipeKey, 2);
    g.load();
    g.run_until([&] { return g.scene.settings().get_int("currentlevel", 1) != 1; }, 60.0);
    g.run_frames(1);
    EXPECT_EQ(FailedTry::recipe_for(g.scene.settings(), c.recordedLevel), c.guidedAfter);
  }
}

// Only a record of this level with a recipe 1..4 guides it.
TEST(LevelHints, ARecordGuidesOnlyItsOwnLevelTowardARealRecipe) {
  struct Case { int recordedLevel, recipe, level, guided; };
  const Case cases[] = {{2, 3, 2, 3}, {2, 3, 1, 0}, {2, 0, 2, 0}, {2, 5, 2, 0}, {2, -1, 2, 0}, {-1, 3, 0, 0}};
  for (const Case& c : cases) {
    TempDir dir;
    Settings settings(dir.path());
    settings.set_int(FailedTry::kLevelKey, c.recordedLevel);
    settings.set_int(FailedTry::kRecipeKey, c.recipe);
    EXPECT_EQ(FailedTry::recipe_for(settings, c.level), c.guided) << c.recordedLevel << " " << c.recipe << " " << c.level;
  }
}

}  // namespace
}  // namespace mb::test
