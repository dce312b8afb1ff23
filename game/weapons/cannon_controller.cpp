/*
 * Looks up the main camera once on creation and registers the five tuning fields; no code here
 * aims or fires.
 */
#include "game/weapons/cannon_controller.h"

#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void CannonController::on_create() { mainCamera = Camera::main(scene()); }

MB_REGISTER_COMPONENT(CannonController, [](ClassBuilder<CannonController>& c) {
  MB_FIELD(c, blastPower);
  MB_FIELD(c, cannonball);
  MB_FIELD(c, shotPoint);
  MB_FIELD(c, explosion);
  MB_FIELD(c, maxX);
});

}  // namespace mb
