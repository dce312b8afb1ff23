#include "game/flow/scenario_panel.h"

#include "game/common/scene_refs.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"

namespace mb {

void ScenarioPanel::on_enable() {
  stepBack = refs::any_shown(rivals);
}

// Switched off in its own step rather than while it is being switched on.
void ScenarioPanel::on_update() {
  if (stepBack) object().set_active(false);
}

MB_REGISTER_COMPONENT(ScenarioPanel, [](ClassBuilder<ScenarioPanel>& c) { MB_FIELD(c, rivals); });

}  // namespace mb
