#pragma once
// Draws the mesh of the MeshFilter on the same object, sub-mesh m with
// material m.

#include "platform/render/renderer.h"

namespace mb {

class MeshRenderer : public Renderer {
 public:
  MeshPtr mesh_to_draw() override;
};

}  // namespace mb
