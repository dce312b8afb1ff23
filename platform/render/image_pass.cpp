/*
 * Redraws the image of the camera that has just rendered through the pass's material, and skips
 * the pass when none is set.
 */
#include "platform/render/image_pass.h"

#include "platform/render/render_system.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void ImagePass::on_after_render() {
  if (material) scene().system<RenderSystem>().draw_image_pass(*material);
}

MB_REGISTER_COMPONENT(ImagePass, [](ClassBuilder<ImagePass>& c) { c.field("material", &ImagePass::material); });

}  // namespace mb
