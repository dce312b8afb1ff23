/*
 * Predicts the flight of the next shot in each late update and lays the dot copies and the landing
 * marker along it. launch() reads the spawn point and speed from whichever controller `weapon`
 * holds, on_late_update() steps along that curve and passes each stretch to first_fixed_hit()
 * until one lands, and show() hides everything when there is no shot to predict. on_start() makes
 * the copies first, because the flight time is divided by their number. shown_ remembers whether
 * the guide is up, so hiding it again costs nothing.
 */
#include "game/presentation/aim_guide.h"

#include <glm/gtc/quaternion.hpp>

#include "game/common/scene_refs.h"
#include "game/weapons/continuous_fire_controller.h"
#include "game/weapons/gun_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {
constexpr int kMaxDots = 64;
constexpr int kPassThrough = 3;  // moving bodies a segment may look past
}  // namespace

// Room for the dots, in the list and among the object's children, is made at
// load; their copies come from the template's pool.
void AimGuide::on_load() {
  marks_.reserve(static_cast<size_t>(kMaxDots));
  object().reserve_children(static_cast<size_t>(kMaxDots));
}

void AimGuide::on_start() {
  Component* w = weapon.get();
  if (!w) refs::report(*this, weapon, "is not set: nothing to guide");
  else if (!dynamic_cast<GunController*>(w) && !dynamic_cast<ContinuousFireController*>(w))
    refs::report(*this, weapon, "is neither a GunController nor a ContinuousFireController: nothing to guide");
  if (dots > kMaxDots) refs::report(*this, dots, "is more than 64: 64 dots are drawn");
  GameObject* mark = refs::object(*this, dot);
  if (!mark) return;
  // A negative count gives no copies, and a count above 64 stops at the room on_load() reserved.
  const int count = dots < 0 ? 0 : (dots > kMaxDots ? kMaxDots : dots);
  for (int i = 0; i < count; ++i)
    marks_.emplace_back(&scene().instantiate(*mark, object().position(), object().rotation(), &object()));
  // shown_ starts true, so this call passes show()'s early return and really switches the new
  // copies and the marker off.
  show(false);
}

void AimGuide::on_late_update() {
  const std::optional<Launch> from = launch();
  if (!from) {
    show(false);
    return;
  }
  const glm::vec3 g = from->falls ? scene().system<PhysicsWorld>().gravity() : glm::vec3(0.0f);
  const auto at = [&](float t) { return from->origin + from->velocity * t + 0.5f * g * t * t; };
  // Without copies the divisor is 1, which avoids a division by zero. Twelve copies over 1 second
  // give steps of about 0.083 s; the loop samples at i + 1, so the first dot stands one step out
  // from the spawn point and the last at the full second.
  const float step = seconds / static_cast<float>(marks_.empty() ? 1 : marks_.size());
  glm::vec3 previous = from->origin;
  glm::vec3 landing{0.0f}, normal{0.0f, 1.0f, 0.0f};
  bool landed = false;
  for (size_t i = 0; i < marks_.size(); ++i) {
    GameObject* mark = marks_[i].get();
    const glm::vec3 next = at(step * static_cast<float>(i + 1));
    // Once a stretch has landed no more rays are cast, and this dot and those after it go off,
    // since they would lie beyond the surface.
    if (!landed) landed = first_fixed_hit(previous, next, landing, normal);
    if (mark) {
      mark->set_active(!landed);
      mark->set_position(next);
    }
    previous = next;
  }
  if (GameObject* m = marker.get()) {
    m->set_active(landed);
    if (landed) {
      m->set_position(landing + normal * 0.02f);
      m->set_rotation(glm::quat(glm::vec3(0.0f, 1.0f, 0.0f), normal));
    }
  }
  // The dots and the marker were switched one by one above, not through show(true), so the flag is
  // set by hand; otherwise the next show(false) would return early and leave them up.
  shown_ = true;
}

// The velocity each controller gives its copies: a throw leaves along the
// spawn point's up at `speed`, a stream shot along its forward at `speed`
// times the shooting frame's time.
std::optional<AimGuide::Launch> AimGuide::launch() const {
  Component* w = weapon.get();
  if (!w || !w->active_and_enabled()) return std::nullopt;
  const GameObject* spawn = nullptr;
  const GameObject* shot = nullptr;
  glm::vec3 velocity{0.0f};
  if (auto* launcher = dynamic_cast<GunController*>(w)) {
    spawn = launcher->bulletSpawnPoint.get();
    shot = launcher->tnt_prefab.get();
    if (spawn) velocity = spawn->up() * launcher->speed;
  } else if (auto* stream = dynamic_cast<ContinuousFireController*>(w)) {
    spawn = stream->spawnPoint.get();
    shot = stream->bulletPrefab.get();
    if (spawn) velocity = spawn->forward() * stream->speed * static_cast<float>(scene().delta_time());
  }
  // Compares squared lengths: a velocity shorter than 0.0001 counts as no shot. A stream's
  // velocity is also zero in a frame whose delta time is zero.
  if (!spawn || glm::dot(velocity, velocity) < 1e-8f) return std::nullopt;
  const Rigidbody* body = shot ? shot->get<Rigidbody>() : nullptr;
  // A shot without a prefab or a body, or with a kinematic one, is drawn as a straight line.
  return Launch{spawn->position(), velocity, body && body->use_gravity() && !body->is_kinematic()};
}

bool AimGuide::first_fixed_hit(glm::vec3 from, glm::vec3 to, glm::vec3& point, glm::vec3& normal) {
  PhysicsWorld& physics = scene().system<PhysicsWorld>();
  for (int tries = 0; tries < kPassThrough; ++tries) {
    const glm::vec3 way = to - from;
    const float length = glm::length(way);
    // Keeps the division by length further down away from zero.
    if (length < 1e-5f) return false;
    const auto hit = physics.raycast(from, way, length);
    if (!hit) return false;
    const Rigidbody* body = hit->rigidbody.get();
    if (!body || body->is_kinematic()) {
      point = hit->point;
      normal = hit->normal;
      return true;
    }
    from = hit->point + way / length * 0.05f;  // past the moving body
  }
  // Three moving bodies in one stretch use up the tries, and the stretch then counts as clear.
  return false;
}

void AimGuide::show(bool on) {
  if (shown_ == on) return;
  shown_ = on;
  for (const ObjectRef& m : marks_)
    if (GameObject* o = m.get()) o->set_active(on);
  if (GameObject* m = marker.get()) m->set_active(on);
}

MB_REGISTER_COMPONENT(AimGuide, [](ClassBuilder<AimGuide>& c) {
  c.report_faults_once();
  MB_FIELD(c, weapon);
  MB_FIELD(c, dot);
  MB_FIELD(c, dots);
  MB_FIELD(c, seconds);
  MB_FIELD(c, marker);
  c.non_negative(&AimGuide::seconds, &AimGuide::dots);
});

}  // namespace mb
