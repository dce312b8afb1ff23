#pragma once
// The life of one piece of a broken block: every frame its local scale
// loses `shrinkRate` x frame time per axis; on the frame the first axis
// would reach zero (or less) that scale is not applied: the piece's renderer
// is switched on (when it is still there) and the piece's object is removed.
//
// Nothing is scene data: the breaking block sets everything through
// Initialize. Without it the rate is zero and the piece never goes.
// `destroyTime` is kept for reference only; the shrinking alone decides
// when the piece goes.

#include <glm/glm.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class Renderer;

class ShrinkAndDestroy : public Component {
 public:
  void Initialize(float lifeSeconds, glm::vec3 scalePerSecond, Renderer* renderer);

  float destroy_time() const { return destroyTime; }
  glm::vec3 shrink_rate() const { return shrinkRate; }  // scale lost per second, per axis

  void on_update() override;

 private:
  float destroyTime = 0.0f;
  glm::vec3 shrinkRate{0.0f};
  ComponentRef<Renderer> pieceRenderer;  // may be unset or removed before the piece goes
};

}  // namespace mb
