#include "game/flow/screen_fit.h"

#include <algorithm>
#include <cmath>

#include "game/common/scene_refs.h"
#include "platform/render/camera.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"

namespace mb {

void ScreenFit::on_update() {
  Camera* camera = object().get<Camera>();
  if (!camera) {
    refs::report(*this, "Camera", "the object has no Camera to frame");
    return;
  }
  const float aspect = camera->aspect();
  camera->lensShift = 0.0f;
  const float referenceHalfTan = std::tan(glm::radians(referenceFieldOfView) * 0.5f);
  if (aspect > 1.0f && landscapeTop > landscapeBottom) {
    // The screen spans (-1 + s) H .. (1 + s) H of tangent below and above
    // the view direction, for half height H and lens shift s.
    const float halfTan = (landscapeTop - landscapeBottom) * 0.5f * referenceHalfTan;
    camera->fieldOfView = std::min(maxFieldOfView, glm::degrees(2.0f * std::atan(halfTan)));
    const float openedHalfTan = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    camera->lensShift = (landscapeTop + landscapeBottom) * 0.5f * referenceHalfTan / openedHalfTan;
    return;
  }
  if (!(aspect > 0.0f) || aspect >= referenceAspect) {
    camera->fieldOfView = referenceFieldOfView;
    return;
  }
  // Same horizontal half-angle as the reference: tan(h) = tan(v/2) x aspect.
  const float halfTan = referenceHalfTan * referenceAspect / aspect;
  camera->fieldOfView = std::min(maxFieldOfView, glm::degrees(2.0f * std::atan(halfTan)));
  // The lower edge stays at the reference's angle below the view direction.
  const float openedHalfTan = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
  if (openedHalfTan > referenceHalfTan) camera->lensShift = 1.0f - referenceHalfTan / openedHalfTan;
}

MB_REGISTER_COMPONENT(ScreenFit, [](ClassBuilder<ScreenFit>& c) {
  c.report_faults_once();
  MB_FIELD(c, referenceAspect);
  MB_FIELD(c, referenceFieldOfView);
  MB_FIELD(c, landscapeBottom);
  MB_FIELD(c, landscapeTop);
  MB_FIELD(c, maxFieldOfView);
});

}  // namespace mb
