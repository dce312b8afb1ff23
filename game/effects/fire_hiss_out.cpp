/*
 * Puts a fire out in two stages that share dyingSeconds_: a contact starts the dying, and the
 * updates after it fade the fire until its object is destroyed. The hit records the scale,
 * emission and light values it finds, and the fade sets them anew from those records and the
 * fraction of time left.
 */
#include "game/effects/fire_hiss_out.h"

#include <algorithm>

#include "game/common/scene_refs.h"
#include "game/common/tags.h"
#include "platform/audio/sound_cues.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

// The fire's parts are all there at load (off as yet): the lists the hit
// fills take their room now, so the hit itself allocates nothing.
void FireHissOut::on_load() {
  object().get_all_in_children(colliders_, true);
  object().get_all_in_children(emitters_, true);
  object().get_all_in_children(lights_, true);
  flames_.reserve(emitters_.size());
  glows_.reserve(lights_.size());
}

void FireHissOut::on_contact_begin(const Contact& contact) {
  const GameObject* other = contact.other_object();
  // Once dying, the fire ignores further contacts, so the steam and the records are made only
  // once.
  if (dying() || !other || !other->compare_tag(tags::kHitting)) return;
  hiss_out();
}

void FireHissOut::hiss_out() {
  sound::cue(*this, "hit");  // while still in its group, whose name picks the sound
  if (GameObject* prefab = steamPrefab.get()) {
    GameObject& steam = scene().instantiate(*prefab, object().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    scene().destroy(steam, steamSeconds);
  }
  GameObject& self = object();
  self.set_parent(nullptr, true);
  colliders_.clear();
  self.get_all_in_children(colliders_);
  for (Collider* c : colliders_) c->set_enabled(false);

  dyingSeconds_ = 0.0f;
  // Read after the detaching, since a local scale depends on the parent and die_down writes it on
  // the detached object.
  scale_ = self.local_scale();
  emitters_.clear();
  self.get_all_in_children(emitters_);
  for (ParticleSystem* e : emitters_) flames_.push_back({e, e->emission_rate(), e->startSize});
  lights_.clear();
  self.get_all_in_children(lights_);
  for (Light* l : lights_) glows_.push_back({l, l->intensity});
}

void FireHissOut::on_update() {
  if (!dying()) return;
  dyingSeconds_ += static_cast<float>(scene().delta_time());
  // With dieDownSeconds at 2, 0.5 s after the hit leaves 0.75; a zero duration skips the division
  // and ends the fire on its next update.
  const float left = dieDownSeconds > 0.0f ? 1.0f - dyingSeconds_ / dieDownSeconds : 0.0f;
  if (left <= 0.0f) {
    scene().destroy(object());
    return;
  }
  die_down(left);
}

void FireHissOut::die_down(float left) {
  // Multiplying the recorded values, not the current ones, keeps the fade linear instead of
  // compounding it every frame.
  object().set_local_scale(scale_ * left);
  for (const Flame& f : flames_) {
    ParticleSystem* e = f.emitter.get();
    if (!e) continue;
    e->set_emission_rate({f.rate.minimum * left, f.rate.maximum * left});
    e->startSize = {f.size.minimum * left, f.size.maximum * left};
  }
  for (const Glow& g : glows_)
    if (Light* l = g.light.get()) l->intensity = g.intensity * left;
}

MB_REGISTER_COMPONENT(FireHissOut, [](ClassBuilder<FireHissOut>& c) {
  c.report_faults_once();
  MB_FIELD(c, steamPrefab);
  MB_FIELD(c, dieDownSeconds);
  MB_FIELD(c, steamSeconds);
  c.non_negative(&FireHissOut::dieDownSeconds, &FireHissOut::steamSeconds);
});

}  // namespace mb
