// Particle emitters simulated headless.

#include <gtest/gtest.h>

#include "platform/render/particle_system.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

// Runs particle emitters in one-object scenes and inspects their list of live particles after a
// known stretch of simulated time. The helper pastes the caller's JSON fields in after the
// component type, so they must be key and value pairs with no trailing comma. Each test loads the
// scene before it looks up /Fx, then steps frames and compares counts, ages or motion. Between
// them they cover emission rate, seeded repeats, stopping, gravity and the choice of clock.
std::string emitter_scene(const std::string& fields) {
  return R"({"objects": [{"name": "Fx", "position": [0, 1, 0], "components": [{"type": "ParticleSystem", )" + fields +
         "}]}]}";
}

// Particles alive after 1 s of 50 frames, for rate pairs written three ways.
TEST(ParticleSystemTest, EmissionRatePairSetsHowManyAreBorn) {
  struct Case {
    const char* rate;
    int minimum, maximum;
  };
  // A fixed rate of 40 may still hold a fraction of a particle at the last frame, hence 39. A
  // random pair is checked against a band around its mean of 40.
  const Case cases[] = {{"0", 0, 0},
                        {"[0, 0]", 0, 0},
                        {"40", 39, 40},
                        {"[20, 60]", 30, 50},
                        {"{\"min\": 60, \"max\": 20}", 30, 50},  // either order
                        {"[-5, -1]", 0, 0}};
  for (const Case& c : cases) {
    test::SceneFixture fx;
    // A lifetime of 10 s outlasts the run, so the live count equals the number born.
    fx.load(emitter_scene(std::string(R"("startLifetime": 10, "emissionRate": )") + c.rate));
    fx.run_seconds(1.0);
    auto* ps = fx.scene.find("/Fx")->get<ParticleSystem>();
    int alive = static_cast<int>(ps->particles().size());
    EXPECT_GE(alive, c.minimum) << c.rate;
    EXPECT_LE(alive, c.maximum) << c.rate;
  }
}

TEST(ParticleSystemTest, RateIsReadAndWrittenAsAPair) {
  test::SceneFixture fx;
  fx.load(emitter_scene(R"("emissionRate": [1, 2])"));
  auto* ps = fx.scene.find("/Fx")->get<ParticleSystem>();
  MinMaxRange rate = ps->emission_rate();
  EXPECT_EQ(rate, (MinMaxRange{1, 2}));
  // The local pair is a copy, so the emitter takes the new maximum only through the setter.
  rate.maximum = 313;
  ps->set_emission_rate(rate);
  EXPECT_EQ(ps->emission_rate(), (MinMaxRange{1, 313}));
}

TEST(ParticleSystemTest, SameSeedSameParticlesAndOffClears) {
  auto run = [](uint64_t seed) {
    test::SceneFixture fx(seed);
    fx.load(emitter_scene(R"("emissionRate": [10, 30], "startSpeed": [1, 3], "gravity": 1, "spreadDegrees": 40)"));
    fx.run_seconds(0.5);
    // The list is returned by value, as the fixture and its emitter are gone once the lambda ends.
    return fx.scene.find("/Fx")->get<ParticleSystem>()->particles();
  };
  auto a = run(7), b = run(7);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);

  test::SceneFixture fx;
  // At 0.2 s the burst is still within its 0.3 s life, so newly emitted particles add to the five.
  fx.load(emitter_scene(R"("emissionRate": 100, "burstCount": 5, "startLifetime": 0.3)"));
  auto* ps = fx.scene.find("/Fx")->get<ParticleSystem>();
  EXPECT_EQ(ps->particles().size(), 5u);  // the burst when it comes on
  fx.run_seconds(0.2);
  EXPECT_GT(ps->particles().size(), 5u);
  ps->stop();
  // 0.4 s is longer than a lifetime, so even a particle born just before the stop has expired.
  fx.run_seconds(0.4);
  EXPECT_TRUE(ps->particles().empty());  // stopped: the live ones played out
  ps->play();
  fx.run_seconds(0.1);
  EXPECT_FALSE(ps->particles().empty());
  // Switching the object off empties the list with no frame in between, whereas stop() lets live
  // particles finish.
  fx.scene.find("/Fx")->set_active(false);
  EXPECT_TRUE(ps->particles().empty());
}

TEST(ParticleSystemTest, GravityPullsParticlesDown) {
  test::SceneFixture fx;
  fx.load(emitter_scene(R"("emissionRate": 0, "burstCount": 20, "startSpeed": 0, "gravity": 1, "startLifetime": 5)"));
  fx.run_seconds(1.0);
  for (const Particle& p : fx.scene.find("/Fx")->get<ParticleSystem>()->particles()) {
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
    // In 1 s a particle falls about 0.5 * 9.81 = 4.9 units from height 1, well past the bound of
    // -3.
    EXPECT_LT(p.position.y, 1.0f - 4.0f);
  }
}

// With the game time stopped (a fail panel up), a burst only plays out when
// its emitter runs on the real frame time.
TEST(ParticleSystemTest, StoppedTimeFreezesABurstUnlessItPlaysOnUnscaledTime) {
  for (bool unscaled : {false, true}) {
    SCOPED_TRACE(unscaled ? "unscaled" : "scaled");
    test::SceneFixture fx;
    fx.load(emitter_scene(std::string(R"("emissionRate": 0, "burstCount": 10, "startSpeed": 2, "startLifetime": 0.5, )") +
                          R"("unscaledTime": )" + (unscaled ? "true" : "false")));
    fx.scene.set_time_scale(0.0);
    auto* ps = fx.scene.find("/Fx")->get<ParticleSystem>();
    fx.run_seconds(0.2);
    ASSERT_EQ(ps->particles().size(), 10u);
    // On the real frame time the particles are 0.2 s old by now, while on stopped game time they
    // have not aged. The threshold of 0.1 s separates the two.
    for (const Particle& p : ps->particles()) EXPECT_EQ(p.ageSeconds > 0.1f, unscaled);
    // This brings the real time to 0.6 s, beyond the 0.5 s lifetime.
    fx.run_seconds(0.4);
    EXPECT_EQ(ps->particles().empty(), unscaled) << "played out";
  }
}

}  // namespace
}  // namespace mb
