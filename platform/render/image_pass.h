#pragma once
// A full-screen pass on a camera's object: after that camera has drawn, the
// image so far is drawn to the output through `material` (an image-pass
// shader such as "FrostOverlay" or "ImageCopy"; it reads the image as
// "_MainTex" plus the material's own properties). Several passes on one
// camera run in component order, each reading the result of the one before.
//
// Components of other kinds can do the same from their own on_after_render
// with `scene.system<RenderSystem>().draw_image_pass(material)`.
//
// Scene field: "material".

#include "platform/render/material.h"
#include "platform/runtime/component.h"

namespace mb {

class ImagePass : public Component {
 public:
  MaterialPtr material;

  void on_after_render() override;
};

}  // namespace mb
