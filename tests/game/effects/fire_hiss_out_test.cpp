// A fire put out by the water: it leaves its group at the first hit, steams,
// and dies down where it stands before it goes. Every hit is a real fall
// under gravity onto the fire's collider.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/effects/fire_hiss_out.h"
#include "platform/physics/collider.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

using nlohmann::json;

// A fire in the group "Fires" with its flames on a child, and `hitters`
// balls (tagged `tag`) falling onto it side by side, landing in the same step.
std::string fire_scene(int hitters, const std::string& tag = "velmora") {
  json objects = json::parse(R"([
    {"name": "Fires", "children": [
      {"name": "Fire", "position": [0, 1, 0], "scale": 2,
       "components": [{"type": "BoxCollider"},
                      {"type": "FireHissOut", "steamPrefab": "template:Steam"},
                      {"type": "Light", "lightType": "Point", "intensity": 2}],
       "children": [{"name": "Flames", "components": [
         {"type": "ParticleSystem", "emissionRate": [40, 60], "startSize": [0.4, 0.8]}]}]}]}])");
  for (int h = 0; h < hitters; ++h)
    objects.push_back({{"name", fmt::format("Water{}", h)},
                       {"tag", tag},
                       {"position", {-0.4 + 0.8 * h, 2.3, 0}},
                       {"scale", 0.4},
                       {"components", json::array({{{"type", "SphereCollider"}}, {{"type", "Rigidbody"}}})}});
  return json{{"templates", json::array({{{"name", "Steam"}}})}, {"objects", objects}}.dump();
}

TEST(FireHissOut, TheWaterPutsItOutAtOnceAndItDiesDownBeforeItGoes) {
  for (int hitters : {1, 2}) {
    SCOPED_TRACE(fmt::format("{} drops", hitters));
    SceneFixture f(fire_scene(hitters));
    GameObject& fire = f.object("/Fires/Fire");
    const ObjectRef fireRef = &fire;
    ASSERT_TRUE(f.run_until([&] { return !f.roots_named("Steam").empty(); }, 3.0));
    const double hitAt = f.scene.time();

    EXPECT_EQ(f.roots_named("Steam").size(), 1u) << "one puff, however many drops";
    EXPECT_EQ(f.roots_named("Steam")[0]->position(), fire.position());
    EXPECT_TRUE(f.object("/Fires").children().empty()) << "out of the count at the hit";
    EXPECT_EQ(fire.position(), glm::vec3(0, 1, 0)) << "where it stood";
    EXPECT_FALSE(fire.get<Collider>()->enabled()) << "later water passes by";

    f.run_to_game_time(hitAt + 0.5);
    // Half way down (give or take the frame of the hit), everything by the same share.
    const float left = fire.local_scale().x / 2.0f;
    EXPECT_NEAR(left, 0.5f, 0.03f);
    auto& flames = f.component<ParticleSystem>("/Fire/Flames");  // a top-level object now
    EXPECT_NEAR(flames.emission_rate().minimum, 40.0f * left, 1e-2f);
    EXPECT_NEAR(flames.emission_rate().maximum, 60.0f * left, 1e-2f);
    EXPECT_NEAR(flames.startSize.maximum, 0.8f * left, 1e-3f);
    EXPECT_NEAR(fire.get<Light>()->intensity, 2.0f * left, 1e-3f);

    f.run_to_game_time(hitAt + 1.01);
    EXPECT_FALSE(fireRef.valid()) << "out after 1 s";
    EXPECT_FALSE(f.roots_named("Steam").empty());
    f.run_to_game_time(hitAt + 3.01);
    EXPECT_TRUE(f.roots_named("Steam").empty());
  }
}

TEST(FireHissOut, OnlyTheWaterPutsItOut) {
  SceneFixture f(fire_scene(1, "Untagged"));
  f.run_seconds(1.5);
  EXPECT_FALSE(f.component<FireHissOut>("/Fires/Fire").dying());
  EXPECT_EQ(f.object("/Fires").children().size(), 1u);
  EXPECT_TRUE(f.roots_named("Steam").empty());
}

}  // namespace
}  // namespace mb::test
