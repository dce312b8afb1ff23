#pragma once
// A particle emitter on its object, simulated every frame (also headless)
// and drawn as camera-facing quads.
//
// While it is on (enabled, object on) and emitting, it spawns particles at
// `emissionRate` per second, a rate picked anew each frame between the
// pair's two constants. Particles start on a disc of `shapeRadius` around
// the object, fly out within `spreadDegrees` of `direction` (the object's
// local axes) at `startSpeed`, fall with `gravity` x 9.81 m/s^2, fade from
// `startColor` to `endColor` and die after `startLifetime` seconds. Its
// random numbers come from a generator seeded once from the scene's random
// source, so runs replay exactly. Switching it off clears its particles;
// `burstCount` particles are emitted each time it is switched on. With
// `unscaledTime` it plays on the real frame time, so a burst still plays
// out while the game time stands still (a blast under the fail panel).
//
// Scene fields: "emissionRate", "startLifetime", "startSpeed", "startSize"
// (each a number, [min, max] or {"min", "max"}), "startColor", "endColor",
// "gravity", "direction", "spreadDegrees", "shapeRadius", "maxParticles",
// "burstCount", "emitting", "unscaledTime", "material".

#include <vector>

#include <glm/glm.hpp>

#include "platform/render/material.h"
#include "platform/render/min_max_range.h"
#include "platform/runtime/component.h"
#include "platform/runtime/random.h"

namespace mb {

struct Particle {
  glm::vec3 position{0.0f};  // world space
  glm::vec3 velocity{0.0f};
  float ageSeconds = 0.0f;
  float lifetimeSeconds = 1.0f;
  float size = 0.1f;

  float life_fraction() const { return lifetimeSeconds > 0.0f ? ageSeconds / lifetimeSeconds : 1.0f; }
};

class ParticleSystem : public Component {
 public:
  MinMaxRange emissionRate{10.0f, 10.0f};  // particles per second
  MinMaxRange startLifetime{1.0f, 1.5f};   // seconds
  MinMaxRange startSpeed{1.0f, 2.0f};      // metres per second
  MinMaxRange startSize{0.1f, 0.2f};       // metres
  Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float gravity = 0.0f;  // multiple of 9.81 m/s^2 downwards
  glm::vec3 direction{0.0f, 1.0f, 0.0f};
  float spreadDegrees = 25.0f;
  float shapeRadius = 0.0f;
  int maxParticles = 1000;
  int burstCount = 0;
  bool emitting = true;
  bool unscaledTime = false;
  MaterialPtr material;  // null: "Default-Particle"

  // The rate over time as a (minimum, maximum) pair.
  MinMaxRange emission_rate() const { return emissionRate; }
  void set_emission_rate(MinMaxRange rate) { emissionRate = rate; }

  void play() { emitting = true; }
  void stop() { emitting = false; }  // live particles play out
  void clear() { particles_.clear(); }
  void emit(int count);
  const std::vector<Particle>& particles() const { return particles_; }
  Color color_at(const Particle& particle) const;

  void simulate(float deltaSeconds);

  void on_load() override;
  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void on_update() override;

 private:
  void reserve_particles();
  void spawn_one();

  std::vector<Particle> particles_;
  Random random_;
  double emitDebt_ = 0.0;  // fractional particles carried to the next frame
};

}  // namespace mb
