#include "game/flow/banner_handover.h"

#include "game/common/scene_refs.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"

namespace mb {

void BannerHandover::on_update() {
  for (size_t i = 0; !handedOver && i < scenarioPanels.size(); ++i) {
    const GameObject* p = scenarioPanels[i].get();
    handedOver = p && p->active_in_hierarchy();
  }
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
