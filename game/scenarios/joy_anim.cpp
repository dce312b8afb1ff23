#include "game/scenarios/joy_anim.h"

#include <fmt/format.h>

#include "game/flow/scene_refs.h"
#include "platform/anim/animator.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void joy_anim::on_start() {
  ChangeAnimatorController();
  set_active_checked(*this, confetti, true, "confetti");
}

// A character or controller that is missing is reported and skipped; the
// others still cheer.
void joy_anim::ChangeAnimatorController() {
  for (size_t i = 0; i < kCharacters; ++i) {
    GameObject* character = require_entry(*this, obj, i, "obj");
    if (i >= newController.size()) {
      report_scene_fault(*this, "newController", fmt::format("needs an entry {} but has {} entries", i, newController.size()));
      continue;
    }
    if (!character) continue;
    if (Animator* animator = character->get<Animator>()) animator->set_controller(newController[i]);
    else report_scene_fault(*this, fmt::format("obj[{}]", i), "the object has no Animator");
  }
}

MB_REGISTER_COMPONENT(joy_anim, [](ClassBuilder<joy_anim>& c) {
  c.field("newController", &joy_anim::newController);
  c.field("obj", &joy_anim::obj);
  c.field("confetti", &joy_anim::confetti);
  c.operation("ChangeAnimatorController", &joy_anim::ChangeAnimatorController);
});

}  // namespace mb
