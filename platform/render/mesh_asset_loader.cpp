// The "meshes" asset section:
//
//   "meshes": {
//     "Crate":  {"primitive": "box", "size": [1, 2, 1]},
//     "Ball":   {"primitive": "sphere", "radius": 0.5, "segments": 24, "rings": 16},
//     "Water":  {"primitive": "plane", "size": [10, 10], "columns": 40, "rows": 40},
//     "Dummy":  {"parts": [{"primitive": "capsule", "radius": 0.3, "height": 1.2},
//                          {"primitive": "sphere", "radius": 0.25, "position": [0, 0.9, 0]}],
//                "blendShapes": [{"name": "Puff", "inflate": 0.1, "subMesh": 1},
//                                {"name": "Lean", "offset": [0.3, 0, 0],
//                                 "region": {"axis": "y", "min": 0.2, "max": 2}}]},
//     "Tri":    {"vertices": [[0,0,0], [1,0,0], [0,1,0]], "subMeshes": [[0, 1, 2]]}
//   }
//
// Primitives: "box" (size [x,y,z]), "sphere" (radius, segments, rings),
// "cylinder" (radius, height, segments), "capsule" (radius, height,
// segments, rings), "plane" (size [x,z], columns, rows: vertices per side),
// "quad" (size [x,y]); each may be placed with "position", "rotation"
// (Euler degrees) and "scale", and cut down with "keep" {"axis", "min",
// "max"}: only the triangles lying wholly in that range of the placed
// primitive stay (a plane's grid keeps its texture mapping, so the part that
// is always hidden can go). "parts" makes one sub-mesh per part;
// "splitAlong": {"axis": "y", "count": 3} re-cuts the triangles into that
// many sub-meshes by height. Custom meshes give "vertices", optional "uvs"
// and "normals", and "subMeshes" (triangle index lists).
//
// A blend shape has a "name" and one of: "deltas" (one offset per vertex,
// optional "normalDeltas"), "offset" [x,y,z], "scale" [x,y,z] (about the
// origin), "inflate" (metres along the normal), "twistDegrees" (per metre
// along "axis", default "y"). "region" {"axis", "min", "max"} and "subMesh"
// limit a procedural shape to some vertices.

#include <algorithm>
#include <map>
#include <mutex>
#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/asset_json.h"
#include "platform/render/primitives.h"
#include "platform/render/render_system.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/storage/json_file.h"

namespace mb {

namespace {

using nlohmann::json;

bool read_axis(const AssetReader& r, std::string_view key, const json& value, int& axis) {
  if (value == "x") axis = 0;
  else if (value == "y") axis = 1;
  else if (value == "z") axis = 2;
  else return r.error(key, "expected \"x\", \"y\" or \"z\", got " + json_excerpt(value));
  return true;
}

bool read_placement(const AssetReader& r, glm::mat4& matrix) {
  glm::vec3 position(0.0f), rotation(0.0f), scale(1.0f);
  bool ok = r.read("position", position) && r.read("rotation", rotation) && r.read("scale", scale);
  matrix = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(quat_from_euler_degrees(rotation)) *
           glm::scale(glm::mat4(1.0f), scale);
  return ok;
}

// Drops the triangles with a corner outside the range (metres, a little slack
// for rounding).
bool read_keep(const AssetReader& r, MeshPiece& piece) {
  if (!r.has("keep")) return true;
  AssetReader keep(r.entry()["keep"], r.name() + ".keep", r.context());
  int axis = 1;
  float lo = -1e30f, hi = 1e30f;
  if (!keep.only_keys({"axis", "min", "max"}) || !keep.read("min", lo) || !keep.read("max", hi)) return false;
  if (keep.has("axis") && !read_axis(keep, "axis", keep.entry()["axis"], axis)) return false;
  if (lo > hi) return keep.error("min", fmt::format("{} is above max {}", lo, hi));
  constexpr float kSlack = 1e-4f;
  auto inside = [&](uint32_t v) {
    const float x = piece.positions[v][axis];
    return x >= lo - kSlack && x <= hi + kSlack;
  };
  std::vector<uint32_t> kept;
  for (size_t t = 0; t + 2 < piece.indices.size(); t += 3)
    if (inside(piece.indices[t]) && inside(piece.indices[t + 1]) && inside(piece.indices[t + 2]))
      kept.insert(kept.end(), piece.indices.begin() + static_cast<long>(t), piece.indices.begin() + static_cast<long>(t) + 3);
  if (kept.empty()) return keep.error("no triangle of the primitive lies in the range");
  piece.indices = std::move(kept);
  return true;
}

bool read_primitive(const AssetReader& r, MeshPiece& piece) {
  std::string kind;
  if (!r.read("primitive", kind)) return false;
  float radius = 0.5f, height = 2.0f;
  int segments = 24, rings = 16, columns = 11, rows = 11;
  bool ok = r.read_positive("radius", radius) && r.read_positive("height", height) &&
            r.read_int("segments", segments, 3, 512) && r.read_int("rings", rings, 2, 512) &&
            r.read_int("columns", columns, 2, 1024) && r.read_int("rows", rows, 2, 1024);
  if (!ok) return false;
  if (kind == "box") {
    glm::vec3 size(1.0f);
    if (!r.read("size", size)) return false;
    piece = box_piece(size);
  } else if (kind == "sphere") {
    piece = sphere_piece(radius, segments, rings);
  } else if (kind == "cylinder") {
    piece = cylinder_piece(radius, height, segments);
  } else if (kind == "capsule") {
    piece = capsule_piece(radius, height, segments, rings);
  } else if (kind == "plane" || kind == "quad") {
    glm::vec2 size(kind == "plane" ? 10.0f : 1.0f);
    if (!r.read("size", size)) return false;
    piece = kind == "plane" ? plane_piece(size, columns, rows) : quad_piece(size);
  } else {
    return r.error("primitive", "expected \"box\", \"sphere\", \"cylinder\", \"capsule\", \"plane\" or \"quad\", got \"" +
                                    kind + "\"");
  }
  glm::mat4 placement;
  if (!read_placement(r, placement)) return false;
  piece.transform(placement);
  return read_keep(r, piece);
}

constexpr std::string_view kPrimitiveKeys[] = {
    "primitive", "size", "radius", "height", "segments", "rings", "columns", "rows", "position", "rotation", "scale", "keep"};

bool read_custom(const AssetReader& r, MeshPtr& mesh) {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::vector<int>> lists;
  if (!r.read("vertices", positions) || !r.read("normals", normals) || !r.read("uvs", uvs) ||
      !r.read("subMeshes", lists))
    return false;
  if (!normals.empty() && normals.size() != positions.size())
    return r.error("normals", fmt::format("needs {} entries (one per vertex), got {}", positions.size(), normals.size()));
  if (!uvs.empty() && uvs.size() != positions.size())
    return r.error("uvs", fmt::format("needs {} entries (one per vertex), got {}", positions.size(), uvs.size()));
  mesh = std::make_shared<Mesh>(r.name());
  mesh->set_vertices(positions);
  if (!uvs.empty()) mesh->set_uvs(uvs);
  for (size_t m = 0; m < lists.size(); ++m) {
    if (lists[m].size() % 3 != 0) return r.error("subMeshes", fmt::format("list {} is not whole triangles", m));
    std::vector<uint32_t> indices;
    for (int i : lists[m]) {
      if (i < 0 || static_cast<size_t>(i) >= positions.size())
        return r.error("subMeshes", fmt::format("list {}: index {} is not one of the {} vertices", m, i, positions.size()));
      indices.push_back(static_cast<uint32_t>(i));
    }
    mesh->set_triangles(indices, m);
  }
  if (normals.empty()) mesh->recalculate_normals();
  else mesh->set_normals(normals);
  return true;
}

// Re-cuts every triangle into `count` sub-meshes by where its centre lies on `axis`.
void split_along(Mesh& mesh, int axis, int count) {
  Bounds b = mesh.bounds();
  float lo = b.min[axis], extent = std::max(b.max[axis] - lo, 1e-6f);
  std::vector<std::vector<uint32_t>> bands(static_cast<size_t>(count));
  const auto& p = mesh.vertices();
  for (size_t m = 0; m < mesh.sub_mesh_count(); ++m) {
    const auto& t = mesh.triangles(m);
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      float centre = (p[t[i]][axis] + p[t[i + 1]][axis] + p[t[i + 2]][axis]) / 3.0f;
      int band = std::clamp(static_cast<int>((centre - lo) / extent * static_cast<float>(count)), 0, count - 1);
      bands[static_cast<size_t>(band)].insert(bands[static_cast<size_t>(band)].end(), {t[i], t[i + 1], t[i + 2]});
    }
  }
  mesh.set_sub_mesh_count(0);
  for (size_t m = 0; m < bands.size(); ++m) mesh.set_triangles(bands[m], m);
}

bool read_split(const AssetReader& r, Mesh& mesh) {
  if (!r.has("splitAlong")) return true;
  AssetReader split(r.entry()["splitAlong"], r.name() + ".splitAlong", r.context());
  if (!split.only_keys({"axis", "count"})) return false;
  int axis = 1, count = 2;
  if (split.has("axis") && !read_axis(split, "axis", split.entry()["axis"], axis)) return false;
  if (!split.read_int("count", count, 1, 64)) return false;
  split_along(mesh, axis, count);
  return true;
}

// Which vertices a procedural shape moves: all, or those in a region / sub-mesh.
bool read_shape_mask(const AssetReader& r, const Mesh& mesh, std::vector<uint8_t>& mask) {
  mask.assign(mesh.vertex_count(), 1);
  if (r.has("subMesh")) {
    int subMesh = 0;
    if (!r.read_int("subMesh", subMesh, 0, static_cast<int>(mesh.sub_mesh_count()) - 1)) return false;
    mask.assign(mesh.vertex_count(), 0);
    for (uint32_t i : mesh.triangles(static_cast<size_t>(subMesh))) mask[i] = 1;
  }
  if (r.has("region")) {
    AssetReader region(r.entry()["region"], r.name() + ".region", r.context());
    int axis = 1;
    float lo = -1e30f, hi = 1e30f;
    if (!region.only_keys({"axis", "min", "max"}) || !region.read("min", lo) || !region.read("max", hi)) return false;
    if (region.has("axis") && !read_axis(region, "axis", region.entry()["axis"], axis)) return false;
    for (size_t i = 0; i < mask.size(); ++i) {
      float v = mesh.vertices()[i][axis];
      if (v < lo || v > hi) mask[i] = 0;
    }
  }
  return true;
}

bool read_procedural_shape(const AssetReader& r, const Mesh& mesh, std::vector<glm::vec3>& deltas) {
  std::vector<uint8_t> mask;
  if (!read_shape_mask(r, mesh, mask)) return false;
  glm::vec3 offset(0.0f), scale(1.0f);
  float inflate = 0.0f, twist = 0.0f;
  int axis = 1;
  if (!r.read("offset", offset) || !r.read("scale", scale) || !r.read("inflate", inflate) ||
      !r.read("twistDegrees", twist))
    return false;
  if (r.has("axis") && !read_axis(r, "axis", r.entry()["axis"], axis)) return false;
  int kinds = r.has("offset") + r.has("scale") + r.has("inflate") + r.has("twistDegrees");
  if (kinds != 1) return r.error("needs exactly one of \"deltas\", \"offset\", \"scale\", \"inflate\", \"twistDegrees\"");
  deltas.assign(mesh.vertex_count(), glm::vec3(0.0f));
  for (size_t i = 0; i < deltas.size(); ++i) {
    if (!mask[i]) continue;
    glm::vec3 p = mesh.vertices()[i];
    if (r.has("offset")) deltas[i] = offset;
    else if (r.has("scale")) deltas[i] = p * scale - p;
    else if (r.has("inflate")) deltas[i] = mesh.normals()[i] * inflate;
    else {
      glm::vec3 unit(0.0f);
      unit[axis] = 1.0f;
      glm::quat turn = glm::angleAxis(glm::radians(twist * p[axis]), unit);
      deltas[i] = turn * p - p;
    }
  }
  return true;
}

bool read_blend_shape(const AssetReader& r, Mesh& mesh) {
  if (!r.only_keys({"name", "deltas", "normalDeltas", "offset", "scale", "inflate", "twistDegrees", "axis", "region",
                    "subMesh"}))
    return false;
  std::string name = fmt::format("Shape{}", mesh.blend_shape_count());
  if (!r.read("name", name)) return false;
  std::vector<glm::vec3> deltas, normalDeltas;
  if (r.has("deltas")) {
    if (!r.read("deltas", deltas) || !r.read("normalDeltas", normalDeltas)) return false;
    if (deltas.size() != mesh.vertex_count())
      return r.error("deltas", fmt::format("needs {} offsets (one per vertex), got {}", mesh.vertex_count(), deltas.size()));
    if (!normalDeltas.empty() && normalDeltas.size() != mesh.vertex_count())
      return r.error("normalDeltas", fmt::format("needs {} entries, got {}", mesh.vertex_count(), normalDeltas.size()));
  } else if (!read_procedural_shape(r, mesh, deltas)) {
    return false;
  }
  mesh.add_blend_shape(std::move(name), std::move(deltas), std::move(normalDeltas));
  return true;
}

bool read_pieces(const AssetReader& r, MeshPtr& mesh) {
  std::vector<MeshPiece> pieces;
  if (r.has("parts")) {
    const json& parts = r.entry()["parts"];
    if (!parts.is_array() || parts.empty()) return r.error("parts", "expected a non-empty array of primitives");
    for (size_t i = 0; i < parts.size(); ++i) {
      AssetReader part(parts[i], fmt::format("{}.parts[{}]", r.name(), i), r.context());
      if (!part.only_keys(kPrimitiveKeys) || !read_primitive(part, pieces.emplace_back())) return false;
    }
  } else if (!read_primitive(r, pieces.emplace_back())) {
    return false;
  }
  mesh = mesh_from_pieces(r.name(), pieces);
  return true;
}

MeshPtr read_mesh(const AssetReader& r) {
  if (!r.entry().is_object()) return r.error("expected an object, got " + std::string(r.entry().type_name())), nullptr;
  std::vector<std::string_view> keys(std::begin(kPrimitiveKeys), std::end(kPrimitiveKeys));
  keys.insert(keys.end(), {"parts", "vertices", "normals", "uvs", "subMeshes", "splitAlong", "blendShapes"});
  bool keysOk = true;
  for (const auto& [key, value] : r.entry().items())
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keysOk = r.error(key, "unknown key");
  if (!keysOk) return nullptr;
  int sources = r.has("primitive") + r.has("parts") + r.has("vertices");
  if (sources != 1) return r.error("needs exactly one of \"primitive\", \"parts\", \"vertices\""), nullptr;
  MeshPtr mesh;
  if (!(r.has("vertices") ? read_custom(r, mesh) : read_pieces(r, mesh))) return nullptr;
  if (!read_split(r, *mesh)) return nullptr;
  if (r.has("blendShapes")) {
    const json& shapes = r.entry()["blendShapes"];
    if (!shapes.is_array()) return r.error("blendShapes", "expected an array"), nullptr;
    for (size_t i = 0; i < shapes.size(); ++i)
      if (!read_blend_shape(AssetReader(shapes[i], fmt::format("{}.blendShapes[{}]", r.name(), i), r.context()), *mesh))
        return nullptr;
  }
  return mesh;
}

// Meshes built from primitives take a good part of a scene load, and every
// load (a reload after each level too) asks for the same ones: each distinct
// entry is built once per process and copied from then on. An entry with a
// problem is read again each time, so every load reports it.
MeshPtr read_mesh_once(const AssetReader& r) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Mesh>> built;
  const std::string key = r.name() + '\n' + r.entry().dump();
  {
    std::lock_guard lock(mutex);
    if (auto found = built.find(key); found != built.end()) return std::make_shared<Mesh>(*found->second);
  }
  MeshPtr mesh = read_mesh(r);
  if (!mesh) return nullptr;
  std::lock_guard lock(mutex);
  built.emplace(key, std::make_shared<const Mesh>(*mesh));
  return mesh;
}

void load_meshes(Scene& scene, const json& section, LoadContext& ctx) {
  if (!section.is_object()) {
    ctx.error("expected an object of meshes by name");
    return;
  }
  RenderAssets& assets = scene.system<RenderSystem>().assets();
  for (const auto& [name, desc] : section.items()) {
    MeshPtr mesh = read_mesh_once(AssetReader(desc, name, ctx));
    if (mesh && !assets.add_mesh(name, mesh)) ctx.error(name + ": a mesh of this name already exists");
  }
}

[[maybe_unused]] const bool kRegistered = (Registry::instance().add_asset_loader("meshes", load_meshes, 1), true);

}  // namespace

}  // namespace mb
