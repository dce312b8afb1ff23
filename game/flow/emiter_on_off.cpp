#include "game/flow/emiter_on_off.h"

#include "game/common/scene_refs.h"
#include "game/flow/game_controller.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"

namespace mb {

void emiter_on_off::on_update() {
  refs::set_entry_active(*this, emiter, 0, false);
  const int level = scene().settings().get_int(Game_Controller::kLevelKey, 0);
  // An index no level plays (a damaged settings file) switches nothing on.
  if (level < 0 || level >= Game_Controller::kLevelCount) return;
  refs::set_entry_active(*this, emiter, static_cast<size_t>(level) + 1, true);
}

MB_REGISTER_COMPONENT(emiter_on_off, [](ClassBuilder<emiter_on_off>& c) {
  c.report_faults_once();
  MB_FIELD(c, emiter);
});

}  // namespace mb
