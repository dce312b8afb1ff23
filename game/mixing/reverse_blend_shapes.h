#pragma once
// The first upper-body shape reverser: unwinds the opened character's blend
// shapes when stirring ends and does nothing more afterwards.

#include "game/mixing/blend_shape_reverser.h"

namespace mb {

class reverse_blend_shapes : public BlendShapeReverser {
 public:
  // The live instance of the scene (filled on creation).
  static reverse_blend_shapes* velmora(Scene& scene);

  void on_create() override;
};

}  // namespace mb
