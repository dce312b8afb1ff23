#include "game/weapons/cannon_controller.h"

#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void CannonController::on_create() { mainCamera = Camera::main(scene()); }

MB_REGISTER_COMPONENT(CannonController, [](ClassBuilder<CannonController>& c) {
  c.field("blastPower", &CannonController::blastPower);
  c.field("cannonball", &CannonController::cannonball);
  c.field("shotPoint", &CannonController::shotPoint);
  c.field("explosion", &CannonController::explosion);
  c.field("maxX", &CannonController::maxX);
});

}  // namespace mb
