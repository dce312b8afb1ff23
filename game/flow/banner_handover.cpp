/*
 * Latches the first sight of a scenario panel and from then on switches the banner off whenever it
 * is found on.
 */
#include "game/flow/banner_handover.h"

#include "game/common/scene_refs.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"

namespace mb {

void BannerHandover::on_update() {
  // Once set, the flag stays set and the panels are no longer examined, so closing them does not
  // release the banner.
  handedOver = handedOver || refs::any_shown(scenarioPanels);
  if (!handedOver) return;
  GameObject* b = refs::object(*this, banner);
  if (b && b->active_self()) b->set_active(false);
}

MB_REGISTER_COMPONENT(BannerHandover, [](ClassBuilder<BannerHandover>& c) {
  c.report_faults_once();
  MB_FIELD(c, banner);
  MB_FIELD(c, scenarioPanels);
});

}  // namespace mb
