#pragma once
// A model read from a binary glTF 2.0 file (.glb): its node tree, meshes,
// materials, skins and animation clips, all on the CPU (no GL needed).
//
// Supported: triangle primitives (one sub-mesh each) with positions,
// normals, first UVs, vertex colours, joints/weights; morph targets as blend
// shapes named from the mesh's "targetNames" extras (position and normal
// deltas); metallic-roughness materials (base colour factor and texture,
// emissive with KHR_materials_emissive_strength, alpha mode and cutoff,
// metallic and roughness as numbers); node translation/rotation/scale or
// matrix; skins (joint nodes, inverse bind matrices); animations of node
// translation, rotation, scale and morph weights, resampled to keys.
// Attributes may be floats or, as KHR_mesh_quantization allows, normalised
// or plain integers; a child node marked {"dequantization": true} (what the
// art's compact pass writes) is folded into its parent, its translation and
// uniform scale baked into the mesh. Not supported: cameras, lights, sparse
// accessors, Draco, meshopt compression, texture transforms, more than one
// UV set; a file that requires another extension is refused.
//
// Models are read once per process and shared (`ModelCache::shared`); they
// are never changed after loading.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/animation_clip.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/runtime/color.h"

namespace mb {

enum class ModelAlphaMode { Opaque, Mask, Blend };

struct ModelMaterial {
  std::string name;
  Color baseColor{1, 1, 1, 1};  // sRGB, like every colour of a scene file
  TexturePtr baseColorTexture;  // null: none
  Color emissive{0, 0, 0, 0};   // sRGB, times the emissive strength
  float metallic = 0.0f;
  float roughness = 1.0f;
  ModelAlphaMode alphaMode = ModelAlphaMode::Opaque;
  float alphaCutoff = 0.5f;
};

struct ModelNode {
  std::string name;
  int parent = -1;
  std::vector<int> children;
  glm::vec3 translation{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  MeshPtr mesh;                    // null: no mesh
  std::vector<int> materials;      // per sub-mesh, into Model::materials (-1: default)
  std::vector<float> morphWeights; // 0..100, one per blend shape
  int skin = -1;                   // into Model::skins
};

struct ModelSkin {
  std::vector<int> joints;  // node indices; Mesh::bind_poses() are in this order
};

struct Model {
  std::string file;
  std::vector<ModelNode> nodes;
  std::vector<int> roots;  // nodes of the default scene without a parent
  std::vector<ModelMaterial> materials;
  std::vector<ModelSkin> skins;
  // Clips animate the nodes by path below the object made from the roots
  // (a root's own tracks use its name as the path).
  std::vector<AnimationClip> clips;

  // The node at "A/B/C" below the roots (first match); -1 when none.
  int find_node(const std::string& path) const;
  // "A/B/C" of node `index`.
  std::string node_path(int index) const;
  size_t triangle_count() const;
};

using ModelPtr = std::shared_ptr<const Model>;

// Reads a .glb file; on failure returns null and says why in `error`
// (what is wrong and where in the file, e.g. `mesh 0 "Body" primitive 0
// POSITION: accessor 3: 12 elements run past the end of its buffer view`;
// the caller names the file). Any file, however broken, is refused this way
// within the limits of model_budget.h (64 MB of memory, nodes 100 levels
// deep, images 4096 pixels a side, 256 morph targets); external buffers and
// images are read only from the file's folder or below it.
ModelPtr load_model(const std::string& path, std::string& error);
// The same for a file's bytes (`path` names it and locates its folder).
ModelPtr load_model_bytes(std::string_view bytes, const std::string& path, std::string& error);
// Gives the model's meshes the low-detail meshes of lod/NAME.glb beside its
// file (the cache does when it reads a model; a later call serves a
// low-detail file that came after the model).
void attach_low_detail(const Model& model, const std::string& path);

// The models of the process by path.
class ModelCache {
 public:
  // The model at `path`, read on first use and shared (thread-safe). A
  // failed read is not kept, so a fixed file loads on the next try.
  static ModelPtr shared(const std::string& path, std::string& error);

 private:
  static std::mutex mutex_;
  static std::map<std::string, ModelPtr> models_;
};

}  // namespace mb
