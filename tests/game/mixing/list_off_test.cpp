// The mixing vessel: its set-up, the intake that advances shelf by shelf as
// items drop into its trigger, and the verdict for each recipe.

#include <gtest/gtest.h>

#include "game/mixing/list_off.h"
#include "game/selection/list3.h"
#include "game/selection/list_one.h"
#include "game/selection/list_two.h"
#include "platform/storage/settings.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// Which objects are on, in the order: shelves 1-3, prompts 0-2, selection bar.
struct IntakeView {
  bool shelves[3];
  bool prompts[3];
  bool bar;
  bool operator==(const IntakeView& o) const {
    return std::equal(shelves, shelves + 3, o.shelves) && std::equal(prompts, prompts + 3, o.prompts) && bar == o.bar;
  }
};

// Lets a failed comparison print readable flags: the first shelf's view reads "shelves 100 prompts
// 100 bar 1".
std::ostream& operator<<(std::ostream& os, const IntakeView& v) {
  os << "shelves " << v.shelves[0] << v.shelves[1] << v.shelves[2] << " prompts " << v.prompts[0] << v.prompts[1]
     << v.prompts[2] << " bar " << v.bar;
  return os;
}

IntakeView view(const SceneFixture& g) {
  // Reads each object's own flag, not whether its parents are on. That is why a prompt can count
  // as on while the bar above it is off, as in kThirdGroupFirst.
  auto on = [&](const char* path) { return g.object(path).active_self(); };
  return {{on("/Shelf1"), on("/Shelf2"), on("/Shelf3")}, {on("/Bar/T0"), on("/Bar/T1"), on("/Bar/T2")}, on("/Bar")};
}

// The four views of a selection made in order: one shelf with its matching prompt at a time, then
// everything off.
const IntakeView kShowingShelf1{{true, false, false}, {true, false, false}, true};
const IntakeView kShowingShelf2{{false, true, false}, {false, true, false}, true};
const IntakeView kShowingShelf3{{false, false, true}, {false, false, true}, true};
const IntakeView kSelectionOver{{false, false, false}, {false, false, false}, false};

TEST(ListOffSetUp, PublishesItsShelvesAndShowsTheFirst) {
  SceneFixture g;
  g.load_scene("mixing.json");
  g.run_frames(1);
  EXPECT_EQ(view(g), kShowingShelf1);
  // The second and third shelves have never been on, yet their slots are filled.
  EXPECT_EQ(list_one::velmora(g.scene), &g.component<list_one>("/Shelf1"));
  EXPECT_EQ(list_two::velmora(g.scene), &g.component<list_two>("/Shelf2"));
  EXPECT_EQ(list3::velmora(g.scene), &g.component<list3>("/Shelf3"));
  EXPECT_EQ(list_off::velmora(g.scene), &g.component<list_off>("/Vessel"));
}

// Steps a frame at a time so the view is caught as soon as it appears. Running out of time is not
// reported here, so callers compare the view again afterwards. The 0.02 has to match the fixture's
// frame length for maxSeconds to mean game seconds.
void run_until_shown(SceneFixture& g, const IntakeView& expected, double maxSeconds) {
  for (double t = 0; t < maxSeconds && !(view(g) == expected); t += 0.02) g.run_frames(1);
}

TEST(ListOffIntake, EachLandedItemBringsInTheNextShelfAndTheThirdEndsTheSelection) {
  SceneFixture g;
  g.load_scene("mixing.json");
  g.run_frames(1);
  g.tap("/Shelf1/Item3");  // "Gun4"
  run_until_shown(g, kShowingShelf2, 3.0);
  ASSERT_EQ(view(g), kShowingShelf2);
  // Exactly one start shows that the shelf's move was begun once, not again on later frames.
  EXPECT_EQ(g.tween_events("/Shelf2", "move", "start").size(), 1u);

  g.tap("/Shelf2/Item3");  // "Feather"
  run_until_shown(g, kShowingShelf3, 3.0);
  ASSERT_EQ(view(g), kShowingShelf3);
  EXPECT_EQ(g.tween_events("/Shelf3", "move", "start").size(), 1u);

  g.tap("/Shelf3/Item3");  // "Banana"
  run_until_shown(g, kSelectionOver, 3.0);
  ASSERT_EQ(view(g), kSelectionOver);
  // The last switch-off of the third shelf marks the landing. It is the reference for the delay
  // measured below.
  const double landedAt = g.active_events("/Shelf3", false).back()["time"];
  // Slightly longer than the expected 1 s delay, so the hand-over falls inside the run.
  g.run_seconds(1.1);
  auto handOver = g.call_events("laser_guns_on");
  ASSERT_EQ(handOver.size(), 1u);
  EXPECT_NEAR(handOver[0]["time"].get<double>() - landedAt, 1.0, 1e-6);

  // The staging has removed the shelves; the picks of recipe 4 still count.
  g.run_frames(1);
  for (const char* shelf : {"/Shelf1", "/Shelf2", "/Shelf3"}) EXPECT_EQ(g.scene.find(shelf), nullptr) << shelf;
  // No level was stored before this call, so reading 1 below proves a completion was written; the
  // -1 fallback would show otherwise.
  g.call("/Vessel", "list_off", "majic");
  EXPECT_TRUE(g.object("/Level4").active_self());
  EXPECT_EQ(g.scene.settings().get_int("currentlevel", -1), 1);
  EXPECT_FALSE(g.object("/Canvas/LevelFail").active_self());
}

// Reached straight from the start, a group's step leaves the earlier prompts as they were.
const IntakeView kSecondGroupFirst{{false, false, true}, {true, false, true}, true};
const IntakeView kThirdGroupFirst{{false, false, false}, {true, false, false}, false};

// The group is also the index into the test's table of expected views, so it has to stay within 0
// to 3.
struct DropCase {
  const char* tag;
  int group;  // 0: none
};

// GoogleTest finds this by argument-dependent lookup and names the tag in failure output instead
// of dumping the struct's bytes.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.tag; }

class ListOffIntakeGroups : public ::testing::TestWithParam<DropCase> {};

TEST_P(ListOffIntakeGroups, TheEnteringTagDecidesTheStep) {
  const DropCase c = GetParam();
  SceneFixture g;
  g.load_scene("mixing.json");
  g.run_frames(1);
  GameObject& drop = g.object("/Drop");
  // The tag is set while the object is still off, so it already has its final tag when it comes on
  // and falls into the trigger.
  drop.set_tag(c.tag);
  drop.set_active(true);
  // Checked before the staging, which removes the shelves 1 s after a third-group landing.
  const IntakeView expected[] = {kShowingShelf1, kShowingShelf2, kSecondGroupFirst, kThirdGroupFirst};
  // For group 0 the expected view is already showing, so this returns without running a frame. The
  // 1.5 s run further down is what shows that such a tag changes nothing.
  run_until_shown(g, expected[c.group], 1.5);
  EXPECT_EQ(view(g), expected[c.group]);
  g.run_seconds(1.5);
  // After a third-group landing the view can't be read again, because the shelves it looks up are
  // gone by now.
  if (c.group != 3) {
    EXPECT_EQ(view(g), expected[c.group]);
  }
  EXPECT_EQ(g.call_events("laser_guns_on").size(), c.group == 3 ? 1u : 0u);
}

// Several third-group pieces (a basket's load) land together: one hand-over.
TEST(ListOffIntake, ThirdGroupHandsOverToTheStagingOnce) {
  SceneFixture g;
  g.load_scene("mixing.json");
  g.run_frames(1);
  GameObject& drop = g.object("/Drop");
  drop.set_tag("Ice");
  // The tagged object serves only as a template and stays off itself; the two copies are switched
  // on in the same frame, 0.05 apart, so they land almost together.
  g.scene.instantiate(drop, drop.position(), drop.rotation()).set_active(true);
  g.scene.instantiate(drop, drop.position() + glm::vec3(0.05f, 0, 0), drop.rotation()).set_active(true);
  run_until_shown(g, kThirdGroupFirst, 1.5);
  EXPECT_EQ(view(g), kThirdGroupFirst);
  // Runs past the 1 s delay, so a second hand-over started by the other piece would have been
  // counted too.
  g.run_seconds(1.5);
  EXPECT_EQ(g.call_events("laser_guns_on").size(), 1u);
}

// Tags double as test name suffixes, so each must be unique and purely alphanumeric. "Enemy" and
// "Untagged" cover tags that belong to no group.
INSTANTIATE_TEST_SUITE_P(
    Tags, ListOffIntakeGroups,
    ::testing::Values(DropCase{"Gun1", 1}, DropCase{"Gun2", 1}, DropCase{"Gun3", 1}, DropCase{"Gun4", 1},
                      DropCase{"Orange1", 2}, DropCase{"Orange2", 2}, DropCase{"Orange3", 2},
                      DropCase{"Feather", 2}, DropCase{"Orange", 2}, DropCase{"Tnt1", 3}, DropCase{"Tnt2", 3},
                      DropCase{"Tnt3", 3}, DropCase{"Banana", 3}, DropCase{"Ice", 3}, DropCase{"Enemy", 0},
                      DropCase{"Untagged", 0}),
    [](const auto& info) { return std::string(info.param.tag); });

TEST(ListOffIntake, AMissingSecondShelfStillAdvancesThePrompts) {
  SceneFixture g;
  g.load_scene("mixing.json");
  g.run_frames(1);
  g.scene.destroy(g.object("/Shelf2"));
  // Gives the removal a frame to take effect before anything is dropped.
  g.run_frames(1);
  GameObject& drop = g.object("/Drop");
  drop.set_tag("Gun1");
  drop.set_active(true);
  // A fixed run instead of run_until_shown, whose view would look up the removed second shelf.
  g.run_seconds(2.0);
  EXPECT_FALSE(g.object("/Shelf1").active_self());
  EXPECT_FALSE(g.object("/Shelf3").active_self());
  EXPECT_FALSE(g.object("/Bar/T0").active_self());
  EXPECT_TRUE(g.object("/Bar/T1").active_self());
}

// Sets the flag of `recipe` on shelf 1..3, as a pick would.
void set_flag(SceneFixture& g, int shelf, int recipe) {
  static const char* kPaths[] = {"/Shelf1", "/Shelf2", "/Shelf3"};
  static const char* kClasses[] = {"list_one", "list_two", "list3"};
  for (Component* c : g.object(kPaths[shelf - 1]).components()) {
    if (c->class_name() != kClasses[shelf - 1]) continue;
    // Recipe 4 on shelf 2 gives "video4_item2", set on the list_two component of /Shelf2. The
    // field lookup below is used unchecked, so recipe has to name an existing flag; the cases here
    // use 1 to 4.
    const std::string name = "video" + std::to_string(recipe) + "_item" + std::to_string(shelf);
    LoadContext ctx = LoadContext::detached();
    c->component_class().find_field(name)->read(*c, true, ctx);
  }
}

struct VerdictCase {
  const char* name;
  std::vector<std::array<int, 3>> picks;  // per pick set: the recipe of each shelf's flag
  int outcome;                            // recipe that completes, 0 = fail
};

void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

class ListOffVerdict : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(ListOffVerdict, TheFirstCompleteRecipeWinsElseTheLevelFails) {
  const VerdictCase c = GetParam();
  SceneFixture g;
  // A stored level of 2 separates the outcomes: a completion moves it to 3, a failure leaves it at
  // 2.
  g.scene.settings().set_int("currentlevel", 2);
  g.load_scene("mixing.json");
  g.run_frames(1);
  // Pick sets add up, since flags are only ever set. Recipes1And3 sets recipe 3's flags first and
  // still expects recipe 1, so the recipe's number decides and not the order of picking. TwoOfFour
  // leaves recipe 4 without its third flag and fails.
  for (const auto& pick : c.picks)
    for (int shelf = 1; shelf <= 3; ++shelf) set_flag(g, shelf, pick[static_cast<size_t>(shelf - 1)]);
  g.run_frames(1);
  // Drops the events of loading and picking, so the order checked below comes from the verdict
  // call alone.
  g.events.clear();
  g.call("/Vessel", "list_off", "majic");

  const bool completed = c.outcome != 0;
  EXPECT_EQ(g.scene.settings().get_int("currentlevel", -1), completed ? 3 : 2);
  EXPECT_EQ(g.object("/Canvas/LevelFail").active_self(), !completed);
  EXPECT_EQ(g.object("/Level3").active_self(), c.outcome == 3);
  EXPECT_EQ(g.object("/Level4").active_self(), c.outcome == 4);
  // Recipe 2 is recognised by its log text. Recipe 1 shows only as a raised level with no fail
  // screen, no level object and no such log.
  EXPECT_EQ(g.logged("no level2 component"), c.outcome == 2);
  if (c.outcome == 3 || c.outcome == 4) {
    // The level is completed before the recipe's own content comes on.
    const std::string level = c.outcome == 3 ? "/Level3" : "/Level4";
    // The whole list is compared, so a second write of the setting or a second activation would
    // fail as well as a wrong order.
    std::vector<std::string> order;
    for (const auto& e : g.events)
      if (e["event"] == "setting" || (e["event"] == "active" && e["object"] == level)) order.push_back(e["event"]);
    EXPECT_EQ(order, (std::vector<std::string>{"setting", "active"}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, ListOffVerdict,
    ::testing::Values(VerdictCase{"Recipe1", {{1, 1, 1}}, 1}, VerdictCase{"Recipe2", {{2, 2, 2}}, 2},
                      VerdictCase{"Recipe3", {{3, 3, 3}}, 3}, VerdictCase{"Recipe4", {{4, 4, 4}}, 4},
                      VerdictCase{"Recipes1And3", {{3, 3, 3}, {1, 1, 1}}, 1},
                      VerdictCase{"WrongMix", {{1, 2, 3}}, 0}, VerdictCase{"TwoOfFour", {{4, 4, 1}}, 0},
                      VerdictCase{"NoPicks", {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListOffVerdict, OnlyTheFirstOutcomeCounts) {
  SceneFixture g;
  g.load_scene("mixing.json");
  g.run_frames(1);
  // This failure settles the outcome. The complete recipe set up next must not store a level,
  // which is why the setting still reads as the -1 fallback.
  g.call("/Vessel", "list_off", "majic");  // nothing picked: fail
  for (int shelf = 1; shelf <= 3; ++shelf) set_flag(g, shelf, 4);
  g.run_frames(1);
  g.call("/Vessel", "list_off", "majic");
  EXPECT_EQ(g.scene.settings().get_int("currentlevel", -1), -1);
  // Leaves time for a delayed completion screen to appear, so its absence means more than that it
  // was checked too early.
  g.run_seconds(6.0);
  EXPECT_FALSE(g.object("/Canvas/LevelComplete").active_self());
  EXPECT_TRUE(g.object("/Level4").active_self());  // the recipe's content still comes on
}

}  // namespace
}  // namespace mb::test
