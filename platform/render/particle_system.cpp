/*
 * Keeps a pool of live particles and advances it once per update: simulate ages, removes and moves
 * the existing ones, then emits those due for the elapsed time. Bursts, the steady rate and direct
 * emit calls all end in spawn_one, which enforces maxParticles. Particles from the rate join after
 * the movement pass, so they first age in the next simulate. All draws share random_, so adding or
 * reordering one changes every later particle.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/render/render_system.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {

constexpr float kGravity = 9.81f;

// Two unit vectors perpendicular to `axis` and to each other.
void perpendicular_basis(glm::vec3 axis, glm::vec3& u, glm::vec3& v) {
  // The cross product vanishes when both vectors are parallel, so an axis close to vertical takes
  // X as helper instead of Y. The axis must have unit length, or v would not.
  glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  u = glm::normalize(glm::cross(axis, helper));
  v = glm::cross(axis, u);
}

}  // namespace

// Room for every particle is made with the scene (templates: with each
// copy), not in the frame that switches the system on.
void ParticleSystem::on_load() {
  if (!object().is_template()) reserve_particles();
}

void ParticleSystem::on_create() {
  random_.reseed(scene().random().next_u64());
  reserve_particles();
}

void ParticleSystem::reserve_particles() {
  particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 100000)));
}

void ParticleSystem::on_enable() {
  scene().system<RenderSystem>().add(this);
  // Fractions left from an earlier run are dropped, so the rate starts from zero each time.
  emitDebt_ = 0.0;
  if (burstCount > 0) emit(burstCount);
}

void ParticleSystem::on_disable() {
  particles_.clear();
  if (auto* system = scene().find_system<RenderSystem>()) system->remove(this);
}

void ParticleSystem::on_update() {
  simulate(static_cast<float>(unscaledTime ? scene().unscaled_delta_time() : scene().delta_time()));
}

void ParticleSystem::emit(int count) {
  for (int i = 0; i < count; ++i) spawn_one();
}

void ParticleSystem::spawn_one() {
  // A particle refused here is lost, not postponed: simulate has already taken it off emitDebt_.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  const GameObject& o = object();
  glm::quat rotation = o.rotation();
  glm::vec3 axis = glm::length(direction) > 1e-6f ? glm::normalize(rotation * direction) : o.up();
  glm::vec3 u, v;
  perpendicular_basis(axis, u, v);
  // Direction: uniform over the spherical cap of the spread angle.
  float cosSpread = std::cos(glm::radians(std::clamp(spreadDegrees, 0.0f, 180.0f)));
  // Equal steps in cosine cover equal areas of a sphere, so this avoids crowding around the axis.
  // A spread of 60 degrees draws from 0.5 to 1, and 180 degrees from -1 to 1.
  float cosTheta = random_.range(cosSpread, 1.0f);
  float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  float phi = random_.range(0.0f, 2.0f * glm::pi<float>());
  glm::vec3 dir = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
  // Start point: uniform on the disc of the shape radius.
  float r = shapeRadius * std::sqrt(random_.range(0.0f, 1.0f));
  float a = random_.range(0.0f, 2.0f * glm::pi<float>());
  Particle p;
  p.position = o.position() + (u * std::cos(a) + v * std::sin(a)) * r;
  p.velocity = dir * startSpeed.pick(random_);
  p.lifetimeSeconds = std::max(startLifetime.pick(random_), 1e-3f);
  p.size = std::max(startSize.pick(random_), 0.0f);
  particles_.push_back(p);
}

void ParticleSystem::simulate(float deltaSeconds) {
  if (deltaSeconds <= 0.0f) return;
  glm::vec3 fall(0.0f, -kGravity * gravity * deltaSeconds, 0.0f);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.ageSeconds += deltaSeconds;
    if (p.ageSeconds >= p.lifetimeSeconds) {
      // The last particle fills the gap, which makes removal cheap but does not keep the order.
      // The index stays put so that the moved particle is processed too.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    // Velocity changes before position, so this frame's fall already counts in this frame's
    // movement.
    p.velocity += fall;
    p.position += p.velocity * deltaSeconds;
    ++i;
  }
  if (!emitting) return;
  // At a rate of 10 and steps of 0.25 s the debt reaches 2.5, emitting 2 and keeping 0.5; the next
  // step makes 3.0 and emits 3.
  emitDebt_ += static_cast<double>(std::max(emissionRate.pick(random_), 0.0f)) * deltaSeconds;
  int due = static_cast<int>(std::floor(emitDebt_));
  emitDebt_ -= due;
  emit(std::min(due, std::max(maxParticles, 0)));
}

Color ParticleSystem::color_at(const Particle& particle) const {
  return Color::lerp(startColor, endColor, std::clamp(particle.life_fraction(), 0.0f, 1.0f));
}

MB_REGISTER_COMPONENT(ParticleSystem, [](ClassBuilder<ParticleSystem>& c) {
  c.field("emissionRate", &ParticleSystem::emissionRate);
  c.field("startLifetime", &ParticleSystem::startLifetime);
  c.field("startSpeed", &ParticleSystem::startSpeed);
  c.field("startSize", &ParticleSystem::startSize);
  c.field("startColor", &ParticleSystem::startColor);
  c.field("endColor", &ParticleSystem::endColor);
  c.field("gravity", &ParticleSystem::gravity);
  c.field("direction", &ParticleSystem::direction);
  c.field("spreadDegrees", &ParticleSystem::spreadDegrees);
  c.field("shapeRadius", &ParticleSystem::shapeRadius);
  c.field("maxParticles", &ParticleSystem::maxParticles);
  c.field("burstCount", &ParticleSystem::burstCount);
  c.field("emitting", &ParticleSystem::emitting);
  c.field("unscaledTime", &ParticleSystem::unscaledTime);
  c.field("material", &ParticleSystem::material);
  c.non_negative(&ParticleSystem::spreadDegrees, &ParticleSystem::shapeRadius, &ParticleSystem::maxParticles,
      &ParticleSystem::burstCount);
});

}  // namespace mb
