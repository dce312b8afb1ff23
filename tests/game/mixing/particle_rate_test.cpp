// The hold-driven emission rate controllers: raising to a cap, lowering to
// a die-out that detaches the effect and cheers.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "game/mixing/particle_collision_handler.h"
#include "game/mixing/particle_rate_controller.h"
#include "platform/render/particle_system.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// An emitter with the controller under a turned parent, and a cheering crowd that is off.
std::string emitter_scene(const char* controller, const std::string& rate, const std::string& extra = "") {
  // Doubled braces are literal ones for fmt. The three slots take the rate as raw JSON, the
  // controller's type and then extra, which lands right after the type's value and so has to begin
  // with a comma when it is not empty.
  return fmt::format(R"({{"objects": [
    {{"name": "Body", "position": [1, 2, 3], "rotation": [0, 90, 0], "children": [
      {{"name": "Fx", "position": [1, 0, 0], "rotation": [10, 0, 0],
        "components": [{{"type": "ParticleSystem", "emissionRate": {}}}, {{"type": "{}"{}}}]}}]}},
    {{"name": "Joy", "active": false}}]}})",
                     rate, controller, extra);
}

// The scene's one emitter, wherever the die-out has moved it.
MinMaxRange rate(SceneFixture& f) { return f.scene.find_component<ParticleSystem>()->emission_rate(); }

// ---------------------------------------------------------------- ParticleRateController

TEST(ParticleRateController, RisesWhileHeldFromTheFirstHeldFrameAndNotOnTheReleaseFrame) {
  SceneFixture f(emitter_scene("ParticleRateController", "[4, 8]"));
  f.run_frames(5);
  EXPECT_EQ(rate(f), (MinMaxRange{4, 8}));  // idle before the first hold
  f.press_frame();                          // the pressed frame is a held frame
  // One frame adds 10 per second * 0.02 s = 0.2 to both ends of the range.
  EXPECT_NEAR(rate(f).minimum, 4.2f, 1e-5f);
  EXPECT_NEAR(rate(f).maximum, 8.2f, 1e-5f);
  // With the pressed frame this makes 50 held frames, so both ends have risen by 10.
  f.run_frames(49);  // 1 s of holding at 10 per second
  EXPECT_NEAR(rate(f).minimum, 14.0f, 1e-3f);
  EXPECT_NEAR(rate(f).maximum, 18.0f, 1e-3f);
  const MinMaxRange held = rate(f);
  f.release_frame();
  EXPECT_EQ(rate(f), held);
  f.run_frames(20);
  EXPECT_EQ(rate(f), held);  // stays on the emitter
}

TEST(ParticleRateController, OnlyTheMaximumIsCapped) {
  SceneFixture f(emitter_scene("ParticleRateController", "[300, 300]", R"(, "rateIncreaseSpeed": 20)"));
  f.press_frame();
  // 100 held frames at 0.4 each add 40. The maximum would pass 313 on the 33rd frame and stops
  // there, while the minimum goes on to 340 and ends above it.
  f.run_frames(99);  // 2 s at 20 per second
  EXPECT_EQ(rate(f).maximum, 313.0f);
  EXPECT_NEAR(rate(f).minimum, 340.0f, 1e-2f);
}

TEST(ParticleRateController, WithTheDefaultsAnEmptyRateReachesTheCapAfterAbout31Seconds) {
  SceneFixture f(emitter_scene("ParticleRateController", "0"));
  f.press_frame();
  // With the pressed frame that is 31.02 s, or about 310.2. The cap needs 31.3 s, which the
  // further 0.4 s passes.
  f.run_seconds(31.0);
  EXPECT_LT(rate(f).maximum, 313.0f);
  f.run_seconds(0.4);
  EXPECT_EQ(rate(f).maximum, 313.0f);
}

// ---------------------------------------------------------------- ParticleCollisionHandler

TEST(ParticleCollisionHandler, DiesOutAfterTenSecondsOfHoldingAndThenDetachesAndCheers) {
  SceneFixture f(emitter_scene("ParticleCollisionHandler", "[0, 50]", R"(, "poeple_joy": "/Joy")"));
  // The reference is taken up front because the die-out moves the object to the root, after which
  // this path no longer leads to it.
  GameObject& fx = f.object("/Body/Fx");
  // The parent is offset and turned by 90 degrees, so a detach that kept the local pose instead of
  // the world pose would show up in the comparisons below.
  const glm::vec3 worldPosition = fx.position();
  const glm::quat worldRotation = fx.rotation();
  f.press_frame();
  EXPECT_NEAR(rate(f).maximum, 49.9f, 1e-4f);
  // Each held frame takes off 5 per second * 0.02 s = 0.1. After 9.92 s of holding about 0.4 is
  // left, and the next 0.2 s brings it to zero.
  f.run_seconds(9.9);
  EXPECT_GT(rate(f).maximum, 0.0f);
  EXPECT_EQ(f.log_count("velmora"), 0);
  f.run_seconds(0.2);
  // The minimum began at 0 and has to stay there while the maximum falls, not go negative.
  EXPECT_EQ(rate(f), (MinMaxRange{0, 0}));
  EXPECT_EQ(f.log_count("velmora"), 1);
  EXPECT_EQ(fx.parent(), nullptr);
  EXPECT_NEAR(glm::distance(fx.position(), worldPosition), 0.0f, 1e-5f);
  // A quaternion and its negative are the same rotation, hence the absolute value.
  EXPECT_NEAR(std::abs(glm::dot(fx.rotation(), worldRotation)), 1.0f, 1e-6f);
  EXPECT_TRUE(f.object("/Joy").active_self());
}

// The died-out steps run once per hold, on its first held frame.
TEST(ParticleCollisionHandler, ADiedOutEmitterRepeatsTheDiedOutStepsOncePerHold) {
  SceneFixture f(emitter_scene("ParticleCollisionHandler", "0", R"(, "poeple_joy": "/Joy")"));
  // A rate of zero alone triggers nothing; the steps wait for a hold.
  f.run_frames(3);
  EXPECT_EQ(f.log_count("velmora"), 0);
  f.press_frame();
  EXPECT_EQ(f.log_count("velmora"), 1);
  EXPECT_TRUE(f.object("/Joy").active_self());
  f.run_frames(30);
  f.release_frame();
  f.run_frames(5);
  EXPECT_EQ(f.log_count("velmora"), 1);
  // Switched off by hand so that the second hold has to turn it on again for the last check to
  // pass.
  f.object("/Joy").set_active(false);
  f.press_frame();
  EXPECT_EQ(f.log_count("velmora"), 2);
  EXPECT_TRUE(f.object("/Joy").active_self());
}

TEST(ParticleCollisionHandler, TheCheeringObjectIsOptional) {
  struct Case {
    const char* name;
    std::string extra;
    bool destroyJoy;
  };
  // Two ways to have no cheering object: the field was never set, or its target was destroyed
  // after loading.
  const Case cases[] = {{"unset", "", false}, {"removed", R"(, "poeple_joy": "/Joy")", true}};
  for (const Case& c : cases) {
    SceneFixture f(emitter_scene("ParticleCollisionHandler", "0", c.extra));
    if (c.destroyJoy) f.scene.destroy(f.object("/Joy"));
    f.press_frame();
    EXPECT_EQ(f.log_count("velmora"), 1) << c.name;
    // Found at the root path, which already shows that the emitter has left its parent.
    EXPECT_EQ(f.object("/Fx").parent(), nullptr) << c.name;
  }
}

TEST(ParticleCollisionHandler, ReleaseFrameAndUnheldFramesLeaveTheRateAlone) {
  SceneFixture f(emitter_scene("ParticleCollisionHandler", "[10, 20]"));
  f.run_frames(5);
  EXPECT_EQ(rate(f), (MinMaxRange{10, 20}));
  f.press_frame();
  // Ten held frames with the pressed one, so the minimum drops by 1, from 10 to 9.
  f.run_frames(9);  // 0.2 s at 5 per second
  EXPECT_NEAR(rate(f).minimum, 9.0f, 1e-4f);
  const MinMaxRange held = rate(f);
  f.release_frame();
  f.run_frames(10);
  EXPECT_EQ(rate(f), held);
}

// ---------------------------------------------------------------- faults

TEST(ParticleRateControllers, WithoutAnEmitterTheyAreReportedAndHoldingIsHarmless) {
  for (const char* controller : {"ParticleRateController", "ParticleCollisionHandler"}) {
    SceneFixture f(fmt::format(R"({{"objects": [{{"name": "Fx", "components": [{{"type": "{}"}}]}}]}})", controller));
    f.press_frame();
    f.run_frames(10);
    f.release_frame();
    // One report for the whole hold, not one per held frame.
    EXPECT_EQ(f.log_count(fmt::format("test.json: /Fx: {}.ps", controller)), 1) << controller;
    // Without an emitter there is no rate to die out, so the died-out steps must not run.
    EXPECT_EQ(f.log_count("velmora"), 0) << controller;
  }
}

}  // namespace
}  // namespace mb::test
