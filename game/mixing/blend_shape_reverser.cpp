/*
 * Runs a small state machine over the frames: a start stamps the time, each update sets one
 * shape's weight from the time elapsed, and a finished shape hands over to the next lower index
 * until the run ends.
 */
#include "game/mixing/blend_shape_reverser.h"

#include <algorithm>

#include "game/common/scene_refs.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {
constexpr double kTimeToleranceSeconds = 1e-7;
}  // namespace

void BlendShapeReverser::StartReversal() {
  isReversing = true;
  reversalStartTime = scene().time();
}

void BlendShapeReverser::on_start() {
  skinnedMeshRenderer = object().get<SkinnedMeshRenderer>();
  if (!skinnedMeshRenderer.valid())
    refs::report(*this, "skinnedMeshRenderer", "the object has no SkinnedMeshRenderer to unwind");
  else if (!skinnedMeshRenderer->shared_mesh())
    refs::report(*this, "skinnedMeshRenderer", "the SkinnedMeshRenderer has no mesh to unwind");
  blendShapeCount = skinnedMeshRenderer.valid() ? skinnedMeshRenderer->blend_shape_count() : 0;
  // Without shapes this is -1, which on_update takes as nothing left to do.
  currentBlendShapeIndex = blendShapeCount - 1;
  isReversing = false;
}

void BlendShapeReverser::on_update() {
  if (!isReversing) return;
  SkinnedMeshRenderer* renderer = skinnedMeshRenderer.get();
  if (!renderer || currentBlendShapeIndex < 0) {
    finish();
    return;
  }
  // A shape whose duration is up within the summing error of the frame
  // times counts as done, so it ends on the frame its duration is reached.
  const double elapsed = scene().time() - reversalStartTime + kTimeToleranceSeconds;
  // Testing for the end first keeps a duration of 0 out of the division. A quarter of the way
  // through, the weight is 75.
  const double t = elapsed >= reversalDuration ? 1.0 : std::clamp(elapsed / reversalDuration, 0.0, 1.0);
  renderer->set_blend_shape_weight(currentBlendShapeIndex, static_cast<float>((1.0 - t) * 100.0));
  if (t < 1.0) return;
  if (--currentBlendShapeIndex < 0) finish();
  else reversalStartTime = scene().time();
}

void BlendShapeReverser::finish() {
  isReversing = false;
  // The state is reset before the hook runs, so the hook may itself start a new reversal.
  currentBlendShapeIndex = blendShapeCount - 1;
  on_reversal_done();
}

}  // namespace mb
