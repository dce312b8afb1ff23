// Every picked shelf item of the level scene ends in the vessel: it flies to
// its box, drops (a crate after pouring its pieces) and lies inside the
// vessel's walls, still shown, until the mixing show takes the contents away.
// The bottle (Tnt3) is the one exception: it pours from above and leaves.

#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/scene.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

struct DropCase {
  const char* item;    // object name under the shelf and under its box
  const char* script;  // the recipe road that picks it
  int storedLevel;
  const char* box;
};

// Each recipe road picks one item per shelf (the monkeys road is recipe 4);
// the four roads cover all items
// but the bottle. The stored level only changes the shelves' look.
const DropCase kDrops[] = {
    {"Gun1", "level-recipe1.json", 0, "Box1"},   {"Orange1", "level-recipe1.json", 0, "Box2"},
    {"Tnt1", "level-recipe1.json", 0, "Box3"},   {"Gun3", "level-recipe2.json", 1, "Box1"},
    {"Orange2", "level-recipe2.json", 1, "Box2"}, {"Tnt2", "level-recipe2.json", 1, "Box3"},
    {"Gun2", "level-recipe3.json", 2, "Box1"},   {"Orange3", "level-recipe3.json", 2, "Box2"},
    {"Gun4", "level-full-monkeys.json", 3, "Box1"},   {"Feather", "level-full-monkeys.json", 3, "Box2"},
    {"Banana", "level-full-monkeys.json", 3, "Box3"},
};

// The roads tap the third shelf at 10 s; by 12 s every drop has settled and
// the mixing has not yet emptied the vessel.
constexpr double kSettledAt = 12.0;

TEST(VesselDrop, EveryPickedItemLiesInsideTheVesselAndStaysShown) {
  for (const DropCase& c : kDrops) {
    SCOPED_TRACE(std::string(c.item) + " on " + c.script);
    LevelRun g(c.storedLevel, c.script);
    g.load();
    g.run_to_game_time(kSettledAt);
    const std::string path = std::string("/Character/Hips/Contents/") + c.box + "/" + c.item;
    ASSERT_TRUE(g.exists(path));
    const GameObject& item = g.object(path);
    EXPECT_TRUE(item.active_in_hierarchy());
    // Relative to the hips: inside the four walls, above the floor, and at
    // most a stacked item's half height above the rim (not up at the drop
    // marker or on the opened upper body, 1.5 and more above it).
    const glm::vec3 at = item.position() - g.object("/Character/Hips").position();
    EXPECT_LT(std::abs(at.x), 0.9f);
    EXPECT_LT(std::abs(at.z), 0.7f);
    EXPECT_GT(at.y, -0.35f);
    EXPECT_LT(at.y, 0.6f + 0.5f);
  }
}

}  // namespace
}  // namespace mb::test
