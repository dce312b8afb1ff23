// The aim guide draws a launcher's throw as it will fly: its ring lands where
// the arc from the launch velocity under gravity meets the ground, a body
// moving through the arc does not stop it, and it is gone with the weapon.

#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "platform/physics/physics_world.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/scene.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// A launcher 1 unit above the ground throwing at 10 units/s, 40 degrees up.
std::string guide_scene(const std::string& weapon, const std::string& extra = "") {
  return R"({
  "templates": [
    {"name": "Ball", "components": [{"type": "SphereCollider", "radius": 0.1}, {"type": "Rigidbody"}]},
    {"name": "Dot"}
  ],
  "objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
    {"name": "Launcher", "position": [0, 1, 0], "components": [
      {"type": "GunController", "tnt_prefab": "template:Ball", "bulletSpawnPoint": "/Launcher/Spawn", "speed": 10,
       "tnt": "/Launcher/Loaded", "win_lose": "/Launcher/Loaded"}],
      "children": [{"name": "Spawn", "rotation": [-50, 0, 0]}, {"name": "Loaded"}]},
    {"name": "Guide", "components": [{"type": "AimGuide", "weapon": ")" +
         weapon + R"(", "dot": "template:Dot", "dots": 30, "seconds": 3, "marker": "/Mark"}]},
    {"name": "Mark", "active": false})" +
         extra + R"(
  ]})";
}

// Where a throw from `from` at `velocity` comes down to y = 0.
glm::vec3 landing(glm::vec3 from, glm::vec3 velocity, float g) {
  const float t = (velocity.y + std::sqrt(velocity.y * velocity.y + 2.0f * g * from.y)) / g;
  return glm::vec3(from.x + velocity.x * t, 0.0f, from.z + velocity.z * t);
}

TEST(AimGuide, ItsRingLandsWhereTheThrowComesDown) {
  // A body drifting across the arc (a throw in flight) must not stop it.
  const std::string drifting =
      R"(, {"name": "Drifter", "position": [0, 3.2, -2.6], "components": [{"type": "SphereCollider", "radius": 0.6},
           {"type": "Rigidbody", "useGravity": false}]})";
  for (const std::string& extra : {std::string(), drifting}) {
    SCOPED_TRACE(extra.empty() ? "open air" : "a moving body in the way");
    SceneFixture s(guide_scene("/Launcher#GunController", extra));
    s.run_frames(2);
    const GameObject& spawn = s.object("/Launcher/Spawn");
    const float g = -s.scene.system<PhysicsWorld>().gravity().y;
    const glm::vec3 expected = landing(spawn.position(), spawn.up() * 10.0f, g);
    ASSERT_TRUE(s.object("/Mark").active_self());
    EXPECT_LT(glm::distance(s.object("/Mark").position(), expected), 0.1f);
    EXPECT_GT(glm::distance(expected, spawn.position()), 5.0f);  // a real arc, well away
  }
}

TEST(AimGuide, IsGoneWithTheWeapon) {
  SceneFixture s(guide_scene("/Launcher#GunController"));
  s.run_frames(2);
  const GameObject& guide = s.object("/Guide");
  ASSERT_EQ(guide.children().size(), 30u);
  EXPECT_TRUE(guide.children().front()->active_self());
  // The launcher put down, as a scenario's end does.
  for (Component* c : s.object("/Launcher").components())
    if (c->class_name() == "GunController") c->set_enabled(false);
  s.run_frames(1);
  EXPECT_FALSE(s.object("/Mark").active_self());
  for (const GameObject* dot : guide.children()) EXPECT_FALSE(dot->active_self());
}

TEST(AimGuide, AWeaponItCannotReadIsReportedAndNothingIsDrawn) {
  SceneFixture s(guide_scene("/Ground#BoxCollider"));
  s.run_frames(3);
  EXPECT_EQ(s.log_count("AimGuide.weapon: is neither a GunController nor a ContinuousFireController"), 1);
  EXPECT_FALSE(s.object("/Mark").active_self());
  for (const GameObject* dot : s.object("/Guide").children()) EXPECT_FALSE(dot->active_self());
}

}  // namespace
}  // namespace mb::test
