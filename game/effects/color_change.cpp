#include "game/effects/color_change.h"

#include "platform/runtime/registry.h"

namespace mb {

MB_REGISTER_COMPONENT(ColorChange, [](ClassBuilder<ColorChange>& c) {
  c.field("speed", &ColorChange::speed);
  c.field("targetColor", &ColorChange::targetColor);
});

}  // namespace mb
