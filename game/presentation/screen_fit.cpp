#include "game/presentation/screen_fit.h"

#include <algorithm>
#include <cmath>

#include "game/common/scene_refs.h"
#include "platform/render/camera.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"

namespace mb {

namespace {

// Vertical angle and lens shift that put the tangents `low` and `high`
// (below and above the view direction) on the screen's bottom and top edges.
void frame_band(Camera& camera, float low, float high) {
  camera.fieldOfView = glm::degrees(2.0f * std::atan((high - low) * 0.5f));
  camera.lensShift = (high + low) / (high - low);
}

}  // namespace

void ScreenFit::on_update() {
  Camera* camera = object().get<Camera>();
  if (!camera) {
    refs::report(*this, "Camera", "the object has no Camera to frame");
    return;
  }
  const float aspect = camera->aspect();
  camera->lensShift = 0.0f;
  if (!(referenceAspect > 0.0f) || !(referenceFieldOfView > 0.0f && referenceFieldOfView < 180.0f)) {
    refs::report(*this, referenceAspect > 0.0f ? "referenceFieldOfView" : "referenceAspect",
                 "needs a positive aspect and an angle between 0 and 180 degrees");
    return;
  }
  if (!(landscapeTop > landscapeBottom) || landscapeTop - landscapeBottom > 6.0f) {
    refs::report(*this, landscapeTop, "must lie above landscapeBottom (and within 6 reference half heights of it)");
    return;
  }
  for (const glm::vec2& band : landscapeStageBands)
    if (!(band.y > band.x) || band.y - band.x > 6.0f) {
      refs::report(*this, landscapeStageBands, "each (bottom, top) must have its top above its bottom, within 6 of it");
      return;
    }
  if (landscapeStageBands.size() != landscapeStages.size()) {
    refs::report(*this, landscapeStageBands, "needs one band for each of landscapeStages");
    return;
  }
  const float referenceHalfTan = std::tan(glm::radians(referenceFieldOfView) * 0.5f);
  if (aspect > referenceAspect) {
    // A wider screen shows the band of the reference picture from `bottom`
    // to `top` (reference half heights); the top rises toward landscapeTop
    // as the screen widens toward square, since the top panels take a
    // larger share of a lower screen. The screen spans (-1 + s) H .. (1 + s) H
    // of tangent about the view direction, for half height H and shift s.
    const float span = std::log(1.0f / referenceAspect);
    const float towardSquare = span > 0.0f ? std::clamp(std::log(aspect / referenceAspect) / span, 0.0f, 1.0f) : 1.0f;
    const glm::vec2 band = landscape_band();
    const float top = aspect > 1.0f ? band.y : 1.0f + (landscapeTop - 1.0f) * towardSquare;
    const float bottom = aspect > 1.0f ? band.x : -1.0f;
    frame_band(*camera, bottom * referenceHalfTan, top * referenceHalfTan);
    return;
  }
  if (!(aspect > 0.0f)) {
    camera->fieldOfView = referenceFieldOfView;
    return;
  }
  // Same horizontal half-angle as the reference: tan(h) = tan(v/2) x aspect.
  const float halfTan = referenceHalfTan * referenceAspect / aspect;
  camera->fieldOfView = std::min(maxFieldOfView, glm::degrees(2.0f * std::atan(halfTan)));
  // The height gained over the reference goes `tallBelow` under the
  // reference picture's bottom edge and the rest over its top.
  const float openedHalfTan = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
  if (openedHalfTan > referenceHalfTan) {
    const float below = std::clamp(tallBelow, 0.0f, 1.0f) * 2.0f * (openedHalfTan - referenceHalfTan);
    camera->lensShift = 1.0f - (referenceHalfTan + below) / openedHalfTan;
  }
}

glm::vec2 ScreenFit::landscape_band() const {
  for (size_t i = 0; i < landscapeStages.size(); ++i)
    if (const GameObject* stage = landscapeStages[i].get(); stage && stage->active_in_hierarchy())
      return landscapeStageBands[i];
  return {landscapeBottom, landscapeTop};
}

MB_REGISTER_COMPONENT(ScreenFit, [](ClassBuilder<ScreenFit>& c) {
  c.report_faults_once();
  MB_FIELD(c, referenceAspect);
  MB_FIELD(c, referenceFieldOfView);
  MB_FIELD(c, landscapeBottom);
  MB_FIELD(c, landscapeTop);
  MB_FIELD(c, maxFieldOfView);
  MB_FIELD(c, tallBelow);
  MB_FIELD(c, landscapeStages);
  MB_FIELD(c, landscapeStageBands);
});

}  // namespace mb
