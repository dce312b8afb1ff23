/*
 * Pairs characters with controllers by index once at start, and again whenever the registered
 * operation is run.
 */
#include "game/scenarios/joy_anim.h"

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "platform/anim/animator.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void joy_anim::on_start() {
  ChangeAnimatorController();
  refs::set_active(*this, confetti, true);
}

// A character or controller that is missing is reported and skipped; the
// others still cheer.
void joy_anim::ChangeAnimatorController() {
  // The bound is fixed: entries past index 2 are ignored, and shorter lists are handled entry by
  // entry.
  for (size_t i = 0; i < kCharacters; ++i) {
    GameObject* character = refs::entry(*this, obj, i);
    // Tested before the character, so a missing controller is reported even when the character is
    // missing too.
    if (i >= newController.size()) {
      refs::report(*this, newController, fmt::format("needs an entry {} but has {} entries", i, newController.size()));
      continue;
    }
    if (!character) continue;
    if (Animator* animator = character->get<Animator>()) animator->set_controller(newController[i]);
    else refs::report(*this, fmt::format("obj[{}]", i), "the object has no Animator");
  }
}

MB_REGISTER_COMPONENT(joy_anim, [](ClassBuilder<joy_anim>& c) {
  MB_FIELD(c, newController);
  MB_FIELD(c, obj);
  MB_FIELD(c, confetti);
  c.operation("ChangeAnimatorController", &joy_anim::ChangeAnimatorController);
});

}  // namespace mb
