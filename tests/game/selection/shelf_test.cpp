// Ingredient shelves, tapped through the main camera and the physics ray
// cast: the recipe flag of the tapped item, the other items' colliders, the
// re-parenting, the flight and each kind of arrival; the level groups.

#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "game/selection/list3.h"
#include "game/selection/list_one.h"
#include "game/selection/list_two.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/storage/settings.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// The three shelves use three different component classes, so the caller gets their common base.
// Any number other than 1 or 2 is looked up as a list3, which is right only for shelf 3.
const Component& shelf_component(const SceneFixture& g, int shelf) {
  const std::string path = "/Shelf" + std::to_string(shelf);
  switch (shelf) {
    case 1: return g.component<list_one>(path);
    case 2: return g.component<list_two>(path);
    default: return g.component<list3>(path);
  }
}

// The shelf's flag of `recipe`, read by its field name as the scene sees it.
bool recipe_flag(const SceneFixture& g, int shelf, int recipe) {
  const Component& c = shelf_component(g, shelf);
  const std::string name = "video" + std::to_string(recipe) + "_item" + std::to_string(shelf);
  // The result of find_field is used at once, so shelf and recipe must combine into a bound name:
  // recipe 3 of shelf 1 reads "video3_item1".
  return c.component_class().find_field(name)->write(c).get<bool>();
}

// Shelves count from 1 but items from 0, so item_path(1, 2) is "/Shelf1/Item2", the third item.
// The path holds only while the item still hangs under its shelf.
std::string item_path(int shelf, int item) {
  return "/Shelf" + std::to_string(shelf) + "/Item" + std::to_string(item);
}

struct PickCase {
  int shelf;
  int item;
  int recipe;            // the flag the pick sets
  const char* newParent;  // "" keeps the shelf as parent
  const char* sideObject; // "" for none
  // True if the item arrives with gravity on and no constraints and so drops on; false if it stays
  // frozen at its destination.
  bool released;
};

// GoogleTest finds this overload by argument type and prints its text for the parameter instead of
// raw bytes.
void PrintTo(const PickCase& c, std::ostream* os) { *os << "shelf " << c.shelf << " item " << c.item; }

class ShelfPick : public ::testing::TestWithParam<PickCase> {};

TEST_P(ShelfPick, SetsItsFlagFreezesTheOthersAndFliesToItsDestination) {
  const PickCase c = GetParam();
  SceneFixture g;
  g.load_scene("shelves.json");
  g.run_frames(1);
  GameObject* items[4];
  for (int i = 0; i < 4; ++i) items[i] = &g.object(item_path(c.shelf, i));  // paths change on re-parenting
  GameObject& item = *items[c.item];
  const std::string destinationPath = "/Destinations/Shelf" + std::to_string(c.shelf) + "/D" + std::to_string(c.item);
  const GameObject& destination = g.object(destinationPath);

  g.tap(item);
  // All four flags are compared, so a pick that sets a second flag fails as well. For shelf 1 item
  // 1 only recipe 3 may be true.
  for (int recipe = 1; recipe <= 4; ++recipe) EXPECT_EQ(recipe_flag(g, c.shelf, recipe), recipe == c.recipe) << recipe;
  for (int other = 0; other < 4; ++other)
    EXPECT_EQ(items[other]->get<Collider>()->enabled(), other == c.item) << other;
  // An empty newParent is recognised by its first character being the terminator. Shelf 3 item 1
  // must therefore still be under "/Shelf3".
  const std::string parent = *c.newParent ? c.newParent : "/Shelf" + std::to_string(c.shelf);
  EXPECT_EQ(item.parent()->path(), parent);
  for (int group = 0; group < 4; ++group)
    EXPECT_FALSE(g.object("/Shelf" + std::to_string(c.shelf) + "/Groups/L" + std::to_string(group)).active_self());

  g.run_seconds(0.44);  // 0.46 s into the 0.5 s flight
  EXPECT_FALSE(item.get<Rigidbody>()->use_gravity());
  EXPECT_GT(glm::distance(item.position(), destination.position()), 0.01f);
  // This brings the flight to about 0.56 s, just past its end, so a released item has had only
  // some 0.06 s to fall.
  g.run_seconds(0.1);
  // The path is read again here because the pick may have moved the item under a box. Without a
  // completed move the arrival checks below mean nothing, hence the ASSERT.
  ASSERT_EQ(g.tween_events(item.path(), "move", "complete").size(), 1u);
  // Only the start of the turn is checked at this point; the final orientation is compared after
  // the further 0.4 s below.
  EXPECT_EQ(g.tween_events(item.path(), "rotate", "start").size(), 1u);
  Rigidbody& body = *item.get<Rigidbody>();
  EXPECT_EQ(body.use_gravity(), c.released);
  EXPECT_EQ(body.constraints(), c.released ? RigidbodyConstraints::None : RigidbodyConstraints::FreezeAll);
  // A released item is already falling, by about 2 cm under normal gravity, so it gets a wider
  // tolerance than a frozen one.
  EXPECT_LT(glm::distance(item.position(), destination.position()), c.released ? 0.1f : 1e-4f);
  // The string_view makes this a comparison of text, not of pointers. An empty sideObject equals
  // none of the paths, so all three objects must then be off.
  for (const char* side : {"/Side/Basket1", "/Side/Basket2", "/Side/Bottle1"})
    EXPECT_EQ(g.object(side).active_self(), side == std::string_view(c.sideObject)) << side;

  g.run_seconds(0.4);  // the turn is over; a released item has kept falling
  // A quaternion and its negative describe the same rotation, so the absolute value of the dot
  // product is compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(item.rotation(), destination.rotation())), 1.0f, 1e-4f);
  // About 0.46 s of free fall is roughly 1 m, well beyond the 0.3 required. A frozen item must not
  // have moved at all.
  if (c.released) EXPECT_LT(item.position().y, destination.position().y - 0.3f);
  else EXPECT_LT(glm::distance(item.position(), destination.position()), 1e-4f);
}

// The complete tag and recipe table. On the first shelf "Gun2" (item 1) is
// recipe 3 and "Gun3" (item 2) recipe 2.
INSTANTIATE_TEST_SUITE_P(
    AllItems, ShelfPick,
    ::testing::Values(PickCase{1, 0, 1, "/Boxes/Box1", "", true}, PickCase{1, 1, 3, "/Boxes/Box1", "", true},
                      PickCase{1, 2, 2, "/Boxes/Box1", "", true}, PickCase{1, 3, 4, "/Boxes/Box1", "", true},
                      PickCase{2, 0, 1, "/Boxes/Box2", "/Side/Basket1", false},
                      PickCase{2, 1, 2, "/Boxes/Box2", "", true}, PickCase{2, 2, 3, "/Boxes/Box2", "", true},
                      PickCase{2, 3, 4, "/Boxes/Box2", "", true},
                      PickCase{3, 0, 1, "/Boxes/Box3", "", true}, PickCase{3, 1, 2, "", "/Side/Basket2", false},
                      PickCase{3, 2, 3, "", "/Side/Bottle1", false}, PickCase{3, 3, 4, "/Boxes/Box3", "", true}));

TEST(ShelfTaps, AfterAPickTheOtherItemsOfTheShelfTakeNoTap) {
  SceneFixture g;
  g.load_scene("shelves.json");
  g.run_frames(1);
  g.tap(item_path(1, 0));
  g.tap(item_path(1, 2));  // its collider is off: the ray passes through
  g.tap(item_path(1, 3));
  EXPECT_TRUE(recipe_flag(g, 1, 1));
  EXPECT_FALSE(recipe_flag(g, 1, 2));
  EXPECT_FALSE(recipe_flag(g, 1, 4));
  // The untapped item was never re-parented, so its original path is still the right key for its
  // events.
  EXPECT_TRUE(g.tween_events(item_path(1, 2), "move", "start").empty());
  // Another shelf still takes its own pick.
  g.tap(item_path(2, 3));
  EXPECT_TRUE(recipe_flag(g, 2, 4));
}

TEST(ShelfTaps, AHeldPointerPicksOnlyInTheFrameItGoesDown) {
  SceneFixture g;
  g.load_scene("shelves.json");
  g.run_frames(1);
  GameObject& item = g.object(item_path(1, 1));
  g.pointer.press_at(g.screen_point_of(item));
  // The pointer stays down for ten frames; a pick that reacted to the held state would start a
  // flight in more than one of them.
  g.run_frames(10);
  g.pointer.release();
  g.run_frames(1);
  EXPECT_EQ(g.tween_events(item.path(), "move", "start").size(), 1u);
}

TEST(ShelfTaps, ASecondTapOnTheFlyingItemStartsASecondFlightToTheSamePlace) {
  SceneFixture g;
  g.load_scene("shelves.json");
  g.run_frames(1);
  GameObject& item = g.object(item_path(3, 2));  // "Tnt3": waits where it arrives for its bottle
  g.tap(item.path());
  const std::string path = item.path();  // under its box now
  g.run_seconds(0.2);
  // The tapped item is the one whose collider stays on, so the ray can still hit it in flight.
  g.tap(path);  // at the item's screen position mid-flight
  EXPECT_EQ(g.tween_events(path, "move", "start").size(), 2u);
  EXPECT_TRUE(recipe_flag(g, 3, 3));
  EXPECT_FALSE(recipe_flag(g, 3, 2));
  g.run_seconds(1.0);
  // Both moves must complete: the second flight does not cancel the first. The second starts about
  // 0.2 s after the first, so 1 s is enough for both.
  EXPECT_EQ(g.tween_events(path, "move", "complete").size(), 2u);
  EXPECT_EQ(g.tween_events(path, "rotate", "start").size(), 2u);
  EXPECT_LT(glm::distance(g.object(path).position(), g.object("/Destinations/Shelf3/D2").position()), 1e-4f);
}

TEST(ShelfTaps, ATapOnNothingChangesNothing) {
  SceneFixture g;
  g.load_scene("shelves.json");
  g.run_frames(1);
  g.pointer.tap_at({10.0f, 10.0f});
  g.run_frames(2);
  for (int shelf = 1; shelf <= 3; ++shelf)
    for (int recipe = 1; recipe <= 4; ++recipe) EXPECT_FALSE(recipe_flag(g, shelf, recipe));
  EXPECT_TRUE(g.events_of("tween").empty());
}

struct GroupCase {
  const char* name;
  // nullopt leaves the setting unwritten, which differs from storing 0.
  std::optional<int> stored;
  std::vector<bool> sceneFlags;  // the controller's level array as the scene gives it
  std::vector<bool> groupsOn;
};

void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class ShelfLevelGroups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(ShelfLevelGroups, OnlyTheFirstFlaggedLevelsGroupIsOn) {
  const GroupCase c = GetParam();
  SceneFixture g;
  // The level is stored before the document loads and the first frame runs, so the scene can find
  // it when it starts.
  if (c.stored) g.scene.settings().set_int("currentlevel", *c.stored);
  nlohmann::json doc = SceneFixture::scene_document("shelves.json");
  // Only the first component of the Controller object is changed, so that component must be the
  // one holding the level array.
  for (auto& o : doc["objects"])
    if (o["name"] == "Controller") o["components"][0]["level"] = c.sceneFlags;
  g.load_document(doc);
  g.run_frames(1);
  for (int shelf = 1; shelf <= 3; ++shelf)
    for (int group = 0; group < 4; ++group)
      EXPECT_EQ(g.object("/Shelf" + std::to_string(shelf) + "/Groups/L" + std::to_string(group)).active_self(),
                c.groupsOn[static_cast<size_t>(group)])
          << "shelf " << shelf << " group " << group;
}

const std::vector<bool> kNoFlags(4, false);
// The group states expected when no level is flagged. Several are on at once, so the result can't
// be mistaken for one chosen group.
const std::vector<bool> kAsAuthored = {true, true, false, true};

// With no scene flags, a stored 2 turns on group 2 alone and a missing value group 0. The stored 7
// matches none of the four groups, leaving the scene's flags to decide: {false, true, true, false}
// gives group 1.
INSTANTIATE_TEST_SUITE_P(
    Levels, ShelfLevelGroups,
    ::testing::Values(GroupCase{"FirstLaunch", std::nullopt, kNoFlags, {true, false, false, false}},
                      GroupCase{"Stored2", 2, kNoFlags, {false, false, true, false}},
                      GroupCase{"Stored3", 3, kNoFlags, {false, false, false, true}},
                      GroupCase{"NoFlagLeavesThemAlone", 7, kNoFlags, kAsAuthored},
                      GroupCase{"LowestFlagWins", 7, {false, true, true, false}, {false, true, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mb::test
