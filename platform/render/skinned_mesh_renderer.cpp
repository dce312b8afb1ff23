/*
 * Produces the mesh to draw from a shared mesh, blend shape weights and joints. `baked_mesh`
 * returns the shared mesh itself when nothing deforms it; otherwise it keeps a private clone,
 * morphs it from the shared mesh and then, if skinned, moves the morphed vertices by the joints.
 * The order matters, because skinning works in place on the morph's result.
 */
#include "platform/render/skinned_mesh_renderer.h"

#include <algorithm>
#include <span>

#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"

namespace mb {

// The weight list may be shorter than the number of shapes, so a valid shape without an entry
// reads as 0.
float SkinnedMeshRenderer::get_blend_shape_weight(int index) const {
  if (index < 0 || index >= blend_shape_count() || static_cast<size_t>(index) >= blendShapeWeights.size()) return 0.0f;
  return blendShapeWeights[static_cast<size_t>(index)];
}

void SkinnedMeshRenderer::on_load() { blendShapeWeights.reserve(static_cast<size_t>(blend_shape_count())); }

void SkinnedMeshRenderer::set_blend_shape_weight(int index, float weight) {
  if (index < 0 || index >= blend_shape_count()) return;
  // Grows only up to the index being set; the new entries in between start at 0, which is off.
  if (blendShapeWeights.size() <= static_cast<size_t>(index)) blendShapeWeights.resize(static_cast<size_t>(index) + 1);
  blendShapeWeights[static_cast<size_t>(index)] = weight;
}

// Needs exactly one bone entry per bind pose. With any other count the mesh is drawn unskinned, so
// `apply_skin` can index both lists together.
bool SkinnedMeshRenderer::skinned() const {
  return sharedMesh && !sharedMesh->bind_poses().empty() && bones.size() == sharedMesh->bind_poses().size();
}

// Positions and normals of the (morphed) mesh moved by the joints, in this
// object's space: sum of weight x (this^-1 x joint x inverse bind).
void SkinnedMeshRenderer::apply_skin() {
  const auto& inverseBind = sharedMesh->bind_poses();
  // A joint whose object is gone keeps the identity matrix, so its share of a vertex stays at the
  // morphed position.
  std::vector<glm::mat4> joints(bones.size(), glm::mat4(1.0f));
  glm::mat4 toLocal = glm::inverse(object().local_to_world());
  for (size_t j = 0; j < bones.size(); ++j)
    if (GameObject* bone = bones[j].get()) joints[j] = toLocal * bone->local_to_world() * inverseBind[j];
  std::vector<glm::vec3> positions = baked_->vertices(), normals = baked_->normals();
  const auto& weights = sharedMesh->bone_weights();
  for (size_t i = 0; i < positions.size() && i < weights.size(); ++i) {
    // Blends up to four joints per vertex. With weight 0.75 on a joint moved 2 along x and 0.25 on
    // one at rest, the vertex moves 0.75 x 2 = 1.5. Joint indices past the list are skipped.
    glm::mat4 m(0.0f);
    for (int k = 0; k < 4; ++k)
      if (weights[i].weights[k] > 0.0f && weights[i].joints[k] < joints.size())
        m += weights[i].weights[k] * joints[weights[i].joints[k]];
    positions[i] = glm::vec3(m * glm::vec4(positions[i], 1.0f));
    // The 3x3 part leaves out translation, which must not affect a direction; blending and scale
    // change the length, hence the normalize.
    normals[i] = glm::normalize(glm::mat3(m) * normals[i]);
  }
  baked_->set_vertices(positions);
  baked_->set_normals(normals);
}

MeshPtr SkinnedMeshRenderer::baked_mesh() {
  if (!sharedMesh) return nullptr;
  // Either list may be the longer one: 3 shapes with 2 weights use 2, and surplus weights are
  // ignored.
  size_t shapes = std::min(static_cast<size_t>(sharedMesh->blend_shape_count()), blendShapeWeights.size());
  auto weights = std::span<const float>(blendShapeWeights).first(shapes);
  const bool skin = skinned();
  if (!skin && std::all_of(weights.begin(), weights.end(), [](float w) { return w == 0.0f; })) return sharedMesh;
  // The weak pointer detects a swapped mesh without keeping the old one alive; the version detects
  // edits to the same mesh.
  bool meshChanged = bakedFrom_.lock() != sharedMesh || bakedVersion_ != sharedMesh->version();
  if (!baked_ || meshChanged) {
    baked_ = sharedMesh->clone(sharedMesh->name() + " (Morphed)");
    baked_->clear_blend_shapes();
    bakedFrom_ = sharedMesh;
    bakedVersion_ = sharedMesh->version();
    // Forgets the weights of the previous clone, so the comparison below cannot take the new,
    // unmorphed one for up to date.
    bakedWeights_.clear();
  }
  // A skinned mesh is morphed again on every draw even with equal weights: `apply_skin` overwrote
  // the vertices last time, and without fresh ones the joint movement would pile up from draw to
  // draw.
  if (skin || !std::equal(weights.begin(), weights.end(), bakedWeights_.begin(), bakedWeights_.end())) {
    baked_->morph_from(*sharedMesh, weights);
    bakedWeights_.assign(weights.begin(), weights.end());
  }
  if (skin) apply_skin();
  return baked_;
}

MB_REGISTER_COMPONENT(SkinnedMeshRenderer, [](ClassBuilder<SkinnedMeshRenderer>& c) {
  c.field("mesh", &SkinnedMeshRenderer::sharedMesh);
  // The field type is spelled out because `materials` is declared in Renderer, which makes this a
  // pointer to a member of the base class.
  c.field<std::vector<MaterialPtr>>("materials", &SkinnedMeshRenderer::materials);
  c.field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights);
  c.field("bones", &SkinnedMeshRenderer::bones).optional(&SkinnedMeshRenderer::bones);  // empty: not skinned
});

}  // namespace mb
