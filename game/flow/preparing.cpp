/*
 * Sets both mode objects once, in the start step, and does not touch them again in later frames.
 */
#include "game/flow/preparing.h"

#include "game/common/scene_refs.h"
#include "platform/runtime/registry.h"

namespace mb {

void preparing::on_start() {
  refs::set_active(*this, preparing_mode, true);
  refs::set_active(*this, fighting_mode, false);
}

MB_REGISTER_COMPONENT(preparing, [](ClassBuilder<preparing>& c) {
  MB_FIELD(c, preparing_mode);
  MB_FIELD(c, fighting_mode);
});

}  // namespace mb
