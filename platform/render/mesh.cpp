/*
 * Keeps a mesh's per-vertex arrays, triangle lists and blend shapes consistent while callers edit
 * them. The vertex positions set the expected length: the setters pad or cut the other arrays to
 * match, and triangles with an index past the end are dropped, so later loops can index without
 * checks. Vertices therefore have to be set before triangles, colours, skin or blend shapes.
 * Setters finish with touch(), which also makes a low-detail mesh given earlier stop being
 * returned; edits to the triangle lists or vertex count raise the topology version too.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace mb {

void Mesh::set_vertices(std::span<const glm::vec3> positions) {
  bool countChanged = positions.size() != positions_.size();
  positions_.assign(positions.begin(), positions.end());
  if (countChanged) {
    // Vertices that remain keep their old normal; only added ones get the up vector as a
    // placeholder.
    normals_.resize(positions_.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    uvs_.resize(positions_.size(), glm::vec2(0.0f));
    // Empty colours stay empty, since that already means white; filling them would only store the
    // default.
    if (!colors_.empty()) colors_.resize(positions_.size(), glm::vec4(1.0f));
    if (!boneWeights_.empty()) boneWeights_.resize(positions_.size());
    for (BlendShape& shape : blendShapes_) {
      shape.positionDeltas.resize(positions_.size(), glm::vec3(0.0f));
      shape.normalDeltas.resize(positions_.size(), glm::vec3(0.0f));
    }
    // Reads the new positions_.size(), so it has to run after the positions are assigned.
    drop_out_of_range_triangles();
    normalsStale_ = true;
    ++topologyVersion_;
  }
  touch();
}

void Mesh::set_normals(std::span<const glm::vec3> normals) {
  normals_.assign(normals.begin(), normals.end());
  normals_.resize(positions_.size(), glm::vec3(0.0f, 1.0f, 0.0f));
  normalsStale_ = false;
  touch();
}

void Mesh::set_uvs(std::span<const glm::vec2> uvs) {
  uvs_.assign(uvs.begin(), uvs.end());
  uvs_.resize(positions_.size(), glm::vec2(0.0f));
  touch();
}

void Mesh::set_colors(std::span<const glm::vec4> colors) {
  colors_.assign(colors.begin(), colors.end());
  if (!colors_.empty()) colors_.resize(positions_.size(), glm::vec4(1.0f));
  touch();
}

void Mesh::set_skin(std::vector<BoneWeights> weights, std::vector<glm::mat4> inverseBindPoses) {
  boneWeights_ = std::move(weights);
  // A short list is padded with entries whose weights are all zero, and a long one is cut.
  boneWeights_.resize(positions_.size());
  bindPoses_ = std::move(inverseBindPoses);
  touch();
}

// Indices must be below positions.size(), as nothing is checked here. Zeroing finishes for all
// lists before any summing, because a vertex shared by two sub-meshes would otherwise lose what
// the first one added.
void compute_normals(std::span<const glm::vec3> positions, const std::vector<std::vector<uint32_t>>& subMeshes,
                     std::vector<glm::vec3>& normals) {
  normals.resize(positions.size(), glm::vec3(0.0f, 1.0f, 0.0f));
  // Zero the vertices some triangle uses, sum the face normals (their length
  // is twice the area, so bigger faces weigh more), then normalise. Unused
  // vertices keep their normal (normalised); nothing is allocated.
  for (const auto& indices : subMeshes)
    for (uint32_t i : indices) normals[i] = glm::vec3(0.0f);
  for (const auto& indices : subMeshes)
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
      uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
      glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
      normals[a] += face;
      normals[b] += face;
      normals[c] += face;
    }
  for (glm::vec3& n : normals) {
    float lengthSquared = glm::dot(n, n);
    // Corners whose faces are degenerate or cancel out sum to almost zero; dividing by that length
    // would give NaN or huge values, so they point up instead.
    n = lengthSquared > 1e-30f ? n / std::sqrt(lengthSquared) : glm::vec3(0.0f, 1.0f, 0.0f);
  }
}

void Mesh::recalculate_normals() {
  compute_normals(positions_, subMeshes_, normals_);
  normalsStale_ = false;
  touch();
}

void Mesh::set_sub_mesh_count(size_t count) {
  subMeshes_.resize(count);
  ++topologyVersion_;
  touch();
}

const std::vector<uint32_t>& Mesh::triangles(size_t subMesh) const {
  // Static because a reference is returned: it must outlive the call when the sub-mesh doesn't
  // exist.
  static const std::vector<uint32_t> kNone;
  return subMesh < subMeshes_.size() ? subMeshes_[subMesh] : kNone;
}

// `indices` must not view the list being replaced, which is cleared before it is read.
void Mesh::set_triangles(std::span<const uint32_t> indices, size_t subMesh) {
  // Setting sub-mesh 2 on a mesh with none creates three lists, leaving 0 and 1 empty.
  if (subMesh >= subMeshes_.size()) subMeshes_.resize(subMesh + 1);
  std::vector<uint32_t>& list = subMeshes_[subMesh];
  list.clear();
  list.reserve(indices.size() - indices.size() % 3);
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    // One bad corner drops the whole triangle, keeping the list in groups of three.
    if (a >= positions_.size() || b >= positions_.size() || c >= positions_.size()) continue;
    list.insert(list.end(), {a, b, c});
  }
  ++topologyVersion_;
  touch();
}

size_t Mesh::index_count() const {
  size_t n = 0;
  for (const auto& list : subMeshes_) n += list.size();
  return n;
}

void Mesh::drop_out_of_range_triangles() {
  const size_t count = positions_.size();
  for (auto& list : subMeshes_) {
    std::vector<uint32_t> kept;
    kept.reserve(list.size());
    for (size_t t = 0; t + 2 < list.size(); t += 3)
      if (list[t] < count && list[t + 1] < count && list[t + 2] < count)
        kept.insert(kept.end(), {list[t], list[t + 1], list[t + 2]});
    list = std::move(kept);
  }
}

// Names aren't required to be unique; the first match wins.
int Mesh::find_blend_shape(const std::string& name) const {
  for (size_t i = 0; i < blendShapes_.size(); ++i)
    if (blendShapes_[i].name == name) return static_cast<int>(i);
  return -1;
}

int Mesh::add_blend_shape(std::string name, std::vector<glm::vec3> positionDeltas,
                          std::vector<glm::vec3> normalDeltas) {
  if (positionDeltas.size() != positions_.size()) return -1;
  // Any wrong size, including the default empty list, leads to derived normals.
  if (normalDeltas.size() != positions_.size()) {
    // Derive the normal change from the shape applied in full.
    std::vector<glm::vec3> shaped(positions_.size());
    for (size_t i = 0; i < shaped.size(); ++i) shaped[i] = positions_[i] + positionDeltas[i];
    // Starts from the current normals because compute_normals keeps those of unused vertices,
    // which then get no change if they were unit length.
    std::vector<glm::vec3> shapedNormals = normals_;
    compute_normals(shaped, subMeshes_, shapedNormals);
    normalDeltas.resize(positions_.size());
    // Relative to the stored normals, so weight 100 lands on the shaped ones. Replacing the base
    // normals later does not update these deltas.
    for (size_t i = 0; i < shaped.size(); ++i) normalDeltas[i] = shapedNormals[i] - normals_[i];
  }
  blendShapes_.push_back({std::move(name), std::move(positionDeltas), std::move(normalDeltas)});
  touch();
  return static_cast<int>(blendShapes_.size()) - 1;
}

void Mesh::clear_blend_shapes() {
  blendShapes_.clear();
  touch();
}

void Mesh::apply_blend_shapes(std::span<const float> weights, std::vector<glm::vec3>& positions,
                              std::vector<glm::vec3>& normals) const {
  const size_t count = positions_.size();
  positions.resize(count);
  normals.resize(count);
  // Shapes in use, a few at a time, so each vertex is read and written once
  // per batch rather than once per shape. Normals are left unnormalised:
  // the shaders normalise per pixel anyway.
  constexpr size_t kBatch = 8;
  struct Active {
    float weight;
    const glm::vec3* dp;
    const glm::vec3* dn;
  };
  Active batch[kBatch];
  size_t shapes = std::min(weights.size(), blendShapes_.size());
  size_t next = 0;
  bool first = true;
  // The first pass runs even with no active shape, so the output still receives the base mesh.
  // With ten active shapes, it adds eight to the base and a second pass adds the other two to the
  // output so far.
  while (first || next < shapes) {
    size_t n = 0;
    for (; next < shapes && n < kBatch; ++next)
      if (weights[next] != 0.0f)
        batch[n++] = {weights[next] / 100.0f, blendShapes_[next].positionDeltas.data(),
                      blendShapes_[next].normalDeltas.data()};
    const glm::vec3* fromP = first ? positions_.data() : positions.data();
    const glm::vec3* fromN = first ? normals_.data() : normals.data();
    for (size_t i = 0; i < count; ++i) {
      glm::vec3 p = fromP[i], q = fromN[i];
      for (size_t k = 0; k < n; ++k) {
        p += batch[k].weight * batch[k].dp[i];
        q += batch[k].weight * batch[k].dn[i];
      }
      positions[i] = p;
      normals[i] = q;
    }
    first = false;
  }
}

// Starts from `base` on each call, so with a separate base mesh repeated morphs don't accumulate.
// The topology version stays put because the triangles are unchanged.
void Mesh::morph_from(const Mesh& base, std::span<const float> weights) {
  base.apply_blend_shapes(weights, positions_, normals_);
  uvs_.resize(positions_.size(), glm::vec2(0.0f));
  touch();
}

Bounds Mesh::bounds() const {
  if (positions_.empty()) return {};
  // Starts at a real vertex; starting from a zero box would wrongly include the origin, giving x
  // from 0 to 7 for vertices between 5 and 7.
  Bounds b{positions_[0], positions_[0]};
  for (const glm::vec3& p : positions_) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

void Mesh::take_data(const Mesh& other) {
  // Versions move past both meshes', so whatever was uploaded for either is
  // taken as stale.
  const uint64_t version = std::max(version_, other.version_) + 1;
  const uint64_t topology = std::max(topologyVersion_, other.topologyVersion_) + 1;
  // Saved first, as the assignment below overwrites every member.
  std::string name = std::move(name_), key = std::move(assetKey_);
  std::shared_ptr<Mesh> low = other.low_detail();
  *this = other;
  name_ = std::move(name);
  assetKey_ = std::move(key);
  version_ = version;
  topologyVersion_ = topology;
  // Must follow the version change: set_low_detail records the current version, and low_detail()
  // returns null when the two differ.
  set_low_detail(std::move(low));
}

std::shared_ptr<Mesh> Mesh::clone(std::string name) const {
  auto copy = std::make_shared<Mesh>(*this);
  copy->name_ = std::move(name);
  // The key belongs to the registered original, so the copy starts without one and with its own
  // counters at 1.
  copy->assetKey_.clear();
  copy->version_ = 1;
  copy->topologyVersion_ = 1;
  return copy;
}

}  // namespace mb
