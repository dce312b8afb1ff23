#pragma once
// Holds the same tuning values as ColorFromViscosity and does nothing with
// them: scenes may carry it as a placeholder for a colour effect.
//
// Its target colour starts at the same cyan as ColorFromViscosity's, so an
// element switched from one to the other keeps its look.

#include "platform/runtime/color.h"
#include "platform/runtime/component.h"

namespace mb {

class ColorChange : public Component {
 public:
  float speed = 1.0f;
  Color targetColor{0.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace mb
