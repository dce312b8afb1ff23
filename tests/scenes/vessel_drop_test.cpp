// Every picked shelf item of the level scene ends where it looks right: the
// nine that are released fly to their box, drop and lie inside the vessel's
// walls, still shown, until the mixing show takes the contents away (a gun
// lands first, on the empty floor, and still shows above the liquid). The
// three that hand over to a side sequence (the orange crate, the ice crate,
// the bottle) stay where they arrive, behind the opened upper body and
// outside the vessel's intake, so only their basket's pieces come in.

#include <algorithm>
#include <set>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "platform/input/input_script.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/scene.h"
#include "platform/ui/script_hooks.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

// The roads tap the third shelf at 10 s: by 12 s every drop has settled and
// the mixing has not yet emptied the vessel.
constexpr double kSettledAt = 12.0;

struct DropCase {
  const char* item;    // object name under the shelf, and under its box once re-parented
  const char* script;  // the recipe road that picks it
  int storedLevel;
  const char* parent;  // where it ends: a box of the vessel's contents, or its shelf
  double lookAt = kSettledAt;  // game time it is looked at
};

// Each recipe road picks one item per shelf (the monkeys road is recipe 4);
// the four roads cover all twelve items. The stored level only changes the
// shelves' look. An item kept by the third shelf goes with the shelf when the
// laser stage starts (about 11.8 s): it is looked at before.
const DropCase kDrops[] = {
    {"Gun1", "level-recipe1.json", 0, "/Character/Hips/Contents/Box1"},
    {"Tnt1", "level-recipe1.json", 0, "/Character/Hips/Contents/Box3"},
    {"Gun3", "level-recipe2.json", 1, "/Character/Hips/Contents/Box1"},
    {"Orange2", "level-recipe2.json", 1, "/Character/Hips/Contents/Box2"},
    {"Gun2", "level-recipe3.json", 2, "/Character/Hips/Contents/Box1"},
    {"Orange3", "level-recipe3.json", 2, "/Character/Hips/Contents/Box2"},
    {"Gun4", "level-full-monkeys.json", 3, "/Character/Hips/Contents/Box1"},
    {"Feather", "level-full-monkeys.json", 3, "/Character/Hips/Contents/Box2"},
    {"Banana", "level-full-monkeys.json", 3, "/Character/Hips/Contents/Box3"},
};
const DropCase kStays[] = {
    {"Orange1", "level-recipe1.json", 0, "/Character/Hips/Contents/Box2"},
    {"Tnt2", "level-recipe2.json", 1, "/Selection/Shelf3", 11.3},
    {"Tnt3", "level-recipe3.json", 2, "/Selection/Shelf3", 11.3},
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

// The case's road played to its moment; its item there, or null.
const GameObject* item_when_looked_at(LevelRun& g, const DropCase& c) {
  g.load();
  g.run_to_game_time(c.lookAt);
  return g.scene.find(std::string(c.parent) + "/" + c.item);
}

TEST(VesselDrop, EveryReleasedItemLiesInsideTheVesselAndStaysShown) {
  for (const DropCase& c : kDrops) {
    SCOPED_TRACE(std::string(c.item) + " on " + c.script);
    LevelRun g(c.storedLevel, c.script);
    const GameObject* found = item_when_looked_at(g, c);
    ASSERT_NE(found, nullptr) << "no " << c.parent << "/" << c.item;
    const GameObject& item = *found;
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
    if (std::string(c.parent).ends_with("Box1")) {
      EXPECT_GT(collider_top(item), g.object("/Character/Hips/Liquid").position().y + 0.2f);
    }
  }
}

// The side sequence's items are not released: each keeps its place at its
// drop marker (and the parent the shelves give it) until the mixing show
// removes it, and never enters the intake: the shelf it hands over to comes
// in once, in the frame its basket's pieces drop in.
TEST(VesselDrop, ItemsOfASideSequenceStayWhereTheyArriveOutsideTheIntake) {
  for (const DropCase& c : kStays) {
    SCOPED_TRACE(std::string(c.item) + " on " + c.script);
    LevelRun g(c.storedLevel, c.script);
    const GameObject* found = item_when_looked_at(g, c);
    ASSERT_NE(found, nullptr) << "no " << c.parent << "/" << c.item;
    const GameObject& item = *found;
    const Rigidbody& body = *item.get<Rigidbody>();
    EXPECT_FALSE(body.use_gravity());
    EXPECT_EQ(body.constraints(), RigidbodyConstraints::FreezeAll);
    const bool secondShelf = std::string(c.item).starts_with("Orange");
    EXPECT_TRUE(g.at(item.path(), std::string("/Markers/Drops/") + (secondShelf ? "Shelf2/" : "Shelf3/") + c.item));
    std::set<double> intakes;  // moments of the vessel's drop cue
    for (const auto& e : g.events_of("sound"))
      if (e["cue"] == "drop") intakes.insert(e["time"].get<double>());
    // The bottle's road has no third intake: the bottle hands over itself.
    EXPECT_EQ(intakes.size(), std::string(c.item) == "Tnt3" ? 2u : 3u) << "one intake moment per shelf";
    if (secondShelf) {
      std::set<double> slides;
      for (const auto& e : g.tween_events("/Selection/Shelf3", "move", "start")) slides.insert(e["time"].get<double>());
      EXPECT_EQ(slides.size(), 1u) << "the third shelf slides in once";
    }
  }
}

// The roads that once left the third pick resting on the second above the
// intake (a gun standing upright, the feather on it, then the boom or the
// banana): every pick lies inside the vessel and the third hands over to
// the mixing show 1 s after it has fallen in.
TEST(VesselDrop, TheFeatherThenTheBoomRoadsHandOverToTheMixing) {
  for (const char* gun : {"Gun1", "Gun3"})
    for (const char* boom : {"Tnt1", "Banana"}) {
      SCOPED_TRACE(std::string(gun) + ", Feather, " + boom);
      LevelRun g(0);
      const nlohmann::json steps = {
          {{"time", 4.3}, {"pointer", "hold"}, {"object", std::string("/Selection/Shelf1/") + gun}},
          {{"time", 7.2}, {"pointer", "hold"}, {"object", "/Selection/Shelf2/Feather"}},
          {{"time", 10.0}, {"pointer", "hold"}, {"object", std::string("/Selection/Shelf3/") + boom}}};
      g.script = InputScript::from_json(steps, "feather then boom");
      install_script_hooks(*g.script);
      g.scene.set_input_source(&*g.script);
      g.load();
      g.run_to_game_time(kSettledAt);
      // The boom arrives at 10.7 s, falls in and the intake hands over 1 s later.
      const std::vector<double> handOver = g.times_of("call", "operation", "laser_guns_on");
      ASSERT_EQ(handOver.size(), 1u);
      EXPECT_LT(handOver[0], 10.7 + 0.5 + 1.0);
      for (const std::string& path : {std::string("/Character/Hips/Contents/Box1/") + gun,
                                     std::string("/Character/Hips/Contents/Box2/Feather"),
                                     std::string("/Character/Hips/Contents/Box3/") + boom}) {
        ASSERT_TRUE(g.exists(path)) << path;
        const glm::vec3 at = g.object(path).position() - g.object("/Character/Hips").position();
        EXPECT_LT(std::abs(at.x), 0.9f) << path;
        EXPECT_LT(std::abs(at.z), 0.7f) << path;
        EXPECT_LT(at.y, 0.6f + 0.9f) << path;
      }
    }
}

}  // namespace
}  // namespace mb::test
