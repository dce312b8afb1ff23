#pragma once
// A renderer that holds its mesh itself and applies the mesh's blend shapes
// on the CPU with weights from 0 (off) to 100 (fully on). Weights are kept
// per renderer; the shared mesh is never changed. The morphed copy is
// rebuilt only when a weight (or the shared mesh) has changed since the last
// draw, into buffers that are reused.
//
// A mesh with bind poses is also skinned on the CPU to "bones" (one object
// per joint, in the mesh's joint order), rebuilt every draw.
//
// Scene fields: "mesh" (a mesh name), "materials", "blendShapeWeights"
// (numbers, one per blend shape; missing ones are 0), "bones" (objects).

#include <vector>

#include "platform/render/renderer.h"

namespace mb {

class SkinnedMeshRenderer : public Renderer {
 public:
  MeshPtr sharedMesh;
  std::vector<float> blendShapeWeights;
  std::vector<ObjectRef> bones;

  MeshPtr shared_mesh() const { return sharedMesh; }
  void set_shared_mesh(MeshPtr mesh) { sharedMesh = std::move(mesh); }
  int blend_shape_count() const { return sharedMesh ? sharedMesh->blend_shape_count() : 0; }
  // Weight of blend shape `index` (0 for an index without a shape).
  float get_blend_shape_weight(int index) const;
  // An index without a shape is ignored. Values are not clamped.
  void set_blend_shape_weight(int index, float weight);

  // The shared mesh with the current weights applied (the shared mesh
  // itself when every weight is 0).
  MeshPtr baked_mesh();
  MeshPtr mesh_to_draw() override { return baked_mesh(); }
  // Room for a weight per blend shape, so setting one in a frame never grows the list.
  void on_load() override;

 private:
  bool skinned() const;
  void apply_skin();
  MeshPtr baked_;
  std::weak_ptr<Mesh> bakedFrom_;
  uint64_t bakedVersion_ = 0;
  std::vector<float> bakedWeights_;  // the weights `baked_` was made with
};

}  // namespace mb
