#include "platform/render/skinned_mesh_renderer.h"

#include <algorithm>
#include <span>

#include "platform/runtime/registry.h"

namespace mb {

float SkinnedMeshRenderer::get_blend_shape_weight(int index) const {
  if (index < 0 || index >= blend_shape_count() || static_cast<size_t>(index) >= blendShapeWeights.size()) return 0.0f;
  return blendShapeWeights[static_cast<size_t>(index)];
}

void SkinnedMeshRenderer::set_blend_shape_weight(int index, float weight) {
  if (index < 0 || index >= blend_shape_count()) return;
  if (blendShapeWeights.size() <= static_cast<size_t>(index)) blendShapeWeights.resize(static_cast<size_t>(index) + 1);
  blendShapeWeights[static_cast<size_t>(index)] = weight;
}

MeshPtr SkinnedMeshRenderer::baked_mesh() {
  if (!sharedMesh) return nullptr;
  size_t shapes = std::min(static_cast<size_t>(sharedMesh->blend_shape_count()), blendShapeWeights.size());
  auto weights = std::span<const float>(blendShapeWeights).first(shapes);
  if (std::all_of(weights.begin(), weights.end(), [](float w) { return w == 0.0f; })) return sharedMesh;
  bool meshChanged = bakedFrom_.lock() != sharedMesh || bakedVersion_ != sharedMesh->version();
  if (!baked_ || meshChanged) {
    baked_ = sharedMesh->clone(sharedMesh->name() + " (Morphed)");
    baked_->clear_blend_shapes();
    bakedFrom_ = sharedMesh;
    bakedVersion_ = sharedMesh->version();
    bakedWeights_.clear();
  }
  if (!std::equal(weights.begin(), weights.end(), bakedWeights_.begin(), bakedWeights_.end())) {
    baked_->morph_from(*sharedMesh, weights);
    bakedWeights_.assign(weights.begin(), weights.end());
  }
  return baked_;
}

MB_REGISTER_COMPONENT(SkinnedMeshRenderer, [](ClassBuilder<SkinnedMeshRenderer>& c) {
  c.field("mesh", &SkinnedMeshRenderer::sharedMesh);
  c.field<std::vector<MaterialPtr>>("materials", &SkinnedMeshRenderer::materials);
  c.field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights);
});

}  // namespace mb
