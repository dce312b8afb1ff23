/*
 * Registers two scene fields, speed and targetColor, and holds no other code.
 */
#include "game/effects/color_change.h"

#include "platform/runtime/registry.h"

namespace mb {

MB_REGISTER_COMPONENT(ColorChange, [](ClassBuilder<ColorChange>& c) {
  MB_FIELD(c, speed);
  MB_FIELD(c, targetColor);
});

}  // namespace mb
