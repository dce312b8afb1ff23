// Binary glTF 2.0 through tinygltf (the Debian package's shared library),
// given only files that GltfSource has checked. Everything read from the
// parsed file is checked again here before it is used: indices against
// their lists, accessors against their buffer views (overflow-safe), values
// for being finite, node trees for loops and depth; every large allocation
// is taken from the model's budget first.

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>

#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/model/gltf_source.h"
#include "platform/model/model.h"
#include "platform/model/model_budget.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/scene_loader.h"

namespace mb {

namespace {

// The throw ends the whole import: `guarded` catches it at the load functions and returns null, so
// no half-built model gets out.
[[noreturn]] void refuse(std::string why) { throw ModelRefused(std::move(why)); }

// `index` into a list of `size`, or refused as `what`.
size_t checked_index(int index, size_t size, const std::string& what) {
  // tinygltf writes an absent index as -1, which is refused here too. A caller for whom the
  // reference is optional has to test for that first.
  if (index < 0 || static_cast<size_t>(index) >= size) refuse(what);
  return static_cast<size_t>(index);
}

// A number of the file as a float, refused when it is not finite as one.
float finite_float(double value, const std::string& where) {
  // The range is tested before the cast, because converting a double outside float's range is
  // undefined. 1e39 is finite as a double but is refused here.
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
    refuse(fmt::format("{}: {} is not a finite number", where, value));
  return static_cast<float>(value);
}

std::string node_label(const tinygltf::Node& gn, size_t i) { return fmt::format("node {} \"{}\"", i, gn.name); }

// ------------------------------------------------------------ accessors

// Component of one element as a float (normalised integers scaled to 0..1).
float read_component(const unsigned char* p, int type, bool normalized) {
  switch (type) {
    // The wider types are copied with memcpy because the file's offsets and strides may put an
    // element at an address that is not aligned for its type.
    case TINYGLTF_COMPONENT_TYPE_FLOAT: { float f; std::memcpy(&f, p, 4); return f; }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? *p / 255.0f : *p;
    // Signed types have one more negative value than positive ones: -128 / 127 is about -1.008, so
    // the result is held at -1. The 16-bit case below does the same with -32768.
    case TINYGLTF_COMPONENT_TYPE_BYTE: { auto v = static_cast<float>(*reinterpret_cast<const int8_t*>(p)); return normalized ? std::max(v / 127.0f, -1.0f) : v; }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { uint16_t v; std::memcpy(&v, p, 2); return normalized ? v / 65535.0f : v; }
    case TINYGLTF_COMPONENT_TYPE_SHORT: { int16_t v; std::memcpy(&v, p, 2); return normalized ? std::max(v / 32767.0f, -1.0f) : v; }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: { uint32_t v; std::memcpy(&v, p, 4); return static_cast<float>(v); }
    default: return 0.0f;
  }
}

// The default arm reads four bytes whatever the type is, so a caller must first have limited the
// type to the three unsigned ones, as Reader::integers does.
uint32_t read_unsigned(const unsigned char* p, int type) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    default: { uint32_t v; std::memcpy(&v, p, 4); return v; }
  }
}

// Copies accessors out of the parsed model into flat vectors. `locate` does the bounds checks for
// a whole accessor at once, which lets the loops in `floats` and `integers` use raw pointers. It
// keeps only references, so the model and the budget must outlive it.
class Reader {
 public:
  Reader(const tinygltf::Model& m, ModelBudget& budget) : m_(m), budget_(budget) {}

  // Every element of accessor `index` as `width` floats (missing components
  // 0), all finite; `where` names what reads it in messages.
  std::vector<float> floats(int index, int width, const std::string& where) const {
    const Located a = locate(index, where);
    // Charged before the vector is sized: an accessor without a buffer view has no data to hold
    // its count down, so a tiny file could otherwise ask for a huge block of zeros.
    budget_.take(a.count, static_cast<size_t>(width) * sizeof(float), a.label);
    std::vector<float> out(a.count * static_cast<size_t>(width), 0.0f);
    if (!a.data) return out;  // an accessor without a view is all zeros
    // The narrower of the two widths counts: a VEC2 read at width 3 leaves the third float 0, and
    // a VEC4 read at width 3 loses its last component.
    const int used = std::min(a.components, width);
    for (size_t i = 0; i < a.count; ++i)
      for (int c = 0; c < used; ++c) {
        // For packed VEC3 floats (stride 12, size 4), component 1 of element 2 is read at byte 2 *
        // 12 + 4 = 28 and stored at out[2 * 3 + 1] = out[7].
        float v = read_component(a.data + i * a.stride + static_cast<size_t>(c * a.size), a.type, a.normalized);
        if (!std::isfinite(v)) refuse(fmt::format("{}: element {} is not a finite number", a.label, i));
        out[i * static_cast<size_t>(width) + static_cast<size_t>(c)] = v;
      }
    return out;
  }

  // Every element of an unsigned-integer accessor as `width` values.
  std::vector<uint32_t> integers(int index, int width, const std::string& where) const {
    const Located a = locate(index, where);
    // Vertex indices and joint numbers come through here and are used to index lists, so floats
    // and signed integers are refused, not reinterpreted by read_unsigned.
    if (a.type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && a.type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        a.type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
      refuse(a.label + ": must hold unsigned integers");
    budget_.take(a.count, static_cast<size_t>(width) * sizeof(uint32_t), a.label);
    std::vector<uint32_t> out(a.count * static_cast<size_t>(width), 0);
    if (!a.data) return out;
    const int used = std::min(a.components, width);
    for (size_t i = 0; i < a.count; ++i)
      for (int c = 0; c < used; ++c)
        out[i * static_cast<size_t>(width) + static_cast<size_t>(c)] =
            read_unsigned(a.data + i * a.stride + static_cast<size_t>(c * a.size), a.type);
    return out;
  }

  // True when accessor `index` holds floats (not normalised integers).
  bool holds_floats(int index) const {
    return index >= 0 && index < static_cast<int>(m_.accessors.size()) &&
           m_.accessors[static_cast<size_t>(index)].componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
  }
  // A missing accessor counts 0 elements and is not refused here; read_animations leaves out a
  // channel whose input has no keys.
  size_t count(int index) const {
    return index >= 0 && index < static_cast<int>(m_.accessors.size()) ? m_.accessors[static_cast<size_t>(index)].count : 0;
  }
  // Const, yet it hands out the budget for writing: functions that hold only a const Reader charge
  // their own allocations through it.
  ModelBudget& budget() const { return budget_; }

 private:
  // Component c of element i lies at data + i * stride + c * size. `size` is the bytes of one
  // component, not of the whole element.
  struct Located {
    std::string label;
    const unsigned char* data = nullptr;  // null: all zeros
    size_t count = 0, stride = 0;
    int components = 0, size = 0, type = 0;
    bool normalized = false;
  };

  // The accessor's elements, each inside its buffer view and the view
  // inside its buffer; nothing here can overflow.
  Located locate(int index, const std::string& where) const {
    Located out;
    out.label = fmt::format("{}: accessor {}", where, index);
    const tinygltf::Accessor& a = m_.accessors[checked_index(index, m_.accessors.size(), out.label + " is missing")];
    out.count = a.count;
    out.type = a.componentType;
    out.normalized = a.normalized;
    out.components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    out.size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    // tinygltf answers -1 for a type it does not know. That has to stop here, before the two
    // numbers are multiplied and cast to an unsigned size.
    if (out.components <= 0 || out.size <= 0) refuse(out.label + ": of an unknown type");
    // Has to come before the test for a missing view: a sparse accessor may have no view of its
    // own and would then pass for plain zeros.
    if (a.sparse.isSparse) refuse(out.label + ": sparse accessors are not read");
    if (a.bufferView < 0) return out;
    const tinygltf::BufferView& view =
        m_.bufferViews[checked_index(a.bufferView, m_.bufferViews.size(), out.label + ": names a missing buffer view")];
    const std::vector<unsigned char>& data =
        m_.buffers[checked_index(view.buffer, m_.buffers.size(), out.label + ": its view names a missing buffer")].data;
    // Subtracting from the buffer's size, where adding offset and length could wrap round, keeps
    // huge values from passing. With 100 bytes of data and an offset of 80, the length may be at
    // most 20.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
      refuse(out.label + ": its buffer view runs past the end of its buffer");
    const size_t element = static_cast<size_t>(out.components * out.size);
    // A byteStride of 0 means that the elements are packed without gaps.
    out.stride = view.byteStride ? view.byteStride : element;
    if (out.stride < element) refuse(fmt::format("{}: its stride {} is less than an element", out.label, out.stride));
    // The last element needs only its own bytes, not a full stride. In a view of 100 bytes with
    // elements of 12 and a stride of 16, (100 - 12) / 16 = 5, so count - 1 may be at most 5: the
    // sixth element starts at 80 and ends at 92.
    if (a.count > 0 && (a.byteOffset > view.byteLength || view.byteLength - a.byteOffset < element ||
                        (a.count - 1) > (view.byteLength - a.byteOffset - element) / out.stride))
      refuse(fmt::format("{}: {} elements run past the end of its buffer view", out.label, a.count));
    out.data = data.data() + view.byteOffset + a.byteOffset;
    return out;
  }

  const tinygltf::Model& m_;
  ModelBudget& budget_;
};

// The sRGB curve: a straight line near black, a power above it, so 0.5 becomes about 0.735. The
// clamp means that a brightness above 1 is lost here, which is why read_material applies the
// emissive strength afterwards.
float to_srgb(float linear) {
  linear = std::clamp(linear, 0.0f, 1.0f);
  return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

// A component missing from the list counts as 1, so an empty list gives white. Alpha is not a
// light value and passes through unconverted.
Color srgb_color(const std::vector<double>& linear, float alpha, const std::string& where) {
  auto at = [&](size_t i, double fallback) { return finite_float(i < linear.size() ? linear[i] : fallback, where); };
  return Color(to_srgb(at(0, 1)), to_srgb(at(1, 1)), to_srgb(at(2, 1)), alpha);
}

// --------------------------------------------------------------- meshes

template <class T, int N>
std::vector<T> as_vectors(const std::vector<float>& flat) {
  // Relies on the vector type being N packed floats. The division would drop an incomplete tail,
  // but Reader::floats returns a whole multiple of the width it was asked for.
  std::vector<T> out(flat.size() / N);
  for (size_t i = 0; i < out.size(); ++i) std::memcpy(glm::value_ptr(out[i]), &flat[i * N], sizeof(float) * N);
  return out;
}

// An entry that is not a string still takes a place, as an empty name, so that the later names
// stay in step with their target numbers. read_mesh then falls back to "Shape" and the number.
std::vector<std::string> target_names(const tinygltf::Mesh& mesh) {
  std::vector<std::string> names;
  if (mesh.extras.Has("targetNames") && mesh.extras.Get("targetNames").IsArray()) {
    const tinygltf::Value& list = mesh.extras.Get("targetNames");
    for (size_t i = 0; i < list.ArrayLen() && i < kMaxMorphTargets; ++i)
      names.push_back(list.Get(static_cast<int>(i)).IsString() ? list.Get(static_cast<int>(i)).Get<std::string>() : "");
  }
  return names;
}

// One mesh gathered from its primitives. The vertex arrays run on across the primitives and must
// stay equally long, and so must the deltas of each morph target; each primitive adds one index
// list to `subMeshes`. `anyNormals` starts true and falls with the first primitive that has none,
// while the other two flags rise with the first that has such data.
struct MeshParts {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colors;
  std::vector<BoneWeights> bones;
  std::vector<std::vector<uint32_t>> subMeshes;
  std::vector<std::vector<glm::vec3>> shapePositions, shapeNormals;
  bool anyColors = false, anyNormals = true, anySkin = false;
};

// What one vertex costs while its mesh is built (the parts, then the mesh).
constexpr size_t kVertexBytes =
    2 * (2 * sizeof(glm::vec3) + sizeof(glm::vec2) + sizeof(glm::vec4) + sizeof(BoneWeights));

int attribute(const tinygltf::Primitive& p, const char* name) {
  auto it = p.attributes.find(name);
  return it == p.attributes.end() ? -1 : it->second;
}

// Appends one primitive to the joined arrays. POSITION sets its vertex count n, and the other
// attributes are cut or filled to n, so the arrays stay in step whatever counts their accessors
// claim.
void append_primitive(const Reader& r, const tinygltf::Primitive& prim, size_t targets, const std::string& where,
                      MeshParts& parts) {
  if (attribute(prim, "POSITION") < 0) refuse(where + ": has no POSITION");
  std::vector<float> f = r.floats(attribute(prim, "POSITION"), 3, where + " POSITION");
  const size_t base = parts.positions.size(), n = f.size() / 3;
  // Indices are 32 bits wide and are shifted by `base` below, so the joined vertex count has to
  // fit or a shifted index would wrap round to a wrong vertex.
  if (n > std::numeric_limits<uint32_t>::max() - base) refuse(where + ": too many vertices");
  // Each morph target costs four vec3 a vertex: a position and a normal delta, counted twice as in
  // kVertexBytes.
  r.budget().take(n, kVertexBytes + targets * 4 * sizeof(glm::vec3), fmt::format("{}: {} vertices", where, n));
  auto positions = as_vectors<glm::vec3, 3>(f);
  parts.positions.insert(parts.positions.end(), positions.begin(), positions.end());
  if (attribute(prim, "NORMAL") >= 0) {
    auto v = as_vectors<glm::vec3, 3>(r.floats(attribute(prim, "NORMAL"), 3, where + " NORMAL"));
    v.resize(n, glm::vec3(0, 1, 0));
    // A zero normal is left as it is, since dividing by its length would give NaN.
    if (!r.holds_floats(attribute(prim, "NORMAL")))  // 8 or 16 bits a component: a little off unit length
      for (glm::vec3& normal : v)
        if (float length = glm::length(normal); length > 0.0f) normal /= length;
    parts.normals.insert(parts.normals.end(), v.begin(), v.end());
  } else {
    // One primitive without normals is enough for read_mesh to recalculate them for the whole
    // mesh. The filler only keeps `normals` as long as `positions` for the primitives that follow.
    parts.anyNormals = false;
    parts.normals.resize(base + n, glm::vec3(0, 1, 0));
  }
  std::vector<glm::vec2> uvs(n, glm::vec2(0.0f));
  if (attribute(prim, "TEXCOORD_0") >= 0) {
    uvs = as_vectors<glm::vec2, 2>(r.floats(attribute(prim, "TEXCOORD_0"), 2, where + " TEXCOORD_0"));
    uvs.resize(n);
    for (glm::vec2& uv : uvs) uv.y = 1.0f - uv.y;  // glTF's v runs down the image, ours up
  }
  parts.uvs.insert(parts.uvs.end(), uvs.begin(), uvs.end());
  // White fills in for a primitive without COLOR_0, because the whole mesh gets a colour array as
  // soon as one of its primitives has colours.
  std::vector<glm::vec4> colors(n, glm::vec4(1.0f));
  if (attribute(prim, "COLOR_0") >= 0) {
    std::vector<float> c = r.floats(attribute(prim, "COLOR_0"), 4, where + " COLOR_0");
    colors = as_vectors<glm::vec4, 4>(c);
    colors.resize(n, glm::vec4(1.0f));
    parts.anyColors = true;
  }
  parts.colors.insert(parts.colors.end(), colors.begin(), colors.end());
  std::vector<BoneWeights> bones(n);
  // Joints without weights, or weights without joints, are ignored. The joint numbers cannot be
  // checked yet, as a mesh does not know which skin will use it; read_skins does that.
  if (attribute(prim, "JOINTS_0") >= 0 && attribute(prim, "WEIGHTS_0") >= 0) {
    std::vector<uint32_t> j = r.integers(attribute(prim, "JOINTS_0"), 4, where + " JOINTS_0");
    std::vector<float> w = r.floats(attribute(prim, "WEIGHTS_0"), 4, where + " WEIGHTS_0");
    for (size_t i = 0; i < n && i * 4 + 3 < j.size() && i * 4 + 3 < w.size(); ++i) {
      bones[i].joints = glm::uvec4(j[i * 4], j[i * 4 + 1], j[i * 4 + 2], j[i * 4 + 3]);
      bones[i].weights = glm::vec4(w[i * 4], w[i * 4 + 1], w[i * 4 + 2], w[i * 4 + 3]);
    }
    parts.anySkin = true;
  }
  parts.bones.insert(parts.bones.end(), bones.begin(), bones.end());
  std::vector<uint32_t> indices;
  if (prim.indices >= 0) {
    indices = r.integers(prim.indices, 1, where + " indices");
    for (size_t i = 0; i < indices.size(); ++i) {
      // Compared with this primitive's own n before the shift; otherwise an index could reach into
      // another primitive's vertices. With base 100 and n = 24, index 5 becomes 105 and index 24
      // is refused.
      if (indices[i] >= n)
        refuse(fmt::format("{} indices: accessor {}: index {} names vertex {} of {}", where, prim.indices, i, indices[i], n));
      indices[i] += static_cast<uint32_t>(base);
    }
  } else {
    // Without an index list the vertices are taken three by three in their order, so the list
    // written is base, base + 1 and so on.
    r.budget().take(n, sizeof(uint32_t), where);
    for (size_t i = 0; i < n; ++i) indices.push_back(static_cast<uint32_t>(base + i));
  }
  if (indices.size() % 3 != 0)
    refuse(fmt::format("{}: {} indices are not whole triangles (a multiple of 3)", where, indices.size()));
  parts.subMeshes.push_back(std::move(indices));
  parts.shapePositions.resize(targets);
  parts.shapeNormals.resize(targets);
  // `targets` is the largest count among the mesh's primitives. A primitive with fewer targets
  // gets zero deltas for the rest, so its vertices stay still when those shapes are applied.
  for (size_t t = 0; t < targets; ++t) {
    std::vector<glm::vec3> dp(n, glm::vec3(0.0f)), dn(n, glm::vec3(0.0f));
    if (t < prim.targets.size()) {
      const auto& target = prim.targets[t];
      const std::string at = fmt::format("{} target {}", where, t);
      if (auto it = target.find("POSITION"); it != target.end()) {
        dp = as_vectors<glm::vec3, 3>(r.floats(it->second, 3, at + " POSITION"));
        dp.resize(n, glm::vec3(0.0f));
      }
      if (auto it = target.find("NORMAL"); it != target.end()) {
        dn = as_vectors<glm::vec3, 3>(r.floats(it->second, 3, at + " NORMAL"));
        dn.resize(n, glm::vec3(0.0f));
      }
    }
    parts.shapePositions[t].insert(parts.shapePositions[t].end(), dp.begin(), dp.end());
    parts.shapeNormals[t].insert(parts.shapeNormals[t].end(), dn.begin(), dn.end());
  }
}

// ------------------------------------------------------- dequantization

// The compact models keep a mesh's positions as 16-bit integers in its own
// unit cube and hang the mesh on a child node marked {"dequantization": true}
// whose translation and uniform scale map the cube back, so that any glTF
// reader draws it at its size. Such a child is folded back into its parent
// here: its transform goes into the vertices, its mesh onto the parent, and
// the node tree is the one the model was made with.
struct Unpacking {
  glm::vec3 offset{0.0f};
  float scale = 1.0f;
  // True once a marked node has given this transform; while it is false, `unpack` leaves the mesh
  // alone.
  bool set = false;
};

// Worked out by find_folds before any mesh is read, because the transform has to be known when the
// vertices are built. Nodes and animations then use `into` to send a marked child's mesh and morph
// weights to its parent.
struct Folds {
  std::vector<int> into;           // per node: the parent a marked child folds into (-1: none)
  std::vector<Unpacking> meshes;   // per mesh
};

// Only a boolean true counts as the mark; a number or a string under the same key leaves the node
// an ordinary one.
bool marked(const tinygltf::Node& gn) {
  return gn.extras.IsObject() && gn.extras.Has("dequantization") && gn.extras.Get("dequantization").IsBool() &&
         gn.extras.Get("dequantization").Get<bool>();
}

// Reads the transform of a marked node and refuses whatever a fold could not carry over: children,
// a skin, a matrix or a rotation. A missing translation counts as 0 and a missing scale as 1.
Unpacking unpacking(const tinygltf::Node& gn, const std::string& where) {
  if (!gn.children.empty() || gn.skin >= 0 || !gn.matrix.empty() || !gn.rotation.empty())
    refuse(where + ": may hold only a mesh, a translation and a scale");
  Unpacking u;
  u.set = true;
  if (gn.translation.size() == 3)
    u.offset = glm::vec3(finite_float(gn.translation[0], where), finite_float(gn.translation[1], where),
                         finite_float(gn.translation[2], where));
  // With one positive scale on all axes the directions of the normals do not change, which is why
  // `unpack` has no need to touch them.
  const bool uniform = gn.scale.size() != 3 || (gn.scale[1] == gn.scale[0] && gn.scale[2] == gn.scale[0]);
  if (gn.scale.size() == 3) u.scale = finite_float(gn.scale[0], where);
  if (!uniform || !(u.scale > 0.0f)) refuse(where + ": its scale must be one positive number for all three axes");
  return u;
}

// The first pass records the parent of each marked child and the transform of its mesh. The two
// passes after it look for uses that a fold would break, and need the first to be complete because
// nodes may come in any order. A marked node that is nobody's child is not folded and stays an
// ordinary node.
Folds find_folds(const tinygltf::Model& m) {
  Folds f{std::vector<int>(m.nodes.size(), -1), std::vector<Unpacking>(m.meshes.size())};
  for (size_t p = 0; p < m.nodes.size(); ++p) {
    bool folded = false;
    for (int c : m.nodes[p].children) {
      // A child index out of range is only passed over here; read_nodes refuses it with its own
      // message.
      if (c < 0 || static_cast<size_t>(c) >= m.nodes.size() || !marked(m.nodes[static_cast<size_t>(c)])) continue;
      const tinygltf::Node& child = m.nodes[static_cast<size_t>(c)];
      const std::string where = node_label(child, static_cast<size_t>(c)) + ", a dequantization node,";
      if (f.into[static_cast<size_t>(c)] >= 0) continue;  // a second parent: refused with the tree
      const size_t mesh = checked_index(child.mesh, m.meshes.size(), where + " names no mesh");
      // A node holds one mesh, so its parent can take in only one marked child, and only when it
      // draws nothing itself.
      if (m.nodes[p].mesh >= 0 || folded) refuse(where + " has a parent with a mesh already");
      const Unpacking u = unpacking(child, where);
      Unpacking& known = f.meshes[mesh];
      // Several nodes may draw the same mesh, but its vertices are unpacked once for them all, so
      // their transforms have to be equal.
      if (known.set && (known.offset != u.offset || known.scale != u.scale))
        refuse(fmt::format("{} gives mesh {} another transform than its other dequantization node", where, mesh));
      known = u;
      f.into[static_cast<size_t>(c)] = static_cast<int>(p);
      folded = true;
    }
  }
  for (size_t n = 0; n < m.nodes.size(); ++n) {
    const int mesh = m.nodes[n].mesh;
    // The vertices of such a mesh are changed for good, so an ordinary node drawing it would show
    // it already moved and scaled.
    if (f.into[n] < 0 && mesh >= 0 && static_cast<size_t>(mesh) < m.meshes.size() &&
        f.meshes[static_cast<size_t>(mesh)].set)
      refuse(fmt::format("{}: draws mesh {} without its dequantization", node_label(m.nodes[n], n), mesh));
  }
  // A folded node is dropped from its parent's children, so it has no place in the tree that a
  // joint could follow.
  for (size_t s = 0; s < m.skins.size(); ++s)
    for (int j : m.skins[s].joints)
      if (j >= 0 && static_cast<size_t>(j) < m.nodes.size() && f.into[static_cast<size_t>(j)] >= 0)
        refuse(fmt::format("skin {}: its joint {} is a dequantization node", s,
                           node_label(m.nodes[static_cast<size_t>(j)], static_cast<size_t>(j))));
  return f;
}

// Positions out of the unit cube, morph position deltas scaled with them.
void unpack(const Unpacking& u, MeshParts& parts, const std::string& where) {
  if (!u.set) return;
  for (glm::vec3& p : parts.positions) {
    // With offset (1, 0, 0) and scale 2, the point (0.5, 0.5, 0.5) becomes (2, 1, 1). Finite
    // inputs can still overflow a float in this sum, hence the second test.
    p = u.offset + u.scale * p;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      refuse(where + ": its dequantized positions are not finite numbers");
  }
  // A delta is the difference of two positions, so the offset cancels out and only the scale
  // applies.
  for (auto& deltas : parts.shapePositions)
    for (glm::vec3& d : deltas) d *= u.scale;
}

// One Mesh per glTF mesh: its triangle primitives become sub-meshes.
MeshPtr read_mesh(const Reader& r, const tinygltf::Mesh& gm, size_t index, const Unpacking& u, std::vector<int>& materials) {
  const std::string where = fmt::format("mesh {} \"{}\"", index, gm.name);
  std::vector<std::string> names = target_names(gm);
  size_t targets = 0;
  for (const auto& p : gm.primitives) targets = std::max(targets, p.targets.size());
  // Refused before a primitive is read, since the number of targets multiplies what each vertex
  // costs.
  if (targets > kMaxMorphTargets)
    refuse(fmt::format("{}: {} morph targets (at most {})", where, targets, kMaxMorphTargets));
  MeshParts parts;
  for (size_t p = 0; p < gm.primitives.size(); ++p) {
    const tinygltf::Primitive& prim = gm.primitives[p];
    // A mode left unset (-1) counts as triangles, glTF's default. Points, lines, strips and fans
    // are skipped together with their material, so that sub-mesh s still goes with materials[s].
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
    append_primitive(r, prim, targets, fmt::format("{} primitive {}", where, p), parts);
    materials.push_back(prim.material);
  }
  unpack(u, parts, where);
  auto mesh = std::make_shared<Mesh>(gm.name);
  mesh->set_vertices(parts.positions);
  mesh->set_uvs(parts.uvs);
  for (size_t s = 0; s < parts.subMeshes.size(); ++s) mesh->set_triangles(parts.subMeshes[s], s);
  if (parts.anyNormals) mesh->set_normals(parts.normals);
  else mesh->recalculate_normals();
  if (parts.anyColors) mesh->set_colors(parts.colors);
  for (size_t t = 0; t < targets; ++t)
    mesh->add_blend_shape(t < names.size() && !names[t].empty() ? names[t] : fmt::format("Shape{}", t),
                          parts.shapePositions[t], parts.shapeNormals[t]);
  // The bind poses stay empty here because they belong to a skin, not to the mesh; read_skins sets
  // them on a copy.
  if (parts.anySkin) mesh->set_skin(parts.bones, {});
  return mesh;
}

// ------------------------------------------------------------ materials

TexturePtr read_texture(const tinygltf::Model& m, int textureIndex, ModelBudget& budget) {
  // A texture that is missing or of an unusable format gives null and the model still loads,
  // unlike a bad mesh or node index, which refuses the whole file.
  if (textureIndex < 0 || textureIndex >= static_cast<int>(m.textures.size())) return nullptr;
  int source = m.textures[static_cast<size_t>(textureIndex)].source;
  if (source < 0 || source >= static_cast<int>(m.images.size())) return nullptr;
  const tinygltf::Image& image = m.images[static_cast<size_t>(source)];
  if (image.width <= 0 || image.height <= 0 || image.component < 3 || image.bits != 8) return nullptr;
  const size_t comps = static_cast<size_t>(image.component), w = static_cast<size_t>(image.width),
               h = static_cast<size_t>(image.height);
  // Dividing avoids a product that could overflow. An image of 4 x 2 pixels with 3 components
  // needs 24 bytes: 24 / 3 / 4 = 2 rows is enough, while 23 / 3 / 4 = 1 is not.
  if (image.image.size() / comps / w < h) return nullptr;  // not decoded
  budget.take(w * h, 4, fmt::format("texture {}", textureIndex));
  auto texture = std::make_shared<Texture>(image.name.empty() ? "ModelTexture" : image.name, image.width, image.height);
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x) {
      const unsigned char* p = &image.image[(y * w + x) * comps];
      // Row 0 of the image is its top and goes to y = h - 1. This goes together with the flip of v
      // in append_primitive; changing one without the other turns textures upside down.
      texture->set_pixel(static_cast<int>(x), static_cast<int>(h - 1 - y),
                         Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, comps > 3 ? p[3] / 255.0f : 1.0f));
    }
  return texture;
}

ModelMaterial read_material(const tinygltf::Model& m, const tinygltf::Material& gm, size_t index, ModelBudget& budget) {
  const std::string where = fmt::format("material {} \"{}\"", index, gm.name);
  ModelMaterial out;
  out.name = gm.name;
  const auto& pbr = gm.pbrMetallicRoughness;
  float alpha = pbr.baseColorFactor.size() > 3 ? finite_float(pbr.baseColorFactor[3], where) : 1.0f;
  out.baseColor = srgb_color(pbr.baseColorFactor, alpha, where);
  out.baseColorTexture = read_texture(m, pbr.baseColorTexture.index, budget);
  float strength = 1.0f;
  if (auto it = gm.extensions.find("KHR_materials_emissive_strength"); it != gm.extensions.end())
    if (it->second.Has("emissiveStrength"))
      strength = finite_float(it->second.Get("emissiveStrength").GetNumberAsDouble(), where);
  Color e = srgb_color(gm.emissiveFactor, 1.0f, where);
  // The strength is applied after the conversion, which clamps to 1: a factor of 1 with a strength
  // of 4 gives 4 here, but would give 1 if it went through srgb_color.
  out.emissive = Color(e.r * strength, e.g * strength, e.b * strength, 1.0f);
  // srgb_color reads missing components as 1, so without this a short emissiveFactor would glow
  // white. No emission is stored with alpha 0, where an emissive colour has alpha 1.
  if (gm.emissiveFactor.size() < 3 || (gm.emissiveFactor[0] == 0 && gm.emissiveFactor[1] == 0 && gm.emissiveFactor[2] == 0))
    out.emissive = Color(0, 0, 0, 0);
  out.metallic = finite_float(pbr.metallicFactor, where);
  out.roughness = finite_float(pbr.roughnessFactor, where);
  // Whatever is neither BLEND nor MASK counts as opaque, an unset mode included.
  out.alphaMode = gm.alphaMode == "BLEND" ? ModelAlphaMode::Blend
                  : gm.alphaMode == "MASK" ? ModelAlphaMode::Mask
                                           : ModelAlphaMode::Opaque;
  out.alphaCutoff = finite_float(gm.alphaCutoff, where);
  return out;
}

// --------------------------------------------------------- nodes, skins

void read_transform(const tinygltf::Node& gn, ModelNode& node, const std::string& where) {
  auto vec3 = [&](const std::vector<double>& v) {
    return glm::vec3(finite_float(v[0], where), finite_float(v[1], where), finite_float(v[2], where));
  };
  // A matrix takes the place of the separate parts, which are then not looked at.
  if (gn.matrix.size() == 16) {
    glm::mat4 m;
    // glTF and glm both store matrices column by column, so the 16 numbers are copied in order.
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = finite_float(gn.matrix[static_cast<size_t>(i)], where);
    node.translation = glm::vec3(m[3]);
    // The lengths of the first three columns are the scale, and dividing them out leaves a
    // rotation matrix. Columns (0, 2, 0), (-2, 0, 0) and (0, 0, 2) give a scale of 2 and a quarter
    // turn about z.
    node.scale = glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
    // A zero column has no direction to divide out, and lengths whose squares overflow are no use
    // either; the node then keeps its default rotation.
    if (node.scale.x > 0.0f && node.scale.y > 0.0f && node.scale.z > 0.0f && std::isfinite(glm::dot(node.scale, node.scale))) {
      glm::mat3 r{glm::vec3(m[0]) / node.scale.x, glm::vec3(m[1]) / node.scale.y, glm::vec3(m[2]) / node.scale.z};
      node.rotation = glm::quat_cast(r);
    }
    return;
  }
  if (gn.translation.size() == 3) node.translation = vec3(gn.translation);
  if (gn.rotation.size() == 4) {
    // glTF stores a quaternion as x, y, z, w, while glm's constructor takes w first. It is brought
    // to unit length below, and one whose length is zero or overflows becomes the identity.
    glm::quat q(finite_float(gn.rotation[3], where), finite_float(gn.rotation[0], where),
                finite_float(gn.rotation[1], where), finite_float(gn.rotation[2], where));
    float length = glm::length(q);
    node.rotation = length > 0.0f && std::isfinite(length) ? q / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  if (gn.scale.size() == 3) node.scale = vec3(gn.scale);
}

// Every node has at most one parent, and none lies more than
// kMaxObjectDepth levels below its root (which also rules out loops).
void check_tree(const tinygltf::Model& m, const Model& model) {
  // Depth counts from 1 at a root, which leaves 0 free for "unknown". Each walk stops at the first
  // node whose depth is known, so a long chain is not climbed again for every node in it.
  std::vector<int> depth(model.nodes.size(), 0);  // 0: not yet known
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    int steps = 0, n = static_cast<int>(i);
    // Among parents that form a loop no root or known depth is ever met, so the step limit is what
    // ends this walk.
    for (; n >= 0 && depth[static_cast<size_t>(n)] == 0; n = model.nodes[static_cast<size_t>(n)].parent)
      if (++steps > kMaxObjectDepth)
        refuse(fmt::format("{}: nodes nest deeper than {} levels, or their parents form a loop", node_label(m.nodes[i], i),
                           kMaxObjectDepth));
    // `steps` is the number of nodes just climbed. From C in a fresh chain A > B > C it is 3, and
    // the second climb writes C = 3, B = 2, A = 1.
    int d = (n >= 0 ? depth[static_cast<size_t>(n)] : 0) + steps;
    if (d > kMaxObjectDepth)
      refuse(fmt::format("{}: nodes nest deeper than {} levels", node_label(m.nodes[i], i), kMaxObjectDepth));
    for (n = static_cast<int>(i); n >= 0 && depth[static_cast<size_t>(n)] == 0; n = model.nodes[static_cast<size_t>(n)].parent)
      depth[static_cast<size_t>(n)] = d--;
  }
}

// Gives `node` the mesh of `source` (itself, or its dequantization child).
void attach_mesh(const tinygltf::Model& m, const tinygltf::Node& source, ModelNode& node, const std::vector<MeshPtr>& meshes,
                 const std::vector<std::vector<int>>& meshMaterials, const std::string& where) {
  size_t mesh = checked_index(source.mesh, meshes.size(), where + ": names a missing mesh");
  node.mesh = meshes[mesh];
  node.materials = meshMaterials[mesh];
  // The weights on a node replace the defaults of its mesh. They are stored in percent, so 0.25
  // becomes 25; read_animations scales its keys in the same way.
  const auto& weights = source.weights.empty() ? m.meshes[mesh].weights : source.weights;
  for (size_t w = 0; w < weights.size() && w < kMaxMorphTargets; ++w)
    node.morphWeights.push_back(finite_float(weights[w] * 100.0, where));
}

// Nodes keep the numbers they have in the file, so that skins, scenes and animation channels can
// go on naming them. A folded child keeps its slot too, with a parent set but no mesh, though no
// node lists it as a child.
void read_nodes(const tinygltf::Model& m, Model& model, const std::vector<MeshPtr>& meshes,
                const std::vector<std::vector<int>>& meshMaterials, const Folds& folds) {
  model.nodes.resize(m.nodes.size());
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    const tinygltf::Node& gn = m.nodes[i];
    const std::string where = node_label(gn, i);
    ModelNode& node = model.nodes[i];
    node.name = gn.name.empty() ? fmt::format("Node{}", i) : gn.name;
    read_transform(gn, node, where);
    for (int c : gn.children) {
      size_t child = checked_index(c, m.nodes.size(), fmt::format("{}: child {} is missing", where, c));
      // A node named as its own child is tested for separately because its parent is not set yet
      // at that moment. Longer loops are left to check_tree.
      if (model.nodes[child].parent >= 0 || child == i)
        refuse(fmt::format("{}: child {} already has a parent", where, c));
      model.nodes[child].parent = static_cast<int>(i);
      // find_folds has made sure that this node has no mesh of its own, so attach_mesh runs at
      // most once for a node. That matters because it appends the morph weights.
      if (folds.into[child] == static_cast<int>(i)) attach_mesh(m, m.nodes[child], node, meshes, meshMaterials, where);
      else node.children.push_back(c);
    }
    if (gn.mesh >= 0 && folds.into[i] < 0) attach_mesh(m, gn, node, meshes, meshMaterials, where);
    if (gn.skin >= 0) node.skin = static_cast<int>(checked_index(gn.skin, m.skins.size(), where + ": names a missing skin"));
  }
  // Needs the parents of all nodes to be set, and comes before read_animations builds paths by
  // walking up them.
  check_tree(m, model);
  // Without a default scene the first one is used, and in a file without scenes the nodes without
  // a parent become the roots. Nodes outside the chosen scene stay in the list but cannot be
  // reached from the roots.
  int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
  if (sceneIndex < static_cast<int>(m.scenes.size())) {
    for (int n : m.scenes[static_cast<size_t>(sceneIndex)].nodes)
      if (n >= 0 && n < static_cast<int>(model.nodes.size()) && model.nodes[static_cast<size_t>(n)].parent < 0)
        model.roots.push_back(n);
  } else {
    for (size_t i = 0; i < model.nodes.size(); ++i)
      if (model.nodes[i].parent < 0) model.roots.push_back(static_cast<int>(i));
  }
}

// Skinned meshes are copied per skin so that their bind poses travel with them.
void read_skins(const Reader& r, const tinygltf::Model& m, Model& model) {
  for (size_t s = 0; s < m.skins.size(); ++s) {
    ModelSkin skin;
    // The order of the joints is kept, since the joint numbers stored in the vertices are
    // positions in this list.
    for (int j : m.skins[s].joints)
      skin.joints.push_back(static_cast<int>(
          checked_index(j, model.nodes.size(), fmt::format("skin {} \"{}\": joint node {} is missing", s, m.skins[s].name, j))));
    model.skins.push_back(std::move(skin));
  }
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    ModelNode& node = model.nodes[i];
    if (node.skin < 0 || !node.mesh) continue;
    const tinygltf::Skin& gs = m.skins[static_cast<size_t>(node.skin)];
    const std::string where = fmt::format("{}: skin {}", node_label(m.nodes[i], i), node.skin);
    const std::vector<BoneWeights>& bones = node.mesh->bone_weights();
    // Joint numbers are checked even where their weight is 0, so that looking one up cannot leave
    // the skin's list whatever its weight.
    for (size_t v = 0; v < bones.size(); ++v)
      for (int k = 0; k < 4; ++k)
        if (bones[v].joints[k] >= gs.joints.size())
          refuse(fmt::format("{}: mesh \"{}\" vertex {} names joint {} of {}", where, node.mesh->name(), v,
                             bones[v].joints[k], gs.joints.size()));
    r.budget().take(node.mesh->vertex_count(), kVertexBytes, where + ": the skinned copy of its mesh");
    // Identity is glTF's meaning for a skin without inverse bind matrices. If the file gives fewer
    // matrices than joints, the remaining ones keep it too.
    std::vector<glm::mat4> inverseBind(gs.joints.size(), glm::mat4(1.0f));
    if (gs.inverseBindMatrices >= 0) {
      std::vector<float> f = r.floats(gs.inverseBindMatrices, 16, where + " inverseBindMatrices");
      for (size_t j = 0; j < inverseBind.size() && j * 16 + 15 < f.size(); ++j)
        std::memcpy(glm::value_ptr(inverseBind[j]), &f[j * 16], 16 * sizeof(float));
    }
    MeshPtr copy = node.mesh->clone(node.mesh->name());
    copy->set_skin(node.mesh->bone_weights(), std::move(inverseBind));
    node.mesh = copy;
  }
}

// ----------------------------------------------------------- animations

void read_animations(const Reader& r, const tinygltf::Model& m, Model& model, const Folds& folds) {
  for (size_t a = 0; a < m.animations.size(); ++a) {
    const tinygltf::Animation& ga = m.animations[a];
    AnimationClip clip;
    clip.name = ga.name.empty() ? fmt::format("Animation{}", a) : ga.name;
    for (size_t c = 0; c < ga.channels.size(); ++c) {
      const tinygltf::AnimationChannel& ch = ga.channels[c];
      const std::string where = fmt::format("animation {} \"{}\" channel {}", a, ga.name, c);
      // A channel without a usable sampler or node is skipped, not refused: glTF lets a channel
      // leave its node out, and the rest of the clip still works.
      if (ch.sampler < 0 || ch.sampler >= static_cast<int>(ga.samplers.size())) continue;
      if (ch.target_node < 0 || ch.target_node >= static_cast<int>(model.nodes.size())) continue;
      const tinygltf::AnimationSampler& s = ga.samplers[static_cast<size_t>(ch.sampler)];
      bool rotation = ch.target_path == "rotation", weights = ch.target_path == "weights";
      if (!rotation && !weights && ch.target_path != "translation" && ch.target_path != "scale") continue;
      int target = ch.target_node;
      if (const int into = folds.into[static_cast<size_t>(target)]; into >= 0) {
        // The node's own transform is already in the vertices, so there is nothing left that a
        // movement or scale track could act on.
        if (!weights) refuse(where + ": moves a dequantization node");
        target = into;  // its blend shapes are the parent's now
      }
      const size_t keys = r.count(s.input);
      if (keys == 0) continue;
      std::vector<float> times = r.floats(s.input, 1, where + " input");
      const ModelNode& node = model.nodes[static_cast<size_t>(target)];
      // A weights channel drives all the blend shapes of a mesh at once and is split into one
      // track per shape. Other channels give a single track.
      const size_t shapes = weights && node.mesh ? static_cast<size_t>(node.mesh->blend_shape_count()) : 1;
      const int width = rotation ? 4 : weights ? 1 : 3;
      std::vector<float> values = r.floats(s.output, width, where + " output");
      // Cubic splines store (in-tangent, value, out-tangent): keep the values.
      const size_t perKey = (s.interpolation == "CUBICSPLINE" ? 3 : 1) * (weights ? shapes : 1);
      // Key k starts at float (k * perKey + valueOffset) * width. For a cubic rotation (perKey 3,
      // offset 1, width 4) the value of key 2 starts at 28. For 5 linear weights (perKey 5, offset
      // 0, width 1) shape 3 of key 2 is at 10 + 3 = 13.
      const size_t valueOffset = s.interpolation == "CUBICSPLINE" ? (weights ? shapes : 1) : 0;
      std::vector<AnimationTrack> tracks(weights ? shapes : 1);
      r.budget().take(keys, tracks.size() * sizeof(AnimationKey), where + ": its keys");
      for (size_t t = 0; t < tracks.size(); ++t) {
        tracks[t].path = model.node_path(target);
        tracks[t].property = rotation ? AnimatedProperty::Rotation
                             : weights ? AnimatedProperty::BlendShape
                             : ch.target_path == "scale" ? AnimatedProperty::Scale
                                                         : AnimatedProperty::Position;
        tracks[t].blendShapeIndex = static_cast<int>(t);
      }
      for (size_t k = 0; k < keys; ++k) {
        size_t at = (k * perKey + valueOffset) * static_cast<size_t>(width);
        for (size_t t = 0; t < tracks.size(); ++t) {
          size_t v = at + t * static_cast<size_t>(width);
          // When the output holds fewer values than the input has times, the keys without a value
          // are left out, so a track may have fewer keys than `keys`.
          if (v + static_cast<size_t>(width) > values.size()) break;
          AnimationKey key;
          key.timeSeconds = times[k];
          if (rotation) {
            glm::quat q(values[v + 3], values[v], values[v + 1], values[v + 2]);
            float length = glm::length(q);
            key.value = euler_degrees_from_quat(length > 0.0f && std::isfinite(length) ? q / length : glm::quat(1, 0, 0, 0));
          } else if (weights) {
            key.value = glm::vec3(finite_float(values[v] * 100.0, where), 0.0f, 0.0f);
          } else {
            key.value = glm::vec3(values[v], values[v + 1], values[v + 2]);
          }
          tracks[t].keys.push_back(key);
        }
      }
      // `times` cannot be empty, as channels without keys were skipped above. The clip lasts as
      // long as its longest channel: last keys at 1.0 and 2.5 seconds give 2.5.
      clip.lengthSeconds = std::max(clip.lengthSeconds, static_cast<double>(times.back()));
      for (AnimationTrack& t : tracks) clip.tracks.push_back(std::move(t));
    }
    model.clips.push_back(std::move(clip));
  }
}

// The order matters: the folds are needed to build the vertices, the nodes share the finished
// meshes, and the skins then replace some nodes' meshes by copies. Animations come last, because
// they need each node's mesh for its shape count and a checked tree for its path.
void convert(const tinygltf::Model& m, Model& model, ModelBudget& budget) {
  // Extensions that a file merely uses can be ignored, but one it requires changes how the data
  // must be read. Quantized meshes are covered by the integer types in read_component.
  for (const std::string& name : m.extensionsRequired)
    if (name != "KHR_mesh_quantization" && name != "KHR_materials_emissive_strength")
      refuse(fmt::format("it needs the glTF extension \"{}\", which the game does not read", name));
  Reader r(m, budget);
  const Folds folds = find_folds(m);
  std::vector<MeshPtr> meshes;
  std::vector<std::vector<int>> meshMaterials(m.meshes.size());
  for (size_t i = 0; i < m.meshes.size(); ++i) meshes.push_back(read_mesh(r, m.meshes[i], i, folds.meshes[i], meshMaterials[i]));
  for (size_t i = 0; i < m.materials.size(); ++i) model.materials.push_back(read_material(m, m.materials[i], i, budget));
  read_nodes(m, model, meshes, meshMaterials, folds);
  read_skins(r, m, model);
  read_animations(r, m, model, folds);
}

// A single budget covers the file's bytes, the source's checks and what the conversion charges, so
// the limit holds for their sum.
ModelPtr read_model(std::string_view bytes, const std::string& path) {
  ModelBudget budget;
  budget.take(bytes.size(), 1, "the file's bytes");
  GltfSource source(bytes, path, budget);
  tinygltf::Model m;
  source.parse(m);
  auto model = std::make_shared<Model>();
  model->file = path;
  convert(m, *model, budget);
  return model;
}

// Runs `read`; whatever it throws becomes `error` (the caller names the file).
ModelPtr guarded(std::string& error, const std::function<ModelPtr()>& read) {
  // Cleared first, so that a message from an earlier load is not taken for one from this load.
  error.clear();
  // The narrow handlers stand before std::exception because the first one that matches is taken.
  try {
    return read();
  } catch (const std::bad_alloc&) {
    error = "out of memory while reading it";
  } catch (const std::length_error& e) {
    error = fmt::format("a size too large to hold ({})", e.what());
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "an unknown error while reading it";
  }
  return nullptr;
}

}  // namespace

// Walks down one name at a time: "Shelf/Item" looks for Shelf among the roots, then for Item among
// its children. The first of several siblings with the same name is taken. An empty path, a name
// not found and a path ending in a slash all give -1.
int Model::find_node(const std::string& path) const {
  const std::vector<int>* list = &roots;
  std::string_view rest = path;
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view head = rest.substr(0, slash);
    auto it = std::find_if(list->begin(), list->end(), [&](int n) { return nodes[static_cast<size_t>(n)].name == head; });
    if (it == list->end()) return -1;
    if (slash == std::string_view::npos) return *it;
    list = &nodes[static_cast<size_t>(*it)].children;
    rest = rest.substr(slash + 1);
  }
  return -1;
}

// Builds the path from the node upwards, putting each parent's name in front; a negative index
// gives an empty string. Siblings that share a name share a path, so find_node may then return
// another node than `index`.
std::string Model::node_path(int index) const {
  std::string path;
  // Loaded trees are at most kMaxObjectDepth deep; the bound keeps a
  // hand-made loop from hanging.
  for (int n = index, steps = 0; n >= 0 && steps <= kMaxObjectDepth; n = nodes[static_cast<size_t>(n)].parent, ++steps)
    path = path.empty() ? nodes[static_cast<size_t>(n)].name : nodes[static_cast<size_t>(n)].name + "/" + path;
  return path;
}

// A mesh drawn by several nodes is counted once for each of them.
size_t Model::triangle_count() const {
  size_t count = 0;
  for (const ModelNode& node : nodes)
    if (node.mesh) count += node.mesh->index_count() / 3;
  return count;
}

ModelPtr load_model_bytes(std::string_view bytes, const std::string& path, std::string& error) {
  return guarded(error, [&] { return read_model(bytes, path); });
}

ModelPtr load_model(const std::string& path, std::string& error) {
  return guarded(error, [&] {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw ModelRefused("no such file, or not a readable one");
    // Compared before the string below is allocated, so an oversized file never gets into memory.
    if (size > kModelMemoryBudget)
      throw ModelRefused(fmt::format("the file has {} bytes, more than the {} MB a model may use", size,
                                     kModelMemoryBudget >> 20));
    std::string bytes(static_cast<size_t>(size), '\0');
    std::ifstream in(path, std::ios::binary);
    // The read also fails when the file has become shorter since its size was taken, so a partly
    // filled string is not parsed.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) throw ModelRefused("cannot read the file");
    return read_model(bytes, path);
  });
}

// The art exports lod/NAME.glb beside NAME.glb: the same node tree, with the
// busy meshes simplified. Each mesh node gets its counterpart (same path, the
// same sub-meshes) as its low-detail mesh; a missing file means none, and an
// unreadable one is said and left out.
void attach_low_detail(const Model& model, const std::string& path) {
  // For "models/car.glb" this is "models/lod/car.glb".
  const std::filesystem::path lodPath = std::filesystem::path(path).parent_path() / "lod" / std::filesystem::path(path).filename();
  std::error_code ec;
  // With the error code this does not throw, and a path that cannot be examined counts as missing.
  if (!std::filesystem::exists(lodPath, ec)) return;
  std::string error;
  ModelPtr lod = load_model(lodPath.string(), error);
  if (!lod) {
    std::cerr << "mixblast: " << lodPath.string() << ": " << error << " (drawn without its low-detail meshes)\n";
    return;
  }
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    // The model is const but its meshes are reached through pointers, so the low-detail mesh is
    // set on the mesh itself and shows at each node that shares it.
    const MeshPtr& mesh = model.nodes[i].mesh;
    if (!mesh) continue;
    // Matched by path and not by number, so the two files may list their nodes in a different
    // order.
    const int other = lod->find_node(model.node_path(static_cast<int>(i)));
    if (other < 0) continue;
    const MeshPtr& low = lod->nodes[static_cast<size_t>(other)].mesh;
    // Materials are listed per sub-mesh, so with another sub-mesh count they would not fit the
    // simplified mesh. One with no fewer indices would save nothing and is left out.
    if (low && low->sub_mesh_count() == mesh->sub_mesh_count() && low->index_count() < mesh->index_count())
      mesh->set_low_detail(low);
  }
}

std::mutex ModelCache::mutex_;
std::map<std::string, ModelPtr> ModelCache::models_;

// The lock is held during the whole load, so threads that ask for the same path load it once, and
// requests for other paths wait as well. A failed load is not stored and is tried again next time.
// On a hit `error` keeps its old text, so callers should go by the returned pointer.
ModelPtr ModelCache::shared(const std::string& path, std::string& error) {
  std::lock_guard lock(mutex_);
  if (auto it = models_.find(path); it != models_.end()) return it->second;
  ModelPtr model = load_model(path, error);
  // Done before the model enters the map, so its meshes are not changed once another caller can
  // hold them.
  if (model) attach_low_detail(*model, path);
  if (model) models_[path] = model;
  return model;
}

}  // namespace mb
