#include "game/flow/preparing.h"

#include "game/flow/scene_refs.h"
#include "platform/runtime/registry.h"

namespace mb {

void preparing::on_start() {
  set_active_checked(*this, preparing_mode, true, "preparing_mode");
  set_active_checked(*this, fighting_mode, false, "fighting_mode");
}

MB_REGISTER_COMPONENT(preparing, [](ClassBuilder<preparing>& c) {
  c.field("preparing_mode", &preparing::preparing_mode);
  c.field("fighting_mode", &preparing::fighting_mode);
});

}  // namespace mb
