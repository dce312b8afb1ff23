#pragma once
// The tuning of a cannon, read by the scene and the inspector. It takes no
// action of its own.

#include "platform/render/camera.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class CannonController : public Component {
 public:
  float blastPower = 5.0f;
  ObjectRef cannonball;  // template
  ObjectRef shotPoint;
  ObjectRef explosion;
  float maxX = 0.0f;

  void on_create() override;

 private:
  // Kept for the cannon's tuning; nothing reads them yet.
  [[maybe_unused]] bool canFire = true;
  ComponentRef<Camera> mainCamera;
};

}  // namespace mb
