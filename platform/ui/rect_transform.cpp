#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/ui/canvas.h"

namespace mb {

namespace {

// The layout parent of `object`: the nearest ancestor carrying a Canvas or a
// RectTransform (objects with neither are skipped).
GameObject* layout_parent(const GameObject& object) {
  for (GameObject* p = object.parent(); p; p = p->parent())
    if (p->get<Canvas>() || p->get<RectTransform>()) return p;
  return nullptr;
}

// A rectangle scaled about a point (axis-aligned; a negative scale flips).
UiRect scale_about(const UiRect& r, glm::vec2 origin, glm::vec2 scale) {
  glm::vec2 a = origin + (r.min - origin) * scale;
  glm::vec2 b = origin + (r.max - origin) * scale;
  return {glm::min(a, b), glm::max(a, b)};
}

glm::vec2 scale_xy(const GameObject& o) { return {o.local_scale().x, o.local_scale().y}; }

struct Layout {
  UiRect unscaled;           // before any scale, in canvas units
  glm::vec2 pivotPoint{0};   // own pivot, in canvas units before scales
  const Canvas* canvas = nullptr;
  // Maps a point of this object's unscaled space to the canvas: (origin,
  // scale) pairs, outermost first. Fixed room, so a layout allocates nothing;
  // nesting deeper than this keeps the outermost scales.
  static constexpr size_t kMaxDepth = 32;
  std::array<std::pair<glm::vec2, glm::vec2>, kMaxDepth> chain;
  size_t depth = 0;
};

Layout layout_of(const GameObject& o, glm::vec2 window);

Layout child_layout(const RectTransform& rt, const Layout& parent, const GameObject& o) {
  Layout out = parent;
  glm::vec2 spanMin = parent.unscaled.point_at(rt.anchorMin);
  glm::vec2 spanMax = parent.unscaled.point_at(rt.anchorMax);
  glm::vec2 size = (spanMax - spanMin) + rt.size;
  glm::vec2 pivotPoint = spanMin + (spanMax - spanMin) * rt.pivot + rt.anchoredPosition;
  out.unscaled.min = pivotPoint - size * rt.pivot;
  out.unscaled.max = out.unscaled.min + size;
  out.pivotPoint = pivotPoint;
  if (out.depth < Layout::kMaxDepth) out.chain[out.depth++] = {pivotPoint, scale_xy(o)};
  return out;
}

Layout layout_of(const GameObject& o, glm::vec2 window) {
  if (const Canvas* canvas = o.get<Canvas>()) {
    Layout root;
    root.unscaled = canvas->canvas_rect(window);
    root.canvas = canvas;
    return root;
  }
  GameObject* parent = layout_parent(o);
  const RectTransform* rt = o.get<RectTransform>();
  if (!parent) return {};
  Layout above = layout_of(*parent, window);
  if (!above.canvas || !rt) return above.canvas ? above : Layout{};
  return child_layout(*rt, above, o);
}

UiRect to_canvas(const Layout& l) {
  UiRect r = l.unscaled;
  for (size_t i = l.depth; i-- > 0;) r = scale_about(r, l.chain[i].first, l.chain[i].second);
  return r;
}

}  // namespace

Canvas* RectTransform::canvas() const {
  for (GameObject* o = &object(); o; o = o->parent())
    if (Canvas* c = o->get<Canvas>()) return c;
  return nullptr;
}

UiRect RectTransform::canvas_rect() const { return canvas_rect(scene().input().screen_size()); }

UiRect RectTransform::canvas_rect(glm::vec2 windowPixels) const {
  Layout l = layout_of(object(), windowPixels);
  return l.canvas ? to_canvas(l) : UiRect{};
}

UiRect RectTransform::screen_rect() const { return screen_rect(scene().input().screen_size()); }

UiRect RectTransform::screen_rect(glm::vec2 windowPixels) const {
  Canvas* c = canvas();
  if (!c) return {};
  float scale = c->scale_factor(windowPixels);
  UiRect r = canvas_rect(windowPixels);
  return {r.min * scale, r.max * scale};
}

void RectTransform::set_screen_position(glm::vec2 windowPoint) {
  set_screen_position(windowPoint, scene().input().screen_size());
}

void RectTransform::set_screen_position(glm::vec2 windowPoint, glm::vec2 windowPixels) {
  Canvas* c = canvas();
  if (!c) return;
  // The pivot point does not move under the object's own scale, so moving it
  // by the offset to the target (with the parents' scales divided out) is exact.
  Layout l = layout_of(object(), windowPixels);
  glm::vec2 target = windowPoint / c->scale_factor(windowPixels);
  // The last entry is the object's own scale; undo the ancestors' outermost first.
  for (size_t i = 0; i + 1 < l.depth; ++i) {
    auto [origin, scale] = l.chain[i];
    glm::vec2 safe(scale.x == 0.0f ? 1.0f : scale.x, scale.y == 0.0f ? 1.0f : scale.y);
    target = origin + (target - origin) / safe;
  }
  anchoredPosition += target - l.pivotPoint;
}

MB_REGISTER_COMPONENT(RectTransform, [](ClassBuilder<RectTransform>& c) {
  c.field("anchoredPosition", &RectTransform::anchoredPosition);
  c.field("size", &RectTransform::size);
  c.field("anchorMin", &RectTransform::anchorMin);
  c.field("anchorMax", &RectTransform::anchorMax);
  c.field("pivot", &RectTransform::pivot);
});

}  // namespace mb
