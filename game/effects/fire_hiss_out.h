#pragma once
// A fire that the water puts out. At the first solid contact with an object
// tagged "velmora" it hisses (the "hit" cue), a steam puff is copied at its
// position, it leaves its group (so the count of fires left and the win see
// it gone at once) and its colliders go off, so later water passes by. Over
// `dieDownSeconds` of game time it then dies down where it stands: the
// object shrinks toward its base, the emitters on it and below it make ever
// fewer and smaller flames, its lights dim; then the object goes. The steam
// copy goes `steamSeconds` after the hit.
//
// Scene fields: steamPrefab (a template, optional), dieDownSeconds,
// steamSeconds.

#include <vector>

#include <glm/glm.hpp>

#include "platform/render/min_max_range.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class Collider;
class Light;
class ParticleSystem;

class FireHissOut : public Component {
 public:
  ObjectRef steamPrefab;
  float dieDownSeconds = 1.0f;
  float steamSeconds = 3.0f;

  // Runs even while the component is disabled: contact notices are not gated.
  void on_load() override;
  void on_contact_begin(const Contact& contact) override;
  void on_update() override;

  bool dying() const { return dyingSeconds_ >= 0.0f; }

 private:
  struct Flame {
    ComponentRef<ParticleSystem> emitter;
    MinMaxRange rate, size;
  };
  struct Glow {
    ComponentRef<Light> light;
    float intensity;
  };

  void hiss_out();
  void die_down(float left);  // left: 1 at the hit, 0 when out

  float dyingSeconds_ = -1.0f;  // game time since the hit; negative: burning
  glm::vec3 scale_{1.0f};
  std::vector<Flame> flames_;
  std::vector<Glow> glows_;
  // What the hit finds on the fire, in lists sized at load.
  std::vector<Collider*> colliders_;
  std::vector<ParticleSystem*> emitters_;
  std::vector<Light*> lights_;
};

}  // namespace mb
