#pragma once
// Triangle mesh data on the CPU: vertex positions, normals and texture
// coordinates, one triangle list per sub-mesh, and blend shapes.
//
// A blend shape is a per-vertex offset of positions (and normals) that a
// skinned mesh renderer adds with a weight of 0 (off) to 100 (fully on).
// Meshes are shared through std::shared_ptr: an asset mesh may be drawn by
// many renderers, and `MeshFilter::mesh()` gives an object its own copy
// before it writes vertices.
//
// Every change bumps `version()`, which the drawing backend compares to
// decide when to upload again. Nothing here needs a GL context.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/field_codec.h"

namespace mb {

struct BlendShape {
  std::string name;
  std::vector<glm::vec3> positionDeltas;  // one per vertex
  std::vector<glm::vec3> normalDeltas;    // one per vertex
};

// Up to four joints per vertex (indices into the skin's joint list) and
// their weights (summing to 1).
struct BoneWeights {
  glm::uvec4 joints{0};
  glm::vec4 weights{0.0f};
};

struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
};

class Mesh {
 public:
  explicit Mesh(std::string name = "") : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  // The name it is found by in the scene's assets (empty: not registered).
  const std::string& asset_key() const { return assetKey_; }
  void set_asset_key(std::string key) { assetKey_ = std::move(key); }

  // Vertices. Setting a different vertex count resizes normals and texture
  // coordinates to match and drops triangles that use vertices no longer there.
  size_t vertex_count() const { return positions_.size(); }
  const std::vector<glm::vec3>& vertices() const { return positions_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  const std::vector<glm::vec2>& uvs() const { return uvs_; }
  void set_vertices(std::span<const glm::vec3> positions);
  void set_normals(std::span<const glm::vec3> normals);
  void set_uvs(std::span<const glm::vec2> uvs);
  // Vertex colours multiply the material colour; empty means white.
  const std::vector<glm::vec4>& colors() const { return colors_; }
  void set_colors(std::span<const glm::vec4> colors);

  // Skinning data (empty for rigid meshes): per-vertex joints and weights,
  // and per joint the inverse of its bind pose in the mesh's space.
  const std::vector<BoneWeights>& bone_weights() const { return boneWeights_; }
  const std::vector<glm::mat4>& bind_poses() const { return bindPoses_; }
  void set_skin(std::vector<BoneWeights> weights, std::vector<glm::mat4> inverseBindPoses);

  // True after the vertex count changed and no normals were given since;
  // the drawing backend then recalculates them before it uploads.
  bool normals_stale() const { return normalsStale_; }
  // Smooth normals from the triangles of every sub-mesh (area weighted).
  // Vertices that no triangle uses keep their normal.
  void recalculate_normals();

  // Sub-meshes: each has its own triangle list (three indices per triangle).
  size_t sub_mesh_count() const { return subMeshes_.size(); }
  void set_sub_mesh_count(size_t count);
  const std::vector<uint32_t>& triangles(size_t subMesh) const;
  // Replaces one sub-mesh's triangles (growing the sub-mesh count if needed).
  // Indices past the vertex count and a trailing partial triangle are dropped.
  void set_triangles(std::span<const uint32_t> indices, size_t subMesh = 0);
  size_t index_count() const;

  // Blend shapes. Deltas must have one entry per vertex; without normal
  // deltas they are derived from the fully applied shape.
  int blend_shape_count() const { return static_cast<int>(blendShapes_.size()); }
  const BlendShape& blend_shape(int index) const { return blendShapes_.at(static_cast<size_t>(index)); }
  int find_blend_shape(const std::string& name) const;  // -1: none
  // Returns the new shape's index, or -1 when the delta count is wrong.
  int add_blend_shape(std::string name, std::vector<glm::vec3> positionDeltas,
                      std::vector<glm::vec3> normalDeltas = {});
  void clear_blend_shapes();

  // Writes base + sum(weight / 100 * delta) into `positions` and `normals`
  // (resized to the vertex count; normals are not renormalised). Weights
  // past the shape count are ignored.
  void apply_blend_shapes(std::span<const float> weights, std::vector<glm::vec3>& positions,
                          std::vector<glm::vec3>& normals) const;

  // Makes this mesh `base` with its blend shapes applied: positions and
  // normals only (the rest must already match, e.g. a clone of `base`).
  void morph_from(const Mesh& base, std::span<const float> weights);

  Bounds bounds() const;
  uint64_t version() const { return version_; }
  // Bumped only when the triangle lists (or the vertex count) change.
  uint64_t topology_version() const { return topologyVersion_; }
  void touch() { ++version_; }

  // Takes `other`'s vertices, sub-meshes, blend shapes, skin and low-detail
  // mesh, keeping this mesh's name and asset key: a placeholder mesh getting
  // its data once the file arrives. Every renderer holding it draws the data.
  void take_data(const Mesh& other);

  // A deep copy (vertices, sub-meshes, blend shapes), not registered anywhere.
  std::shared_ptr<Mesh> clone(std::string name) const;

  // A simpler mesh of the same shape and sub-meshes (fewer triangles), which
  // the renderer draws for shadows and far away; null when there is none, or
  // once this mesh has changed since it was given.
  std::shared_ptr<Mesh> low_detail() const { return lowDetailVersion_ == version_ ? lowDetail_ : nullptr; }
  void set_low_detail(std::shared_ptr<Mesh> mesh) {
    lowDetail_ = std::move(mesh);
    lowDetailVersion_ = version_;
  }

 private:
  void drop_out_of_range_triangles();

  std::string name_;
  std::string assetKey_;
  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uvs_;
  std::vector<glm::vec4> colors_;
  std::vector<BoneWeights> boneWeights_;
  std::vector<glm::mat4> bindPoses_;
  std::vector<std::vector<uint32_t>> subMeshes_;
  std::vector<BlendShape> blendShapes_;
  uint64_t version_ = 1;
  uint64_t topologyVersion_ = 1;
  bool normalsStale_ = false;
  std::shared_ptr<Mesh> lowDetail_;
  uint64_t lowDetailVersion_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
  static std::string type_name() { return "mesh"; }
  // A name from the scene's "meshes" assets (or a built-in mesh); null for none.
  static bool read(std::shared_ptr<Mesh>& out, const nlohmann::json& j, LoadContext& ctx);
  static void write(const std::shared_ptr<Mesh>& value, nlohmann::json& out);
};

// Smooth vertex normals of `positions` for the given triangle lists.
// Vertices no triangle uses keep the value already in `normals`.
void compute_normals(std::span<const glm::vec3> positions, const std::vector<std::vector<uint32_t>>& subMeshes,
                     std::vector<glm::vec3>& normals);

}  // namespace mb
