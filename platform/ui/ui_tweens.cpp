/*
 * Builds tweens for UI components by wrapping each component in a getter and setter pair and
 * handing that to the tween service with the component's object. The pair holds a checked handle,
 * not the reference it was made from, so it can outlive the component.
 */
#include "platform/ui/ui_tweens.h"

#include "platform/runtime/handle.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace mb::ui_tween {

namespace {

// The getter needs something to return once the component is gone, so it falls back to the
// position captured here, when the tween was made. The setter then does nothing.
TweenAccess<glm::vec2> position_of(RectTransform& rect) {
  ComponentRef<RectTransform> ref(&rect);
  glm::vec2 last = rect.anchored_position();
  return {[ref, last] { return ref.valid() ? ref->anchored_position() : last; },
          [ref](const glm::vec2& p) {
            if (ref.valid()) ref->set_anchored_position(p);
          }};
}

// Images and texts share the colour accessors.
template <class Graphic>
TweenAccess<Color> color_of(Graphic& graphic) {
  ComponentRef<Graphic> ref(&graphic);
  Color last = graphic.color();
  return {[ref, last] { return ref.valid() ? ref->color() : last; },
          [ref](const Color& c) {
            if (ref.valid()) ref->set_color(c);
          }};
}

Tween anchored(RectTransform& rect, glm::vec2 target, float seconds, TweenAxes axes) {
  return tween::anchored_position(rect.object(), position_of(rect), target, seconds, axes);
}

}  // namespace

Tween anchored_position(RectTransform& rect, glm::vec2 target, float seconds) {
  return anchored(rect, target, seconds, TweenAxes::Both);
}
Tween anchored_x(RectTransform& rect, float x, float seconds) {
  // The y in the target is the position at the time of this call; TweenAxes::X names x as the
  // coordinate to move.
  return anchored(rect, {x, rect.anchored_position().y}, seconds, TweenAxes::X);
}
Tween anchored_y(RectTransform& rect, float y, float seconds) {
  return anchored(rect, {rect.anchored_position().x, y}, seconds, TweenAxes::Y);
}
Tween fade(Image& image, float alpha, float seconds) {
  return tween::fade(image.object(), color_of(image), alpha, seconds);
}
Tween color(Image& image, Color target, float seconds) {
  return tween::color(image.object(), color_of(image), target, seconds);
}
Tween color(Text& text, Color target, float seconds) {
  return tween::color(text.object(), color_of(text), target, seconds);
}

}  // namespace mb::ui_tween
