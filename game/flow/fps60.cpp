/*
 * Sets the scene's target frame rate once, on creation, and only on mobile platforms.
 */
#include "game/flow/fps60.h"

#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void FPS60::on_create() {
  if (scene().is_mobile_platform()) scene().set_target_frame_rate(kMobileTargetFramesPerSecond);
}

MB_REGISTER_COMPONENT(FPS60);

}  // namespace mb
