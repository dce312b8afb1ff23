#pragma once
// Unwinds the blend shapes of the skinned mesh on this object one after
// another, from the highest index down to 0: each shape goes from 100 to 0
// over `reversalDuration` seconds of game time. Weights of the other shapes
// are left alone. When shape 0 is done the reverser is idle again and ready
// for a new run; what happens then is the concrete class's business.
//
// A renderer without a mesh or without blend shapes has nothing to unwind:
// a started reversal finishes on its next frame, so whatever waits for it
// still follows.

#include "platform/render/skinned_mesh_renderer.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class BlendShapeReverser : public Component {
 public:
  float reversalDuration = 1.0f;  // seconds per blend shape

  // Starts (or restarts, from 100) the current shape now.
  void StartReversal();
  bool reversing() const { return isReversing; }
  int current_shape_index() const { return currentBlendShapeIndex; }

  void on_start() override;
  void on_update() override;

 protected:
  // Runs once at the end of each full reversal.
  virtual void on_reversal_done() {}

 private:
  void finish();

  ComponentRef<SkinnedMeshRenderer> skinnedMeshRenderer;
  int blendShapeCount = 0;
  int currentBlendShapeIndex = -1;
  bool isReversing = false;
  double reversalStartTime = 0.0;  // game time at which the current shape began
};

}  // namespace mb
