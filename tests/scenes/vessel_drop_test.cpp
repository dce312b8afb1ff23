// Every picked shelf item of the level scene ends in the vessel: it flies to
// its box, drops (a crate after pouring its pieces, the bottle's item once
// the bottle has poured) and lies inside the vessel's walls, still shown,
// until the mixing show takes the contents away. A gun lands first, on the
// empty floor, and still shows above the liquid.

#include <algorithm>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/runtime/scene.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

struct DropCase {
  const char* item;    // object name under the shelf and under its box
  const char* script;  // the recipe road that picks it
  int storedLevel;
  const char* box;
  double settledAt;    // game time by which it has landed, before the mixing empties the vessel
};

// Each recipe road picks one item per shelf (the monkeys road is recipe 4);
// the four roads cover all twelve items. The stored level only changes the
// shelves' look. The roads tap the third shelf at 10 s: by 12 s every drop
// has settled, but the bottle's item waits out the pour (it falls at about
// 15.3 s, while the camera swings to the laser view).
const DropCase kDrops[] = {
    {"Gun1", "level-recipe1.json", 0, "Box1", 12.0},     {"Orange1", "level-recipe1.json", 0, "Box2", 12.0},
    {"Tnt1", "level-recipe1.json", 0, "Box3", 12.0},     {"Gun3", "level-recipe2.json", 1, "Box1", 12.0},
    {"Orange2", "level-recipe2.json", 1, "Box2", 12.0},  {"Tnt2", "level-recipe2.json", 1, "Box3", 12.0},
    {"Gun2", "level-recipe3.json", 2, "Box1", 12.0},     {"Orange3", "level-recipe3.json", 2, "Box2", 12.0},
    {"Tnt3", "level-recipe3.json", 2, "Box3", 17.0},     {"Gun4", "level-full-monkeys.json", 3, "Box1", 12.0},
    {"Feather", "level-full-monkeys.json", 3, "Box2", 12.0}, {"Banana", "level-full-monkeys.json", 3, "Box3", 12.0},
};

// The highest corner of the item's collider box, in world space.
float collider_top(const GameObject& item) {
  const BoxCollider* box = item.get<BoxCollider>();
  if (!box) return item.position().y;
  const glm::vec3 half = box->size() * item.lossy_scale() * 0.5f;
  float top = -1.0e9f;
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 k((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y, (corner & 4) ? half.z : -half.z);
    top = std::max(top, item.position().y + (item.rotation() * k).y);
  }
  return top;
}

TEST(VesselDrop, EveryPickedItemLiesInsideTheVesselAndStaysShown) {
  for (const DropCase& c : kDrops) {
    SCOPED_TRACE(std::string(c.item) + " on " + c.script);
    LevelRun g(c.storedLevel, c.script);
    g.load();
    g.run_to_game_time(c.settledAt);
    const std::string path = std::string("/Character/Hips/Contents/") + c.box + "/" + c.item;
    ASSERT_TRUE(g.exists(path));
    const GameObject& item = g.object(path);
    EXPECT_TRUE(item.active_in_hierarchy());
    // Relative to the hips: inside the four walls, above the floor, and at
    // most a stacked item's height above the rim (not up at the drop
    // marker or on the opened upper body, 1.5 and more above it).
    const glm::vec3 at = item.position() - g.object("/Character/Hips").position();
    EXPECT_LT(std::abs(at.x), 0.9f);
    EXPECT_LT(std::abs(at.z), 0.7f);
    EXPECT_GT(at.y, 0.0f);
    EXPECT_LT(at.y, 0.6f + 0.9f);
    // The first pick lands on the empty floor; the liquid must not hide it.
    if (std::string(c.box) == "Box1") {
      EXPECT_GT(collider_top(item), g.object("/Character/Hips/Liquid").position().y + 0.2f);
    }
  }
}

}  // namespace
}  // namespace mb::test
