// The physics world through the runtime: contact and trigger notices between
// scene objects, frozen axes, ray casts and sphere overlaps, explosion pushes,
// run-time bodies, handlers that destroy what they touch, and the
// broadphase tree as many colliders join.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_state.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "tests/platform/physics/physics_probe.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

using test::PhysicsProbe;

// One unit thick and centred at y -0.5, so its top face lies at y 0 and a resting object's height
// is half its own size.
constexpr const char* kGround =
    R"({"name": "Ground", "position": [0, -0.5, 0], "scale": [20, 1, 20],
        "components": [{"type": "BoxCollider"}, {"type": "PhysicsProbe"}]})";

// The doubled braces are fmt's escape for literal ones. The JSON passed as an argument needs no
// such escape, and the ground comes first in the list.
std::string scene_with(const std::string& objects) { return fmt::format(R"({{"objects": [{}, {}]}})", kGround, objects); }

// Adds short access to the probes and the physics world to the shared scene fixture.
struct PhysicsScene : test::SceneFixture {
  PhysicsProbe& probe(const char* path) { return component<PhysicsProbe>(path); }
  PhysicsWorld& world() { return scene.system<PhysicsWorld>(); }
};

// ---------------------------------------------------------------- notices

TEST(PhysicsNotices, FallingBoxTouchesGroundOnceAndAgainAfterLeaving) {
  // The ground and the box each carry a probe, so one touch can be checked from both sides, with
  // the normal and the other object swapped.
  PhysicsScene f;
  f.load(scene_with(R"({"name": "Box", "position": [0, 2, 0],
      "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}, {"type": "PhysicsProbe", "enabled": false}]})"));
  f.run_seconds(2.0);
  PhysicsProbe& box = f.probe("/Box");
  PhysicsProbe& ground = f.probe("/Ground");
  // A fatal check, since the lines below index the first contact.
  ASSERT_EQ(box.contacts.size(), 1u) << "a disabled component still hears contacts, once while resting";
  ASSERT_EQ(ground.contacts.size(), 1u);
  EXPECT_EQ(box.contacts[0].other.get(), &f.object("/Ground"));
  EXPECT_EQ(ground.contacts[0].other.get(), &f.object("/Box"));
  EXPECT_EQ(ground.contacts[0].otherRigidbody.get(), f.object("/Box").get<Rigidbody>());
  EXPECT_FALSE(box.contacts[0].otherRigidbody.valid()) << "the ground is static";
  EXPECT_NEAR(box.contacts[0].normal.y, 1.0f, 1e-3f) << "points from the other toward the receiver";
  EXPECT_NEAR(ground.contacts[0].normal.y, -1.0f, 1e-3f);
  // Seen from the box, the velocity is the ground's minus its own falling one, which makes y
  // positive.
  EXPECT_GT(box.contacts[0].relativeVelocity.y, 3.0f) << "the impact speed: the ground comes up at the box";
  EXPECT_NEAR(f.object("/Box").position().y, 0.5f, 0.02f) << "the box rests on the ground";

  f.object("/Box").set_position({0, 2, 0});  // moved by code: the body is teleported
  // The jump to y 2 parts the pair, and the second landing counts as a new touch. Without the
  // parting the count would stay at 1.
  f.run_seconds(2.0);
  EXPECT_EQ(box.contacts.size(), 2u) << "touching again after separating notifies again";
}

TEST(PhysicsNotices, TriggerEnterReachesBothSidesWithTheOtherCollider) {
  // The ball's collider sits on a child: the body's object hears its notices too.
  PhysicsScene f;
  // The zone fills y 2.5 to 3.5 in the path of a ball that starts at y 6, so the ball has to pass
  // through it to reach the ground.
  f.load(scene_with(R"({"name": "Zone", "position": [0, 3, 0], "scale": [2, 1, 2],
      "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "PhysicsProbe"}]},
     {"name": "Ball", "position": [0, 6, 0], "components": [{"type": "Rigidbody"}, {"type": "PhysicsProbe"}],
      "children": [{"name": "Skin", "components": [{"type": "SphereCollider", "radius": 0.25}, {"type": "PhysicsProbe"}]}]})"));
  f.run_seconds(3.0);
  PhysicsProbe& zone = f.probe("/Zone");
  ASSERT_EQ(zone.triggers.size(), 1u) << "one enter while the ball falls through";
  EXPECT_EQ(zone.triggers[0].get(), f.object("/Ball/Skin").get<SphereCollider>());
  // The collider belongs to Skin, but the Rigidbody sits on its parent, so the body's object is
  // Ball.
  EXPECT_EQ(&zone.triggers[0]->body_object(), &f.object("/Ball"));
  EXPECT_TRUE(zone.contacts.empty()) << "a trigger is never a solid contact";
  // The child with the collider and the parent with the body each hear the same trigger and the
  // same ground contact once.
  for (const char* side : {"/Ball", "/Ball/Skin"}) {
    PhysicsProbe& ball = f.probe(side);
    ASSERT_EQ(ball.triggers.size(), 1u) << side;
    EXPECT_EQ(ball.triggers[0].get(), f.object("/Zone").get<BoxCollider>());
    ASSERT_EQ(ball.contacts.size(), 1u) << side << ": through the trigger onto the ground";
    EXPECT_EQ(ball.contacts[0].thisCollider.get(), f.object("/Ball/Skin").get<SphereCollider>());
  }
  EXPECT_EQ(f.probe("/Ground").contacts.at(0).other.get(), &f.object("/Ball")) << "the other is the body's object";
  EXPECT_NEAR(f.object("/Ball").position().y, 0.25f, 0.02f);
}

// What should be left after the ground's first probe has reacted to the box landing on it.
struct HandlerCase {
  const char* reaction;  // of the ground's first probe
  bool boxSurvives, groundSurvives;
  size_t secondProbeContacts;  // heard by the ground's second probe
  bool boxRests;
};

void PrintTo(const HandlerCase& c, std::ostream* os) { *os << (*c.reaction ? c.reaction : "none"); }

class PhysicsHandlers : public testing::TestWithParam<HandlerCase> {};

// The ground has two probes. The first reacts, and the second shows whether a notice still goes
// out after that reaction has changed the scene.
TEST_P(PhysicsHandlers, HandlerMayDestroyOrSwitchOffEitherSide) {
  const HandlerCase& c = GetParam();
  PhysicsScene f;
  f.load(fmt::format(R"({{"objects": [
      {{"name": "Ground", "position": [0, -0.5, 0], "scale": [20, 1, 20],
        "components": [{{"type": "BoxCollider"}}, {{"type": "PhysicsProbe", "reaction": "{}"}}, {{"type": "PhysicsProbe"}}]}},
      {{"name": "Box", "position": [0, 1, 0],
        "components": [{{"type": "BoxCollider"}}, {{"type": "Rigidbody"}}, {{"type": "PhysicsProbe"}}]}}]}})",
                     c.reaction));
  // References that can be asked whether their object still exists. A plain reference would dangle
  // once a handler had destroyed it.
  ObjectRef box = &f.object("/Box"), ground = &f.object("/Ground");
  // Component 0 is the collider and 1 the reacting probe, so 2 is the listener. This raw pointer
  // dies with the ground, which is why it is read only when the ground survives.
  PhysicsProbe* second = static_cast<PhysicsProbe*>(ground->components()[2]);
  f.run_seconds(2.0);
  ASSERT_EQ(box.valid(), c.boxSurvives);
  ASSERT_EQ(ground.valid(), c.groundSurvives);
  if (c.groundSurvives) {
    EXPECT_EQ(second->contacts.size(), c.secondProbeContacts)
        << "skipped once the other side is destroyed or the receiver is off";
  }
  if (c.boxSurvives) {
    // A resting box has its centre near 0.5. One whose ground has gone falls on and is far below
    // 0.4 after two seconds.
    EXPECT_EQ(box->position().y > 0.4f, c.boxRests) << box->position().y;
  }
  f.run_seconds(0.5);  // the world stays sound after the handlers ran
}

// Switching off the other side does not hold back the second probe's notice, but destroying it
// does. A box that was switched off stays where it touched and so counts as resting. When the
// ground destroys itself or goes off, its second probe hears nothing and the box falls on. The
// boxRests of a destroyed box is never looked at.
INSTANTIATE_TEST_SUITE_P(Reactions, PhysicsHandlers,
                         testing::Values(HandlerCase{"", true, true, 1, true},
                                         HandlerCase{"destroy_other", false, true, 0, false},
                                         HandlerCase{"destroy_self", true, false, 0, false},
                                         HandlerCase{"off_other", true, true, 1, true},
                                         HandlerCase{"off_self", true, true, 0, false}),
                         [](const auto& info) { return *info.param.reaction ? std::string(info.param.reaction) : "none"; });

// ---------------------------------------------------------------- constraints

struct FreeAxisCase {
  const char* name;
  // The one flag taken out of FreezeAll. It has to agree with `axis` and `rotation` below, which
  // tell the test where movement is expected.
  RigidbodyConstraints free;
  int axis;       // 0..2
  bool rotation;  // the free axis is a rotation
};

void PrintTo(const FreeAxisCase& c, std::ostream* os) { *os << c.name; }

class PhysicsConstraints : public testing::TestWithParam<FreeAxisCase> {};

// Pushes and twists the box along all three axes at once, so a frozen axis that gave way would
// show.
TEST_P(PhysicsConstraints, EverythingFrozenButOneAxisHolds) {
  const FreeAxisCase& c = GetParam();
  PhysicsScene f;
  f.load(R"({"objects": [{"name": "Box", "position": [1, 2, 3],
      "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "useGravity": false}]}]})");
  Rigidbody& body = *f.object("/Box").get<Rigidbody>();
  // Clears one bit of the full set, which leaves five of the six axes locked.
  body.set_constraints(RigidbodyConstraints::FreezeAll & ~c.free);
  body.add_force({3, 4, 5}, ForceMode::Impulse);
  body.add_torque({1, 2, 3}, ForceMode::Impulse);
  // Gravity is off in the file and switched on here, so it too pulls against the frozen axes.
  body.set_use_gravity(true);
  f.run_seconds(1.0);
  glm::vec3 moved = f.object("/Box").position() - glm::vec3(1, 2, 3);
  // At most one rotation axis is free, so the Euler angles do not mix and each can be read by
  // itself.
  glm::vec3 turned = glm::eulerAngles(f.object("/Box").rotation());
  for (int axis = 0; axis < 3; ++axis) {
    // Over the three rounds, just one of the six flags is true for each case.
    bool freeMove = !c.rotation && axis == c.axis, freeTurn = c.rotation && axis == c.axis;
    // Comparing for equality tests both directions: the free axis must pass 0.1 and a frozen one
    // must not.
    EXPECT_EQ(std::abs(moved[axis]) > 0.1f, freeMove) << "position axis " << axis;
    EXPECT_EQ(std::abs(turned[axis]) > 0.1f, freeTurn) << "rotation axis " << axis;
  }
}

// One case for each position axis and each rotation axis, so every single flag is tried as the
// free one.
INSTANTIATE_TEST_SUITE_P(FreeAxes, PhysicsConstraints,
                         testing::Values(FreeAxisCase{"PositionX", RigidbodyConstraints::FreezePositionX, 0, false},
                                         FreeAxisCase{"PositionY", RigidbodyConstraints::FreezePositionY, 1, false},
                                         FreeAxisCase{"PositionZ", RigidbodyConstraints::FreezePositionZ, 2, false},
                                         FreeAxisCase{"RotationX", RigidbodyConstraints::FreezeRotationX, 0, true},
                                         FreeAxisCase{"RotationY", RigidbodyConstraints::FreezeRotationY, 1, true},
                                         FreeAxisCase{"RotationZ", RigidbodyConstraints::FreezeRotationZ, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsConstraintsField, SceneReadsBitsOrNamesAndRejectsOthers) {
  PhysicsScene f;
  f.load(R"({"objects": [
      {"name": "A", "components": [{"type": "Rigidbody", "constraints": 122}]},
      {"name": "B", "components": [{"type": "Rigidbody", "constraints": ["FreezePositionX", "FreezePositionZ", "FreezeRotation"]}]}]})");
  // The number and the list of names are compared with each other, so both notations must lead to
  // the same set of flags.
  EXPECT_EQ(f.object("/A").get<Rigidbody>()->constraints(), f.object("/B").get<Rigidbody>()->constraints());
  PhysicsScene g;
  // A number or a name that fits no constraint stops the load instead of being dropped.
  EXPECT_THROW(g.load(R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody", "constraints": 1}]}]})"),
               SceneLoadError);
  EXPECT_THROW(g.load(R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody", "constraints": ["Freeze"]}]}]})"),
               SceneLoadError);
}

// ---------------------------------------------------------------- queries

constexpr const char* kQueryScene = R"({"objects": [
    {"name": "Wall", "position": [0, 0, -10], "components": [{"type": "BoxCollider"}]},
    {"name": "Crate", "position": [0, 0, -5], "components": [{"type": "Rigidbody", "useGravity": false}],
     "children": [{"name": "Lid", "position": [0, 0, 0], "components": [{"type": "BoxCollider"}]}]},
    {"name": "Zone", "position": [0, 0, -3], "components": [{"type": "BoxCollider", "isTrigger": true}]},
    {"name": "Gone", "position": [0, 0, -2], "active": false, "components": [{"type": "BoxCollider"}]},
    {"name": "Gun", "position": [0, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.5}]}]})";

// The objects stand in a row along -z: the gun at the origin, then Gone, Zone, Lid and Wall. Each
// cast takes away or lets in one of them, so the nearest hit moves along the row.
TEST(PhysicsQueries, RayFindsClosestHitWithTheHitBodysObject) {
  PhysicsScene f;
  f.load(kQueryScene);
  PhysicsWorld& world = f.world();
  auto hit = world.raycast({0, 0, 0}, {0, 0, -1});
  ASSERT_TRUE(hit) << "the ray leaves the gun's own sphere without hitting it";
  EXPECT_EQ(hit->object.get(), &f.object("/Crate/Lid")) << "off objects and triggers are skipped";
  EXPECT_EQ(hit->bodyObject.get(), &f.object("/Crate")) << "the collider on a child belongs to the body";
  EXPECT_EQ(hit->rigidbody.get(), f.object("/Crate").get<Rigidbody>());
  // Lid is a unit box centred at z -5, so its near face is 4.5 away, and the normal points back
  // towards the ray's start.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, 1.0f, 1e-3f);

  // The direction has length 2 and still finds the zone. The distance has to be spelled out here
  // to reach the trigger argument after it.
  auto zone = world.raycast({0, 0, 0}, {0, 0, -2}, kUnlimitedDistance, QueryTriggers::Include);
  ASSERT_TRUE(zone);
  EXPECT_EQ(zone->object.get(), &f.object("/Zone"));
  // The limit stops 0.1 short of Lid's face, and the nearer zone is a trigger and does not count.
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, -1}, 4.4f)) << "beyond the distance limit";

  // Switching off the parent takes Lid's collider out too, which leaves the wall as the nearest
  // hit.
  f.object("/Crate").set_active(false);
  hit = world.raycast({0, 0, 0}, {0, 0, -1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object.get(), &f.object("/Wall"));
  EXPECT_EQ(hit->bodyObject.get(), &f.object("/Wall")) << "a static collider is its own body object";

  f.object("/Wall").set_position({0, 0, -20});  // moved by code between steps
  // No step runs between the move and this cast, so the query itself must see the new place: 20 -
  // 0.5 = 19.5.
  hit = world.raycast({0, 0, 0}, {0, 0, -1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 19.5f, 1e-3f);
  // Disabling just the collider is enough to hide the wall, although its object stays active.
  f.object("/Wall").get<BoxCollider>()->set_enabled(false);
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, -1}));
}

TEST(PhysicsQueries, SphereOverlapReturnsEveryOverlappingColliderOnce) {
  PhysicsScene f;
  f.load(kQueryScene);
  // The names are not sorted, so the comparisons below check the order of the results as well.
  auto names = [&](float radius, QueryTriggers triggers) {
    std::vector<std::string> out;
    for (auto& c : f.world().overlap_sphere({0, 0, -4}, radius, triggers)) out.push_back(c->object().name());
    return out;
  };
  // From z -4, both Lid's near face at -4.5 and Zone's far face at -3.5 are 0.5 away, within the
  // radius of 0.6.
  EXPECT_EQ(names(0.6f, QueryTriggers::Ignore), std::vector<std::string>({"Lid"}));
  EXPECT_EQ(names(0.6f, QueryTriggers::Include), std::vector<std::string>({"Lid", "Zone"}));
  // The wall's face is 5.5 away and the gun's surface 3.5, so 5.6 takes in both.
  EXPECT_EQ(names(5.6f, QueryTriggers::Ignore), std::vector<std::string>({"Wall", "Lid", "Gun"}))
      << "in the order they joined; the off object is left out";
}

// ---------------------------------------------------------------- forces

TEST(PhysicsForces, ExplosionPushesAwayFallingOffToTheRadius) {
  // Three bodies at distances 1, 2 and 5 from a blast of radius 4 show the falloff, the effect of
  // mass and the cut-off.
  PhysicsScene f;
  f.load(R"({"objects": [
      {"name": "Near", "position": [1, 0, 0], "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "useGravity": false, "angularDrag": 0}]},
      {"name": "Mid", "position": [0, 0, -2], "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "useGravity": false, "mass": 2}]},
      {"name": "Far", "position": [0, 5, 0], "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "useGravity": false}]}]})");
  const glm::vec3 centre(0.0f);
  for (const char* name : {"/Near", "/Mid", "/Far"})
    f.object(name).get<Rigidbody>()->add_explosion_force(100.0f, centre, 4.0f);
  // A single step, so each velocity comes from one application of the force.
  f.scene.step(0.02);
  // Force mode: dv = F * (1 - d / r) * step / m along the line from the centre.
  EXPECT_NEAR(glm::length(f.object("/Near").get<Rigidbody>()->velocity() - glm::vec3(100 * 0.75f * 0.02f, 0, 0)), 0.0f, 1e-3f);
  // Mid is halfway to the rim and has mass 2: 100 * 0.5 * 0.02 / 2 = 0.5 units per second along
  // -z.
  EXPECT_NEAR(glm::length(f.object("/Mid").get<Rigidbody>()->velocity() - glm::vec3(0, 0, -100 * 0.5f * 0.02f / 2)), 0.0f, 1e-3f);
  // Exactly zero, as a body at distance 5 must get no push at all.
  EXPECT_EQ(f.object("/Far").get<Rigidbody>()->velocity(), glm::vec3(0.0f)) << "beyond the radius";

  Rigidbody& near = *f.object("/Near").get<Rigidbody>();
  // Clears the 1.5 units per second left from the first blast, so that the next reading is the
  // impulse alone.
  near.set_velocity(glm::vec3(0.0f));
  // The centre is 1 unit to the left and the upward modifier is 1, so the push runs along (1, 1,
  // 0). With a length of 10 that is about 7.07 on x and on y.
  near.add_explosion_force(10.0f, near.position() - glm::vec3(1, 0, 0), 0.0f, 1.0f, ForceMode::Impulse);
  glm::vec3 v = near.velocity();
  EXPECT_NEAR(glm::length(v), 10.0f, 1e-3f) << "an impulse acts at once; no radius means no falloff";
  EXPECT_NEAR(v.x, v.y, 1e-3f) << "the upward modifier lifts the push";
}

// The collider exists before the body does, so adding the Rigidbody must turn a static shape into
// part of a moving one.
TEST(PhysicsForces, BodyAddedAtRunTimeTakesOverTheObjectsCollider) {
  PhysicsScene f;
  f.load(scene_with(R"({"name": "Piece", "position": [0, 3, 0], "components": [{"type": "BoxCollider"}]})"));
  GameObject& piece = f.object("/Piece");
  f.run_seconds(0.5);
  EXPECT_EQ(piece.position().y, 3.0f) << "a collider alone is static";
  Rigidbody* body = piece.add<Rigidbody>();
  body->set_mass(0.125f);
  // Both changes come before the next step, so the blast and the later fall must use the new place
  // and size, not those the body was made with.
  piece.set_position({0, 3, 2});  // placed and sized after the body was made
  piece.set_local_scale(glm::vec3(0.5f));
  // The centre is half a unit in front on +z, inside the radius of 1, so the piece is pushed
  // towards -z at half strength.
  body->add_explosion_force(10.0f, piece.position() + glm::vec3(0, 0, 0.5f), 1.0f);
  EXPECT_EQ(piece.get<BoxCollider>()->attached_rigidbody(), body);
  f.run_seconds(2.0);
  // A unit box at scale 0.5 rests with its centre at 0.25. At its old size it would stop at 0.5.
  EXPECT_NEAR(piece.position().y, 0.25f, 0.02f) << "falls and rests on the ground at its scaled size";
  EXPECT_LT(piece.position().z, 1.9f) << "pushed away from the explosion";
  EXPECT_NEAR(piece.position().x, 0.0f, 0.05f);
  // The static ground does not count as a body, and adding the Rigidbody must have made just one.
  EXPECT_EQ(f.world().body_count(), 1u);
}

// A piece that shrinks while it rests (shatter pieces do) follows its size:
// it sinks onto the ground as its box gets smaller, frame by frame.
TEST(PhysicsForces, ABodyThatShrinksOnTheGroundSettlesAtItsSize) {
  PhysicsScene f;
  f.load(scene_with(R"({"name": "Piece", "position": [0, 0.5, 0],
    "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]})"));
  GameObject& piece = f.object("/Piece");
  // Lets the piece come to rest first, so that the loop tests a body that is already settled.
  f.run_seconds(0.5);
  for (int frame = 0; frame < 50; ++frame) {
    // The scale goes from 0.99 in the first frame to 0.5 in the last.
    piece.set_local_scale(glm::vec3(1.0f - 0.01f * float(frame + 1)));
    f.run_frames(1);
    // The limit is half the current size plus 0.02. A piece left hanging at 0.5 would break it by
    // frame 4, where the limit is 0.495.
    EXPECT_LT(piece.position().y, 0.5f * piece.local_scale().y + 0.02f) << "frame " << frame;
  }
  f.run_seconds(1.0);
  EXPECT_NEAR(piece.position().y, 0.25f, 0.02f);
  EXPECT_EQ(f.world().body_count(), 1u);
}

// Time scale 0 stops the fall without taking the box out of the world, while switching the object
// off removes its body and its collider.
TEST(PhysicsForces, NothingMovesAtTimeScaleZeroAndOffObjectsLeaveTheWorld) {
  PhysicsScene f;
  f.load(scene_with(R"({"name": "Box", "position": [0, 3, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]})"));
  f.scene.set_time_scale(0.0);
  f.run_seconds(1.0);
  // An exact comparison, since not even one small step may have moved the box.
  EXPECT_EQ(f.object("/Box").position().y, 3.0f);
  f.scene.set_time_scale(1.0);
  f.run_seconds(0.2);
  float y = f.object("/Box").position().y;
  EXPECT_LT(y, 3.0f);
  f.object("/Box").set_active(false);
  // Read without a step in between: the body leaves as soon as the object goes off, and the one
  // collider left is the ground's.
  EXPECT_EQ(f.world().body_count(), 0u);
  EXPECT_EQ(f.world().collider_count(), 1u);
  f.run_seconds(0.5);
  // Half a second out of the world must not move the box at all.
  EXPECT_EQ(f.object("/Box").position().y, y);
  f.object("/Box").set_active(true);
  f.run_seconds(0.1);
  EXPECT_LT(f.object("/Box").position().y, y) << "back in the world, still falling";
}

// ---------------------------------------------------------------- joining

// Bullet inserts a new leaf beside its nearest one, so a row of colliders
// joining in order grows its tree one level per box unless kept in shape.
class PhysicsJoining : public testing::TestWithParam<bool> {};

// Runs once with the boxes in the scene file and once with them made by code, since the tree must
// stay shallow for colliders that join together and for those that join one at a time.
TEST_P(PhysicsJoining, ARowOfBoxesKeepsTheTreeShallowAndEveryBoxSolid) {
  constexpr int kBoxes = 3000;
  const bool atRunTime = GetParam();  // else all in the scene file
  // Unit boxes 1.5 apart, with gaps of 0.5 between them. Box 2000 stands at x 3000, right below
  // the ball.
  auto box_at = [](int i) { return glm::vec3(float(i) * 1.5f, 0.5f, 0.0f); };
  nlohmann::json objects = nlohmann::json::array();
  objects.push_back(nlohmann::json::parse(R"({"name": "Ball", "position": [3000, 3, 0],
      "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "Rigidbody"}, {"type": "PhysicsProbe"}]})"));
  // The flag is part of the loop condition, so just one of the two loops runs in each mode.
  for (int i = 0; i < kBoxes && !atRunTime; ++i)
    objects.push_back({{"name", fmt::format("Box{}", i)},
                       {"position", {box_at(i).x, box_at(i).y, box_at(i).z}},
                       {"components", {{{"type", "BoxCollider"}}}}});
  PhysicsScene f;
  f.load_document({{"objects", objects}});
  for (int i = 0; i < kBoxes && atRunTime; ++i) {
    GameObject& box = f.scene.create_object(fmt::format("Box{}", i));
    // Placed before the collider is added, so the box joins the world at its own spot in the row.
    box.set_position(box_at(i));
    box.add<BoxCollider>();
  }
  // The limit leaves slack above the ideal depth, while a tree that grew one level per box would
  // be about 3000 deep.
  EXPECT_LE(PhysicsState::of(f.world()).broadphase.dynamic_tree_depth(), 32) << "a balanced tree of 3000 leaves is 12 deep";
  // The ball starts at y 3 and touches the box's top with its centre at 1.5, a fall that fits well
  // into one second.
  f.run_seconds(1.0);
  PhysicsProbe& ball = f.probe("/Ball");
  ASSERT_EQ(ball.contacts.size(), 1u) << "the ball lands on box 2000";
  EXPECT_EQ(ball.contacts[0].other.get(), &f.object("/Box2000"));
  // A ray straight down onto the last box, at x 4498.5, checks that reshaping the tree has not
  // lost the newest leaf.
  auto hit = f.world().raycast(box_at(kBoxes - 1) + glm::vec3(0, 5, 0), {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object.get(), &f.object(fmt::format("/Box{}", kBoxes - 1)));
}

INSTANTIATE_TEST_SUITE_P(LoadedOrMadeOneByOne, PhysicsJoining, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "AtRunTime" : "InTheFile"; });

}  // namespace
}  // namespace mb
