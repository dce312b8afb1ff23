#include "game/flow/scenario_panel.h"

#include "game/common/scene_refs.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"

namespace mb {

void ScenarioPanel::take_over() {
  if (rival_showing()) {
    object().set_active(false);
    return;
  }
  GameObject* b = refs::object(*this, banner);
  if (b && b->active_self()) b->set_active(false);
}

bool ScenarioPanel::rival_showing() const {
  for (const ObjectRef& rival : rivals) {
    const GameObject* r = rival.get();
    if (r && r->active_in_hierarchy()) return true;
  }
  return false;
}

MB_REGISTER_COMPONENT(ScenarioPanel, [](ClassBuilder<ScenarioPanel>& c) {
  c.report_faults_once();
  MB_FIELD(c, banner);
  MB_FIELD(c, rivals);
});

}  // namespace mb
