#pragma once
// An explosive. Every solid contact that begins leaves a copy of the
// `explosion` effect at the explosive. Only a contact with an "Enemy" sets it
// off: every rigid body whose own collider lies within kBlastRadius is pushed
// away (once per such collider), the effect copy goes after
// kEffectLifeSeconds and the explosive after kFuseSeconds. Contacts during
// that second explode again. The explosive's own effect copies never set it
// off: an effect with a solid collider would otherwise copy itself on every
// physics step.

#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class ExplosionForce : public Component {
 public:
  static constexpr float kBlastRadius = 200.0f;      // world units, also the push falloff
  static constexpr double kFuseSeconds = 1.0;        // contact with an enemy -> explosive removed
  static constexpr double kEffectLifeSeconds = 0.5;  // effect copy of a blast -> removed

  float explosionForce = 0.0f;  // push strength at the centre, a force
  ObjectRef explosion;          // template of the effect copied at each contact

  // Removes the explosive's object.
  void tnt_destroy();

  void on_load() override;
  void on_create() override;
  void on_contact_begin(const Contact& contact) override;

 private:
  GameObject* copy_effect();
  bool is_own_effect(const GameObject& other);
  void push_bodies_around();

  std::vector<ObjectRef> effects_;  // copies made by this explosive that may still exist
  std::vector<ComponentRef<Collider>> inRange_;  // scratch of push_bodies_around
};

}  // namespace mb
