/*
 * Runs in two phases told apart by the sign of shownAt: below zero it polls the stored level
 * index, afterwards it times the note and then disables itself.
 */
#include "game/presentation/verdict_cheer.h"

#include "game/common/scene_refs.h"
#include "game/flow/game_controller.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"

namespace mb {

void VerdictCheer::on_start() {
  startLevel = scene().settings().get_int(Game_Controller::kLevelKey, 0);
  refs::set_active(*this, note, false);
}

void VerdictCheer::on_update() {
  if (shownAt < 0.0) {
    if (scene().settings().get_int(Game_Controller::kLevelKey, 0) == startLevel) return;
    shownAt = scene().time();
    refs::set_active(*this, note, true);
    return;
  }
  // A note shown at 10.0 with 2.5 seconds to run goes off in the first update at 12.5 or later.
  if (scene().time() - shownAt < showSeconds && !refs::any_shown(givesWayTo)) return;
  refs::set_active(*this, note, false);
  set_enabled(false);
}

MB_REGISTER_COMPONENT(VerdictCheer, [](ClassBuilder<VerdictCheer>& c) {
  c.report_faults_once();
  MB_FIELD(c, note);
  MB_FIELD(c, showSeconds);
  MB_FIELD(c, givesWayTo);
});

}  // namespace mb
