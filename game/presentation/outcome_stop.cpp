/*
 * Polls the outcomes after each frame's updates and, once one shows, makes a single shutdown pass
 * over the listed components and objects.
 */
#include "game/presentation/outcome_stop.h"

#include "game/common/scene_refs.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"

namespace mb {

void OutcomeStop::on_late_update() {
  if (!refs::any_shown(outcomes)) return;
  // A reference that resolves to nothing is skipped, so the remaining controls still stop.
  for (const ComponentRef<Component>& control : stops)
    if (Component* c = control.get()) c->set_enabled(false);
  for (size_t i = 0; i < hides.size(); ++i) refs::set_entry_active(*this, hides, i, false);
  set_enabled(false);
}

MB_REGISTER_COMPONENT(OutcomeStop, [](ClassBuilder<OutcomeStop>& c) {
  MB_FIELD(c, outcomes);
  MB_FIELD(c, stops);
  MB_FIELD(c, hides);
});

}  // namespace mb
