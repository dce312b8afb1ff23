// The basket and bottle side sequences that follow some shelf picks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "game/selection/basket.h"
#include "game/selection/bottle.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// ---------------------------------------------------------------- basket

// The pieces sit above a tilted ramp: a free piece would slide and tip.
std::string basket_scene(const std::string& items) {
  // `items` is pasted in as JSON text, so it must be a complete array, "[]" for none. The basket
  // starts switched off and its sequence begins when a test switches it on. The shelf box is
  // turned by 45 degrees, so a piece put under it without keeping its world pose would visibly
  // jump.
  return R"({"objects": [
    {"name": "Ramp", "rotation": [0, 0, 30], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "ShelfBox", "position": [0, 8, 0], "rotation": [0, 45, 0]},
    {"name": "Lid", "position": [1, 2, 3]},
    {"name": "LidPlace", "position": [4, 2, 3], "rotation": [0, 90, 0]},
    {"name": "Basket", "active": false,
     "components": [{"type": "basket", "three_list_box": "/ShelfBox", "item": )" + items + R"(,
                     "obj1": "/Lid", "obj1_destination": "/LidPlace",
                     "obj2_moving_duration": 0.5, "obj2_rotating_duration": 0.5}],
     "children": [
       {"name": "P0", "position": [-1, 4, 0.5], "rotation": [10, 0, 0],
        "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]},
                       {"type": "Rigidbody", "useGravity": false, "constraints": 126}]},
       {"name": "P1", "position": [1, 4, -0.5],
        "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]},
                       {"type": "Rigidbody", "useGravity": false, "constraints": 126}]}]}]})";
}

TEST(Basket, PiecesDropStraightDownUnderTheShelfBoxAndTheLidMovesThenTurns) {
  SceneFixture f(basket_scene(R"(["/Basket/P0", "/Basket/P1"])"));
  f.run_frames(2);
  GameObject& p0 = f.object("/Basket/P0");
  // Taken before the switch-on, as both the first fall and the later checks are measured against
  // it.
  const glm::vec3 start = p0.position();
  const glm::quat startTurn = p0.rotation();
  f.object("/Basket").set_active(true);
  f.run_frames(1);
  // The piece changes parent, so its path changes too: from here on the second piece is found at
  // "/ShelfBox/P1". The reference p0 still names the same object.
  EXPECT_EQ(p0.parent(), &f.object("/ShelfBox"));
  EXPECT_NEAR(glm::distance(p0.position(), start), 0.0f, 0.05f);  // world pose kept (one step of fall at most)
  // Everything stays locked except movement along y, which is what keeps the pieces from sliding
  // or tipping on the ramp.
  EXPECT_EQ(f.component<Rigidbody>("/ShelfBox/P1").constraints(),
            RigidbodyConstraints::FreezeAll & ~RigidbodyConstraints::FreezePositionY);

  f.run_seconds(0.6);  // the lid's move is over, its turn under way
  GameObject& lid = f.object("/Lid");
  EXPECT_NEAR(glm::distance(lid.position(), glm::vec3(4, 2, 3)), 0.0f, 1e-3f);
  // For unit quaternions the absolute dot product is the cosine of half the angle between them;
  // below 0.999 means more than about 5 degrees are still to turn. The absolute value is needed
  // because q and -q are the same rotation.
  EXPECT_LT(std::abs(glm::dot(lid.rotation(), f.object("/LidPlace").rotation())), 0.999f);

  f.run_seconds(2.0);  // pieces landed on the ramp, lid turned
  // The fall must be real, more than one unit, or the unchanged x, z and rotation below would
  // prove nothing.
  EXPECT_LT(p0.position().y, start.y - 1.0f);
  EXPECT_NEAR(p0.position().x, start.x, 1e-3f);
  EXPECT_NEAR(p0.position().z, start.z, 1e-3f);
  // 0.9999 allows a difference of about 1.6 degrees.
  EXPECT_GT(std::abs(glm::dot(p0.rotation(), startTurn)), 0.9999f);
  EXPECT_GT(std::abs(glm::dot(lid.rotation(), f.object("/LidPlace").rotation())), 0.9999f);
}

TEST(Basket, AnEmptyBasketReleasesNothingAndItsLidStays) {
  SceneFixture f(basket_scene("[]"));
  f.object("/Basket").set_active(true);
  f.run_seconds(2.0);
  // Exact comparison: the lid's move must not even begin when there are no pieces.
  EXPECT_EQ(f.object("/Lid").position(), glm::vec3(1, 2, 3));
  // The old path still works, which also shows that the piece kept its parent.
  EXPECT_EQ(f.object("/Basket/P0").position(), glm::vec3(-1, 4, 0.5));
  EXPECT_FALSE(f.component<Rigidbody>("/Basket/P0").use_gravity());
}

// ---------------------------------------------------------------- bottle

constexpr float kCapSpeed = 0.5f;

std::string bottle_scene(const std::string& parts) {
  // `parts` is a JSON array pasted in as text. The "speed" of 0.5 has to agree with kCapSpeed,
  // which the test uses to predict the cap's height. The liquid mesh has four blend shapes because
  // the tests read the weights of shapes 2 and 3.
  return R"({"assets": {"meshes": {"Liquid": {"primitive": "box", "size": [1, 1, 1], "blendShapes": [
      {"name": "S0", "offset": [0, 0.1, 0]}, {"name": "S1", "offset": [0, 0.1, 0]},
      {"name": "S2", "offset": [0, 0.1, 0]}, {"name": "S3", "offset": [0, 0.1, 0]}]}}},
   "objects": [
    {"name": "Presenter", "components": [{"type": "animation_controller", "enabled": false, "selection_bar": "/Bar"}]},
    {"name": "Bar"},
    {"name": "Vessel", "components": [{"type": "list_off", "enabled": false}]},
    {"name": "Place0", "position": [0, 1, 0], "rotation": [0, 0, 90]},
    {"name": "Place1", "position": [2, 0, 0], "rotation": [0, 90, 0]},
    {"name": "Bottle", "active": false,
     "components": [{"type": "bottle", "bottle_cap": "/Bottle/Cap", "speed": 0.5, "bottle_bend": )" + parts + R"(,
                     "bottle_bend_destination": ["/Place0", "/Place1"],
                     "bottle_bend_moving_duration": 0.5, "bottle_bend_rotating_duration": 1.0,
                     "water_blend_shape": "/Bottle/Water", "water_prt": "/Bottle/Drops"}],
     "children": [
       {"name": "Cap", "position": [0, 1, 0]},
       {"name": "Body"},
       {"name": "Neck"},
       {"name": "Water", "components": [{"type": "SkinnedMeshRenderer", "mesh": "Liquid"}]},
       {"name": "Drops", "active": false}]}]})";
}

// Runs the bottle scene on a clock that starts at the bottle's own start step, so the tests can
// use the times of its sequence directly.
struct BottleRun {
  SceneFixture f;
  double startSeconds = 0.0;  // game time of the bottle's start step

  explicit BottleRun(const std::string& parts) : f(bottle_scene(parts)) {
    f.run_frames(3);
    f.object("/Bottle").set_active(true);
    // The switch-on takes effect in the next frame, one step of 0.02 s from now.
    startSeconds = f.scene.time() + 0.02;
  }
  // Works out the rest from the current time, so small rounding in one call does not add up over
  // the next. Times must be given in rising order.
  void run_until(double sinceStartSeconds) { f.run_seconds(startSeconds + sinceStartSeconds - f.scene.time()); }
  // Times (since the bottle's start) at which `operation` was called.
  std::vector<double> calls(const std::string& operation) const {
    // Repeated calls are all kept, so the size of the result also tells whether something ran
    // twice.
    std::vector<double> out;
    for (const auto& e : f.events_of("call"))
      if (e["operation"] == operation) out.push_back(e["time"].get<double>() - startSeconds);
    return out;
  }
  float weight(int shape) const {
    return f.component<SkinnedMeshRenderer>("/Bottle/Water").get_blend_shape_weight(shape);
  }
};

TEST(Bottle, PlaysItsTimelineAndStartsTheLaserStage) {
  BottleRun run(R"(["/Bottle/Body", "/Bottle/Neck"])");
  // Runs just the one frame that holds the start step.
  run.run_until(0.0);
  EXPECT_FALSE(run.f.object("/Bar").active_self());
  EXPECT_TRUE(run.f.component<bottle>("/Bottle").cap);

  run.run_until(1.9);  // the cap has risen along its up axis
  // 1 + 0.5 * 1.9 = 1.95. The tolerance of 0.03 is three frames of rise at 0.01 each.
  EXPECT_NEAR(run.f.object("/Bottle/Cap").position().y, 1.0f + kCapSpeed * 1.9f, 0.03f);
  run.run_until(3.0);  // pouring
  EXPECT_EQ(run.f.scene.find("/Bottle/Cap"), nullptr);
  EXPECT_EQ(run.weight(2), 100.0f);
  EXPECT_TRUE(run.f.object("/Bottle/Drops").active_self());
  // Falls between the reversal at 5.0 s and the laser stage at 5.1 s.
  run.run_until(5.05);  // poured out
  EXPECT_EQ(run.weight(2), 0.0f);
  EXPECT_EQ(run.weight(3), 100.0f);
  EXPECT_FALSE(run.f.object("/Bottle/Drops").active_self());
  // Past the last entry of the timeline, so every call should have been recorded.
  run.run_until(6.5);

  // With a 1 s turn: the laser stage 5.1 s and the removal 6.2 s after switch-on.
  const struct { const char* operation; double seconds; } kTimeline[] = {
      {"Bottle_bend", 1.0}, {"destroy_cap", 2.0}, {"reverse_blend", 5.0}, {"bottle_going_to_destroy", 5.1},
      {"laser_guns_on", 5.1}, {"destroy_bottle", 6.2}};
  for (const auto& row : kTimeline) {
    const std::vector<double> at = run.calls(row.operation);
    // Must stop the test on failure, since at[0] is read next.
    ASSERT_EQ(at.size(), 1u) << row.operation;
    // Calls happen on whole frames of 0.02 s, so they can miss the planned time by a frame or so.
    EXPECT_NEAR(at[0], row.seconds, 0.03) << row.operation;
  }
  EXPECT_EQ(run.f.scene.find("/Bottle/Body"), nullptr);

  // Part [1] reached its place and drifts along its own x axis at 1 unit/s.
  GameObject& neck = run.f.object("/Bottle/Neck");
  const glm::vec3 before = neck.position();
  run.run_until(7.5);
  // One second at 1 unit/s. "/Place1" is turned by 90 degrees, so the part's x axis is not the
  // world's, and a drift along world x would fail.
  EXPECT_NEAR(glm::distance(neck.position(), before + neck.right() * 1.0f), 0.0f, 0.03f);
}

TEST(Bottle, MissingPartsSkipWhatDependsOnThem) {
  struct Case {
    const char* parts;
    size_t laserCalls;
    bool bodyRemoved;
  };
  const Case kCases[] = {
      {"[]", 0, false},                                  // no part [0]: no tipping, no pour, no laser stage
      {R"(["/Bottle/Body"])", 1, false},                 // no part [1]: laser stage, but no drift, no removal
      {R"(["/Bottle/Body", "/Bottle/Neck"])", 1, true},
  };
  for (const Case& c : kCases) {
    BottleRun run(c.parts);
    // Well after the removal at 6.2 s, so a missing call is truly absent and not just late.
    run.run_until(8.0);
    EXPECT_EQ(run.calls("laser_guns_on").size(), c.laserCalls) << c.parts;
    EXPECT_EQ(run.f.scene.find("/Bottle/Body") == nullptr, c.bodyRemoved) << c.parts;
    // The cap rises and is removed in all three rows, as that does not depend on the list of
    // parts.
    EXPECT_EQ(run.f.scene.find("/Bottle/Cap"), nullptr) << c.parts;
    // The condition reads as (laserCalls == 1 && bodyRemoved) ? 0 : 1. Only the complete list logs
    // nothing; an empty list and a list of one both give a single message.
    EXPECT_EQ(run.f.log_count("bottle.bottle_bend"), c.laserCalls == 1 && c.bodyRemoved ? 0 : 1) << c.parts;
  }
}

}  // namespace
}  // namespace mb::test
