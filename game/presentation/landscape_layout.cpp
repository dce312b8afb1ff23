/*
 * Switches a rectangle between the layout the scene gave it and a second one, by comparing the
 * screen's width with its height each frame. on_start() must copy the portrait values before
 * on_update() first writes over them, since the rectangle itself is their only source.
 */
#include "game/presentation/landscape_layout.h"

#include "game/common/scene_refs.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/ui/rect_transform.h"

namespace mb {

RectTransform* LandscapeLayout::rect() const {
  RectTransform* rect = object().get<RectTransform>();
  if (!rect) refs::report(*this, "RectTransform", "the object has no RectTransform to place");
  return rect;
}

void LandscapeLayout::on_start() {
  if (RectTransform* r = rect()) portrait_ = {r->anchorMin, r->anchorMax, r->anchoredPosition, r->size};
}

void LandscapeLayout::on_update() {
  RectTransform* r = rect();
  if (!r) return;
  const glm::vec2 screen = scene().input().screen_size();
  // The comparison is strict, so a square screen keeps the portrait layout: 800 by 800 is
  // portrait, 801 by 800 landscape.
  const Layout chosen = screen.x > screen.y ? Layout{landscapeAnchor, landscapeAnchor, landscapePosition, landscapeSize}
                                            : portrait_;
  r->anchorMin = chosen.anchorMin;
  r->anchorMax = chosen.anchorMax;
  r->anchoredPosition = chosen.position;
  r->size = chosen.size;
}

MB_REGISTER_COMPONENT(LandscapeLayout, [](ClassBuilder<LandscapeLayout>& c) {
  c.report_faults_once();
  MB_FIELD(c, landscapeAnchor);
  MB_FIELD(c, landscapePosition);
  MB_FIELD(c, landscapeSize);
});

}  // namespace mb
