// The mix report names the three picks and the recipe they came closest to,
// through the recipe table: the first shelf's "Gun2" and "Gun3" cross over
// (recipes 3 and 2), which the item-ordered names must not.

#include <gtest/gtest.h>

#include "game/common/recipes.h"
#include "game/selection/shelf_flag_record.h"
#include "platform/ui/text.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "FailPanel", "active": false},
  {"name": "Note", "active": false, "children": [
    {"name": "Picks", "components": [{"type": "Text"}]},
    {"name": "Hint", "components": [{"type": "Text"}]}]},
  {"name": "Report", "components": [{"type": "MixReport", "failPanel": "/FailPanel", "note": "/Note",
    "picksText": "/Note/Picks", "hintText": "/Note/Hint",
    "firstShelf": ["RED GUN", "BLUE GUN", "SNOW GUN", "PURPLE GUN"],
    "secondShelf": ["ORANGE CRATE", "ORANGE", "TANGERINE", "FEATHER"],
    "thirdShelf": ["TNT", "ICE CRATE", "BOTTLE", "BANANA"]}]}]})";

struct ReportCase {
  recipes::Picks picks;
  const char* picksText;
  const char* hintText;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.picks[0] << "," << c.picks[1] << "," << c.picks[2]; }

class MixReportTexts : public ::testing::TestWithParam<ReportCase> {};

TEST_P(MixReportTexts, NameThePicksAndTheNearestRecipe) {
  const ReportCase& c = GetParam();
  SceneFixture g(kScene);
  g.run_frames(1);
  for (int shelf = 0; shelf < recipes::kShelfCount; ++shelf) {
    RecipeFlags flags{};
    flags[static_cast<size_t>(recipes::recipe_of(shelf, c.picks[static_cast<size_t>(shelf)]) - 1)] = true;
    g.scene.system<ShelfFlagRecord>().keep(shelf, flags);
  }
  g.object("/FailPanel").set_active(true);
  g.run_frames(1);
  EXPECT_TRUE(g.object("/Note").active_self());
  EXPECT_EQ(g.component<Text>("/Note/Picks").text(), c.picksText);
  EXPECT_EQ(g.component<Text>("/Note/Hint").text(), c.hintText);
}

INSTANTIATE_TEST_SUITE_P(
    Picks, MixReportTexts,
    ::testing::Values(
        // Two of recipe 2 (the snow gun is "Gun3"): the hint completes it.
        ReportCase{{"Gun3", "Orange2", "Tnt3"}, "YOUR MIX: SNOW GUN + ORANGE + BOTTLE", "TRY: SNOW GUN + ORANGE + ICE CRATE"},
        // One each of recipes 3, 4 and 1: the lowest recipe on the tie.
        ReportCase{{"Gun2", "Feather", "Tnt1"}, "YOUR MIX: BLUE GUN + FEATHER + TNT", "TRY: RED GUN + ORANGE CRATE + TNT"},
        ReportCase{{"Gun2", "Orange3", "Banana"}, "YOUR MIX: BLUE GUN + TANGERINE + BANANA", "TRY: BLUE GUN + TANGERINE + BOTTLE"}),
    [](const auto& info) { return std::string(info.param.picks[0]) + std::string(info.param.picks[1]) + std::string(info.param.picks[2]); });

}  // namespace
}  // namespace mb::test
