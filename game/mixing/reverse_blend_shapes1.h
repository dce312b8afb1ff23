#pragma once
// The second upper-body shape reverser: when its last shape is unwound it
// tells the mixing vessel to close the upper body (`upper_body_off`).

#include "game/mixing/blend_shape_reverser.h"

namespace mb {

class reverse_blend_shapes1 : public BlendShapeReverser {
 public:
  // The live instance of the scene (filled on creation).
  static reverse_blend_shapes1* velmora(Scene& scene);

  void on_create() override;

 protected:
  void on_reversal_done() override;
};

}  // namespace mb
