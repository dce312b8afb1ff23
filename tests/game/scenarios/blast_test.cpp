// The explosive and the falling target, through real contacts: what an
// explosion copies, whom it pushes and when things go; what a hit target does.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "game/scenarios/explosion_force.h"
#include "platform/anim/animator.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigid_body.h"
#include "tests/support/blast_scene.h"

namespace mb::test {
namespace {

constexpr float kForce = 1000.0f;

// The explosive falls 0.1 onto `Floor` (tagged `floorTag`), with bodies
// floating around it at 10 units (and one at 300) in four directions.
std::string explosive_scene(const std::string& floorTag, const std::string& explosion = "\"template:Boom\"") {
  return fmt::format(R"("templates": [{{"name": "Boom"}}],
  "objects": [
    {{"name": "Floor", "tag": "{}", "position": [0, -0.5, 0], "scale": [4, 1, 4], "components": [{{"type": "BoxCollider"}}]}},
    {{"name": "Tnt", "position": [0, 0.6, 0], "components": [{{"type": "BoxCollider"}}, {{"type": "Rigidbody"}},
      {{"type": "ExplosionForce", "enabled": false, "explosionForce": {}, "explosion": {}}}]}},
    {{"name": "Crate", "position": [10, 0.5, 0], "components": [{{"type": "BoxCollider"}},
      {{"type": "Rigidbody", "useGravity": false}}]}},
    {{"name": "Twin", "position": [-10, 0.5, 0], "components": [{{"type": "BoxCollider"}}, {{"type": "SphereCollider"}},
      {{"type": "Rigidbody", "useGravity": false}}]}},
    {{"name": "Sensor", "position": [0, 0.5, -10], "components": [{{"type": "BoxCollider", "isTrigger": true}},
      {{"type": "Rigidbody", "useGravity": false}}]}},
    {{"name": "Compound", "position": [0, 0.5, 10], "components": [{{"type": "Rigidbody", "useGravity": false}}],
     "children": [{{"name": "Part", "components": [{{"type": "BoxCollider"}}]}}]}},
    {{"name": "Far", "position": [300, 0.5, 0], "components": [{{"type": "BoxCollider"}},
      {{"type": "Rigidbody", "useGravity": false}}]}}]
  )", floorTag, kForce, explosion);
}

glm::vec3 velocity(BlastScene& f, const char* path) { return f.component<Rigidbody>(path).velocity(); }

TEST(ExplosionForce, TouchingAnythingButAnEnemyOnlyLeavesAnEffectBehind) {
  BlastScene f(explosive_scene("Untagged"));
  f.run_seconds(3.0);
  auto booms = f.roots_named("Boom");
  ASSERT_EQ(booms.size(), 1u) << "one contact, one copy, and it stays";
  EXPECT_NEAR(glm::distance(booms[0]->position(), glm::vec3(0, 0.5f, 0)), 0.0f, 0.05f) << "copied at the explosive";
  EXPECT_NO_THROW(f.object("/Tnt")) << "the explosive is not removed";
  for (const char* path : {"/Crate", "/Twin", "/Sensor", "/Compound"}) EXPECT_EQ(velocity(f, path), glm::vec3(0)) << path;
}

// An effect with a solid collider touches the explosive as soon as it is
// copied; that contact is not a new explosion (it would copy again forever).
TEST(ExplosionForce, ItsOwnEffectTouchingItDoesNotSetItOffAgain) {
  BlastScene f(R"("templates": [{"name": "Boom", "components": [{"type": "SphereCollider", "radius": 0.7}]}],
    "objects": [{"name": "Floor", "position": [0, -0.5, 0], "scale": [4, 1, 4], "components": [{"type": "BoxCollider"}]},
      {"name": "Tnt", "position": [0, 0.6, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"},
        {"type": "ExplosionForce", "explosion": "template:Boom"}]}])");
  f.run_seconds(2.0);
  EXPECT_EQ(f.roots_named("Boom").size(), 1u);
  EXPECT_EQ(f.log_count("ExplosionForce.explosion"), 1);
}

struct Push {
  const char* path;
  int pushes;          // colliders of its own in range
  glm::vec3 away;      // from the explosive
};

TEST(ExplosionForce, AnEnemySetsItOffPushingEachBodyOncePerOwnColliderInRange) {
  BlastScene f(explosive_scene("Enemy"));
  ASSERT_TRUE(f.run_until([&] { return !f.roots_named("Boom").empty(); }, 1.0)) << "the explosive lands";
  const double blastTime = f.scene.time();
  f.run_frames(3);

  // Linear falloff over the 200-unit radius; a force acts over one fixed step.
  const float onePush = kForce * (1.0f - 10.0f / 200.0f) * float(kFixedStepSeconds);
  const Push table[] = {
      {"/Crate", 1, {1, 0, 0}},
      {"/Twin", 2, {-1, 0, 0}},    // box and sphere: pushed twice
      {"/Sensor", 1, {0, 0, -1}},  // a trigger volume counts as a collider here
      {"/Compound", 0, {0, 0, 1}}, // its collider's object has no body of its own
      {"/Far", 0, {1, 0, 0}},      // beyond the radius
  };
  for (const Push& row : table) {
    const glm::vec3 v = velocity(f, row.path);
    EXPECT_NEAR(glm::dot(v, row.away), onePush * float(row.pushes), 0.05f * onePush) << row.path;
    EXPECT_NEAR(glm::length(v - glm::dot(v, row.away) * row.away), 0.0f, 0.05f * onePush) << row.path;
  }

  f.run_seconds(2.0);
  const auto effectGone = f.times_of("removed", "object", "/Boom");
  const auto explosiveGone = f.times_of("removed", "object", "/Tnt");
  ASSERT_EQ(effectGone.size(), 1u);
  ASSERT_EQ(explosiveGone.size(), 1u);
  // The effect copy goes 0.5 s after the blast, the explosive 1 s after it.
  EXPECT_NEAR(effectGone[0] - blastTime, 0.5, f.frameSeconds + 1e-6);
  EXPECT_NEAR(explosiveGone[0] - blastTime, 1.0, f.frameSeconds + 1e-6);
}

// A ball tagged `tag` falls onto a heavy floating target whose `cube`
// component is switched off (contacts still reach it).
std::string target_scene(const std::string& tag) {
  return fmt::format(R"("objects": [
    {{"name": "Target", "components": [{{"type": "cube", "enabled": false, "newController": ["Fall"]}},
      {{"type": "Animator", "controller": "Idle"}}, {{"type": "CapsuleCollider"}},
      {{"type": "Rigidbody", "mass": 100, "useGravity": false}}]}},
    {{"name": "Ball", "tag": "{}", "position": [0, 1.5, 0], "components": [{{"type": "SphereCollider", "radius": 0.25}},
      {{"type": "Rigidbody"}}]}}]
  )", tag);
}

struct TargetCase {
  const char* tag;
  bool reacts;
};
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.tag; }

class CubeHit : public testing::TestWithParam<TargetCase> {};

TEST_P(CubeHit, OnlyAHittingObjectLogsGoesOffAndLetsTheTargetFall) {
  const TargetCase c = GetParam();
  BlastScene f(target_scene(c.tag));
  f.run_seconds(0.5);
  EXPECT_EQ(f.log_count("blast "), c.reacts ? 1 : 0);
  EXPECT_EQ(f.object("/Ball").active_self(), !c.reacts);
  EXPECT_EQ(f.component<Animator>("/Target").runtime_controller().name, c.reacts ? "Fall" : "Idle");
  EXPECT_EQ(f.component<Rigidbody>("/Target").use_gravity(), c.reacts);
  EXPECT_EQ(f.component<CapsuleCollider>("/Target").center(), c.reacts ? glm::vec3(0, 1, 0) : glm::vec3(0));
  f.run_seconds(1.0);
  if (c.reacts) EXPECT_LT(f.object("/Target").position().y, -3.0f) << "falls under gravity";
  else EXPECT_GT(f.object("/Target").position().y, -0.5f) << "only nudged by the ball resting on it";
}

INSTANTIATE_TEST_SUITE_P(Tags, CubeHit,
                         testing::Values(TargetCase{"velmora", true}, TargetCase{"Untagged", false},
                                         TargetCase{"Enemy", false}));

struct FaultCase {
  const char* name;
  std::string scene;
  std::vector<const char*> logged;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class BlastFaults : public testing::TestWithParam<FaultCase> {};

// Missing parts are named once each; what can still happen does.
TEST_P(BlastFaults, MissingPartsAreReportedWithoutStoppingTheRest) {
  const FaultCase& c = GetParam();
  BlastScene f(c.scene);
  f.run_seconds(2.0);
  for (const char* text : c.logged) EXPECT_EQ(f.log_count(text), 1) << text;
}

const FaultCase kBlastFaults[] = {
    {"ExplosionWithoutEffect", explosive_scene("Enemy", "null"), {"ExplosionForce.explosion"}},
    {"BareTarget",
     R"("objects": [{"name": "Target", "components": [{"type": "cube"}, {"type": "BoxCollider"}]},
        {"name": "Ball", "tag": "velmora", "position": [0, 1, 0], "components": [{"type": "SphereCollider", "radius": 0.25},
         {"type": "Rigidbody"}]}])",
     {"blast ", "cube.newController", "cube.Rigidbody", "cube.CapsuleCollider"}},
};

INSTANTIATE_TEST_SUITE_P(Scenes, BlastFaults, testing::ValuesIn(kBlastFaults),
                         [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(BlastFaults, AnExplosionWithoutEffectStillPushesAndGoes) {
  BlastScene f(explosive_scene("Enemy", "null"));
  f.run_seconds(2.0);
  EXPECT_GT(velocity(f, "/Crate").x, 1.0f);
  EXPECT_TRUE(f.roots_named("Tnt").empty());
}

}  // namespace
}  // namespace mb::test
