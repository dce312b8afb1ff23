#include "game/flow/scenario_panel.h"

#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"

namespace mb {

void ScenarioPanel::on_enable() {
  stepBack = false;
  for (const ObjectRef& rival : rivals) {
    const GameObject* r = rival.get();
    stepBack = stepBack || (r && r->active_in_hierarchy());
  }
}

// Switched off in its own step rather than while it is being switched on.
void ScenarioPanel::on_update() {
  if (stepBack) object().set_active(false);
}

MB_REGISTER_COMPONENT(ScenarioPanel, [](ClassBuilder<ScenarioPanel>& c) { MB_FIELD(c, rivals); });

}  // namespace mb
