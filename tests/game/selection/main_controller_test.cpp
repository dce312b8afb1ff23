// The recipe tally counts picks made by real taps, every frame, and keeps
// counting them after the shelves have been removed.

#include <gtest/gtest.h>

#include "game/selection/list_one.h"
#include "game/selection/main_controller.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// Recipes count from one and array slots from zero, so counters(g)[1] is the tally of recipe 2.
std::array<int, 4> counters(const SceneFixture& g) {
  const auto& t = g.component<main_controller>("/Tally");
  return {t.video_1_index, t.video_2_index, t.video_3_index, t.video_4_index};
}

struct TallyCase {
  const char* name;
  std::vector<const char*> taps;  // item paths
  std::array<int, 4> counts;
};

// Makes failure output show the case's name and not its raw bytes.
void PrintTo(const TallyCase& c, std::ostream* os) { *os << c.name; }

class MainControllerCount : public ::testing::TestWithParam<TallyCase> {};

TEST_P(MainControllerCount, CountsEachRecipesPicks) {
  const TallyCase c = GetParam();
  SceneFixture g;
  g.load_scene("shelves.json");
  g.run_frames(1);
  std::vector<GameObject*> items;
  // The pointers are looked up before the first tap, because a tap re-parents its item and the
  // path stops being valid.
  for (const char* path : c.taps) items.push_back(&g.object(path));
  for (GameObject* item : items) g.tap(*item);
  // Gives the tally a full frame after the last tap to recount the flags.
  g.run_frames(1);
  EXPECT_EQ(counters(g), c.counts);
  // Tapping the picked items again (re-parented and flying by now) sets the same flags again.
  for (GameObject* item : items) g.tap(*item);
  g.run_frames(1);
  // Equal counts after the second round show that the tally is rebuilt from flags and does not add
  // up taps.
  EXPECT_EQ(counters(g), c.counts);
}

INSTANTIATE_TEST_SUITE_P(
    Picks, MainControllerCount,
    ::testing::Values(
        TallyCase{"NoPick", {}, {0, 0, 0, 0}},
        TallyCase{"Gun2", {"/Shelf1/Item1"}, {0, 0, 1, 0}},
        TallyCase{"Gun3Orange2Tnt2", {"/Shelf1/Item2", "/Shelf2/Item1", "/Shelf3/Item1"}, {0, 3, 0, 0}},
        TallyCase{"Gun1Orange3Banana", {"/Shelf1/Item0", "/Shelf2/Item2", "/Shelf3/Item3"}, {1, 0, 1, 1}},
        TallyCase{"Gun4FeatherTnt1", {"/Shelf1/Item3", "/Shelf2/Item3", "/Shelf3/Item0"}, {1, 0, 0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainController, AResetLastsOnlyUntilTheNextRecount) {
  SceneFixture g;
  g.load_scene("shelves.json");
  g.run_frames(1);
  for (const char* path : {"/Shelf1/Item2", "/Shelf2/Item1", "/Shelf3/Item1"}) g.tap(path);
  g.run_frames(1);
  g.call("/Tally", "main_controller", "video_2");
  // Read before another frame runs, because the next recount restores the value from the flags,
  // which the reset leaves set.
  EXPECT_EQ(counters(g)[1], 0);
  g.run_frames(1);
  EXPECT_EQ(counters(g)[1], 3);
}

TEST(MainController, PicksStillCountAfterTheShelvesAreDestroyed) {
  SceneFixture g;
  g.load_scene("shelves.json");
  g.run_frames(1);
  for (const char* path : {"/Shelf1/Item0", "/Shelf2/Item0", "/Shelf3/Item0"}) g.tap(path);
  // The shelves go right after the taps, so the three frames that follow must count picks whose
  // shelves can no longer be found.
  for (const char* shelf : {"/Shelf1", "/Shelf2", "/Shelf3"}) g.scene.destroy(g.object(shelf));
  g.run_frames(3);
  EXPECT_EQ(list_one::velmora(g.scene), nullptr);
  // Item 0 of each shelf belongs to recipe 1, which makes three picks in the first slot.
  EXPECT_EQ(counters(g), (std::array<int, 4>{3, 0, 0, 0}));
}

TEST(MainController, FillsItsSlotBeforeItsFirstFrame) {
  SceneFixture g;
  g.load_scene("shelves.json");
  // Loading alone leaves the slot null; it is filled during the first frame, so code that runs
  // earlier has to expect null.
  EXPECT_EQ(main_controller::velmora(g.scene), nullptr);
  g.run_frames(1);
  EXPECT_EQ(main_controller::velmora(g.scene), &g.component<main_controller>("/Tally"));
}

}  // namespace
}  // namespace mb::test
