#pragma once
// Tweens on UI components, over the tween service's accessor kinds:
//
//   ui_tween::anchored_x(*rect, EndX, time).ease(XEasy).unscaled(IgnoreTimescale);
//   ui_tween::fade(*image, 1.0f, time * 0.5f).on_complete([this] { OnCompleteFade(); });
//
// The tween belongs to the component's object (destroying it ends the tween);
// a removed component is neither read nor written.

#include <glm/glm.hpp>

#include "platform/runtime/color.h"
#include "platform/tween/tween.h"

namespace mb {

class RectTransform;
class Image;
class Text;

namespace ui_tween {

// Anchored position: both coordinates, or x or y alone (the other stays).
Tween anchored_position(RectTransform& rect, glm::vec2 target, float seconds);
Tween anchored_x(RectTransform& rect, float x, float seconds);
Tween anchored_y(RectTransform& rect, float y, float seconds);
// The image's alpha; its red, green and blue are left as they are.
Tween fade(Image& image, float alpha, float seconds);
// The whole colour.
Tween color(Image& image, Color target, float seconds);
Tween color(Text& text, Color target, float seconds);

}  // namespace ui_tween
}  // namespace mb
