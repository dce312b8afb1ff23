/*
 * Builds a model without vertex data from glTF JSON, and later pours the whole file's meshes into
 * it. load_outline takes the JSON from a .json file or from the front of a .glb and passes it to
 * outline_from_gltf, which reads materials, then meshes, then nodes, because each step checks its
 * indices against the one before. Bad input throws through refuse, and the two entry points turn
 * that into a null result and a message. fill_outline relies on node order, sub-mesh counts and
 * blend shape counts matching the whole file.
 */
#include "platform/model/model_outline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/model/model_budget.h"
#include "platform/runtime/scene_loader.h"
#include "platform/storage/json_file.h"

namespace mb {

using nlohmann::json;

namespace {

// Stays inside this file: the entry points catch it as std::exception, together with the JSON
// library's own errors.
struct OutlineRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void refuse(const std::string& why) { throw OutlineRefused(why); }

// Values as the importer takes them: glTF's defaults, finite floats.
float number(const json& object, const char* key, double fallback, const std::string& where) {
  // The fallback is for a missing key; a value of the wrong type is refused. Finiteness is tested
  // after narrowing, since 1e39 fits a double but not a float.
  const json* v = object.is_object() && object.contains(key) ? &object[key] : nullptr;
  if (v && !v->is_number()) refuse(fmt::format("{}: {} is not a number", where, key));
  const float f = static_cast<float>(v ? v->get<double>() : fallback);
  if (!std::isfinite(f)) refuse(fmt::format("{}: {} is not finite", where, key));
  return f;
}

// A missing key gives an empty list, which callers read as "use the default". The values are still
// doubles, so callers check that they are finite as floats.
std::vector<double> numbers(const json& object, const char* key, const std::string& where) {
  std::vector<double> out;
  if (!object.is_object() || !object.contains(key)) return out;
  const json& list = object[key];
  if (!list.is_array()) refuse(fmt::format("{}: {} is not a list", where, key));
  for (const json& v : list) {
    if (!v.is_number()) refuse(fmt::format("{}: {} holds a non-number", where, key));
    out.push_back(v.get<double>());
  }
  return out;
}

const json& list_of(const json& gltf, const char* key) {
  // Static, because the function returns a reference and the empty list has to outlive the call.
  static const json kNone = json::array();
  if (!gltf.contains(key)) return kNone;
  if (!gltf[key].is_array()) refuse(fmt::format("{} is not a list", key));
  return gltf[key];
}

// The sign is tested before the unsigned comparison, so -1 is refused as negative and not read as
// a huge number. A value written as 2.0 is no integer to the JSON library and is refused too. With
// size 0 no index passes.
size_t index_into(const json& v, size_t size, const std::string& what) {
  if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<unsigned long long>() >= size)
    refuse(what + " names a missing entry");
  return v.get<size_t>();
}

// A value that is not a string counts as missing, and so does any key of a non-object; this lets
// callers build their `where` text before checking the type.
std::string text(const json& object, const char* key) {
  return object.is_object() && object.contains(key) && object[key].is_string() ? object[key].get<std::string>() : "";
}

// Clamping first keeps negative values away from pow. Linear 0.5 becomes about 0.735, and 0.002,
// on the straight part of the curve, becomes about 0.026.
float to_srgb(float linear) {
  linear = std::clamp(linear, 0.0f, 1.0f);
  return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

// Channels missing from the list count as 1. The finite test has to come before to_srgb, whose
// clamp would turn infinity into a plausible 1. Alpha is passed through without conversion.
Color srgb(const std::vector<double>& linear, float alpha, const std::string& where) {
  auto at = [&](size_t i) {
    const float f = static_cast<float>(i < linear.size() ? linear[i] : 1.0);
    if (!std::isfinite(f)) refuse(where + ": a colour is not finite");
    return to_srgb(f);
  };
  return Color(at(0), at(1), at(2), alpha);
}

ModelMaterial read_material(const json& gm, size_t index) {
  const std::string where = fmt::format("material {} \"{}\"", index, text(gm, "name"));
  if (!gm.is_object()) refuse(where + ": not an object");
  ModelMaterial out;
  out.name = text(gm, "name");
  const json pbr = gm.value("pbrMetallicRoughness", json::object());
  std::vector<double> base = numbers(pbr, "baseColorFactor", where);
  if (base.empty()) base = {1, 1, 1, 1};
  const float alpha = static_cast<float>(base.size() > 3 ? base[3] : 1.0);
  if (!std::isfinite(alpha)) refuse(where + ": alpha is not finite");
  out.baseColor = srgb(base, alpha, where);
  const json ext = gm.value("extensions", json::object());
  const float strength = ext.is_object() && ext.contains("KHR_materials_emissive_strength")
                             ? number(ext["KHR_materials_emissive_strength"], "emissiveStrength", 1.0, where)
                             : 1.0f;
  std::vector<double> emissive = numbers(gm, "emissiveFactor", where);
  if (emissive.empty()) emissive = {0, 0, 0};
  const Color e = srgb(emissive, 1.0f, where);
  // The strength is applied after the conversion, so channels may exceed 1: a factor of 1 with
  // strength 4 gives 4.
  out.emissive = Color(e.r * strength, e.g * strength, e.b * strength, 1.0f);
  // A black or incomplete factor gets alpha 0, which make_material reads as no emission. The test
  // uses the factor itself, so a strength of 0 still leaves alpha at 1.
  if (emissive.size() < 3 || (emissive[0] == 0 && emissive[1] == 0 && emissive[2] == 0)) out.emissive = Color(0, 0, 0, 0);
  // A missing factor means 1 here, as in glTF, and not the 0 that ModelMaterial starts with.
  out.metallic = number(pbr, "metallicFactor", 1.0, where);
  out.roughness = number(pbr, "roughnessFactor", 1.0, where);
  const std::string mode = text(gm, "alphaMode");
  // An unknown or missing mode counts as opaque.
  out.alphaMode = mode == "BLEND" ? ModelAlphaMode::Blend : mode == "MASK" ? ModelAlphaMode::Mask : ModelAlphaMode::Opaque;
  out.alphaCutoff = number(gm, "alphaCutoff", 0.5, where);
  return out;
}

// One empty mesh per glTF mesh, shaped as the importer shapes it.
MeshPtr read_mesh(const json& gm, size_t index, size_t materialCount, std::vector<int>& materials) {
  const std::string where = fmt::format("mesh {} \"{}\"", index, text(gm, "name"));
  if (!gm.is_object() || !gm.contains("primitives") || !gm["primitives"].is_array())
    refuse(where + ": no list of primitives");
  auto mesh = std::make_shared<Mesh>(text(gm, "name"));
  size_t targets = 0, subMeshes = 0;
  for (const json& p : gm["primitives"]) {
    if (!p.is_object()) refuse(where + ": a primitive is not an object");
    // Counted before the mode test below, so targets of a skipped primitive count too; the mesh
    // gets the largest number found.
    if (p.contains("targets") && p["targets"].is_array()) targets = std::max(targets, p["targets"].size());
    // Mode 4 is triangles, glTF's default. Other modes add neither a sub-mesh nor a material,
    // which keeps the two lists parallel.
    const int mode = p.contains("mode") && p["mode"].is_number_integer() ? p["mode"].get<int>() : 4;
    if (mode != 4) continue;
    ++subMeshes;
    materials.push_back(p.contains("material") ? static_cast<int>(index_into(p["material"], materialCount, where + ": material"))
                                               : -1);
  }
  if (targets > kMaxMorphTargets) refuse(fmt::format("{}: {} morph targets (at most {})", where, targets, kMaxMorphTargets));
  mesh->set_sub_mesh_count(subMeshes);
  std::vector<std::string> names;
  const json extras = gm.value("extras", json::object());
  if (extras.is_object() && extras.contains("targetNames") && extras["targetNames"].is_array())
    for (const json& n : extras["targetNames"]) names.push_back(n.is_string() ? n.get<std::string>() : "");
  // The shapes have no deltas yet, but their number and names are settled now. A missing or empty
  // name becomes its index, so the third shape is "Shape2"; names beyond the last target are
  // ignored.
  for (size_t t = 0; t < targets; ++t)
    mesh->add_blend_shape(t < names.size() && !names[t].empty() ? names[t] : fmt::format("Shape{}", t), {}, {});
  return mesh;
}

void read_transform(const json& gn, ModelNode& node, const std::string& where) {
  const std::vector<double> m = numbers(gn, "matrix", where);
  auto finite = [&](double v) {
    const float f = static_cast<float>(v);
    if (!std::isfinite(f)) refuse(where + ": a transform value is not finite");
    return f;
  };
  // A full matrix wins over separate translation, rotation and scale. It is stored column by
  // column, so element 13 lands in t[3][1], the y of the translation.
  if (m.size() == 16) {
    glm::mat4 t;
    for (int i = 0; i < 16; ++i) t[i / 4][i % 4] = finite(m[static_cast<size_t>(i)]);
    node.translation = glm::vec3(t[3]);
    node.scale = glm::vec3(glm::length(glm::vec3(t[0])), glm::length(glm::vec3(t[1])), glm::length(glm::vec3(t[2])));
    // Dividing by the scale needs all three column lengths above zero. When one is zero, or their
    // squares overflow, the rotation stays at identity.
    if (node.scale.x > 0.0f && node.scale.y > 0.0f && node.scale.z > 0.0f && std::isfinite(glm::dot(node.scale, node.scale)))
      node.rotation = glm::quat_cast(glm::mat3{glm::vec3(t[0]) / node.scale.x, glm::vec3(t[1]) / node.scale.y,
                                               glm::vec3(t[2]) / node.scale.z});
    return;
  }
  const std::vector<double> tr = numbers(gn, "translation", where), r = numbers(gn, "rotation", where),
                            s = numbers(gn, "scale", where);
  if (tr.size() == 3) node.translation = glm::vec3(finite(tr[0]), finite(tr[1]), finite(tr[2]));
  if (r.size() == 4) {
    // glTF stores x, y, z, w, while this constructor takes w first. The result is normalised, and
    // a zero or overflowing length falls back to identity.
    glm::quat q(finite(r[3]), finite(r[0]), finite(r[1]), finite(r[2]));
    const float length = glm::length(q);
    node.rotation = length > 0.0f && std::isfinite(length) ? q / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  if (s.size() == 3) node.scale = glm::vec3(finite(s[0]), finite(s[1]), finite(s[2]));
}

// A compact model's child marked {"dequantization": true} only maps its
// mesh's packed positions back; the importer folds it into its parent (the
// parent draws the mesh, the child is no object), and so does the outline.
bool folds_into_parent(const json& gn) {
  return gn.is_object() && gn.contains("extras") && gn["extras"].is_object() &&
         gn["extras"].value("dequantization", false) == true;
}

// `source` is the node that names the mesh and `node` the one that gets it; they differ when a
// child is folded. The source's own weights win over the mesh's defaults, and 0.25 becomes 25 on
// the 0 to 100 scale. Nodes naming the same mesh share one Mesh object.
void attach_mesh(const json& gltf, const json& source, ModelNode& node, const std::vector<MeshPtr>& meshes,
                 const std::vector<std::vector<int>>& meshMaterials, const std::string& where) {
  const size_t mesh = index_into(source["mesh"], meshes.size(), where + ": its mesh");
  node.mesh = meshes[mesh];
  node.materials = meshMaterials[mesh];
  std::vector<double> weights = numbers(source, "weights", where);
  if (weights.empty()) weights = numbers(list_of(gltf, "meshes")[mesh], "weights", where);
  for (size_t w = 0; w < weights.size() && w < kMaxMorphTargets; ++w) {
    const float f = static_cast<float>(weights[w] * 100.0);
    if (!std::isfinite(f)) refuse(where + ": a weight is not finite");
    node.morphWeights.push_back(f);
  }
}

// Per node, the parent a marked child folds into (-1: none): the first marked
// child with a mesh of a parent without one, as the importer takes it.
std::vector<int> find_folds(const json& nodes) {
  std::vector<int> into(nodes.size(), -1);
  for (size_t p = 0; p < nodes.size(); ++p) {
    const json& gp = nodes[p];
    if (!gp.is_object() || gp.contains("mesh") || !gp.contains("children") || !gp["children"].is_array()) continue;
    for (const json& c : gp["children"]) {
      // Bad child entries are passed over here because read_nodes refuses them with a proper
      // message.
      if (!c.is_number_integer() || c.get<long long>() < 0 || c.get<unsigned long long>() >= nodes.size()) continue;
      const json& gc = nodes[c.get<size_t>()];
      // A child already claimed by an earlier parent is not claimed again. A node cannot fold into
      // itself, since the parent must lack a mesh and the child must have one.
      if (folds_into_parent(gc) && gc.contains("mesh") && into[c.get<size_t>()] < 0) {
        into[c.get<size_t>()] = static_cast<int>(p);
        break;
      }
    }
  }
  return into;
}

void read_nodes(const json& gltf, Model& model, const std::vector<MeshPtr>& meshes,
                const std::vector<std::vector<int>>& meshMaterials) {
  const json& nodes = list_of(gltf, "nodes");
  const std::vector<int> folds = find_folds(nodes);
  // Sized before the loop because a node may set the parent of one further on, and so that the
  // references taken below stay valid.
  model.nodes.resize(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    const json& gn = nodes[i];
    const std::string where = fmt::format("node {} \"{}\"", i, text(gn, "name"));
    if (!gn.is_object()) refuse(where + ": not an object");
    ModelNode& node = model.nodes[i];
    node.name = text(gn, "name").empty() ? fmt::format("Node{}", i) : text(gn, "name");
    read_transform(gn, node, where);
    if (gn.contains("children")) {
      if (!gn["children"].is_array()) refuse(where + ": children is not a list");
      for (const json& c : gn["children"]) {
        const size_t child = index_into(c, nodes.size(), where + ": a child");
        // One parent per node is what makes the nodes a tree; build_node would otherwise build a
        // shared child twice.
        if (model.nodes[child].parent >= 0 || child == i) refuse(fmt::format("{}: child {} already has a parent", where, child));
        model.nodes[child].parent = static_cast<int>(i);
        // A folded child keeps its slot and its parent, so node indices still match the whole file
        // and it does not become a root. Left out of `children`, it gets no object of its own.
        if (folds[child] == static_cast<int>(i)) attach_mesh(gltf, nodes[child], node, meshes, meshMaterials, where);
        else node.children.push_back(static_cast<int>(child));
      }
    }
    if (gn.contains("mesh") && folds[i] < 0) attach_mesh(gltf, gn, node, meshes, meshMaterials, where);
  }
  // No loops, no tree deeper than a scene may nest.
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    int depth = 0;
    // Walks up to the root from each node. In a loop, such as 2 under 3 and 3 under 2, the walk
    // would not end, so the depth count stops it. build_node's stack relies on this to run dry.
    for (int n = static_cast<int>(i); n >= 0; n = model.nodes[static_cast<size_t>(n)].parent)
      if (++depth > kMaxObjectDepth) refuse(fmt::format("node {}: more than {} levels deep, or in a loop", i, kMaxObjectDepth));
  }
  const json& scenes = list_of(gltf, "scenes");
  const size_t scene = gltf.contains("scene") && gltf["scene"].is_number_integer() && gltf["scene"].get<long long>() >= 0
                           ? gltf["scene"].get<size_t>()
                           : 0;
  // Roots are chosen once all parents are known. Nodes the scene lists that are missing or have a
  // parent are passed over; with no such scene, all nodes without a parent are roots.
  if (scene < scenes.size()) {
    const json& sceneNodes = scenes[scene].value("nodes", json::array());
    if (!sceneNodes.is_array()) refuse("scene: nodes is not a list");
    for (const json& n : sceneNodes)
      if (n.is_number_integer() && n.get<long long>() >= 0 && n.get<unsigned long long>() < model.nodes.size() &&
          model.nodes[n.get<size_t>()].parent < 0)
        model.roots.push_back(n.get<int>());
  } else {
    for (size_t i = 0; i < model.nodes.size(); ++i)
      if (model.nodes[i].parent < 0) model.roots.push_back(static_cast<int>(i));
  }
}

// The JSON part of a binary glTF file.
std::string glb_json(const std::string& path) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) refuse("no such file, or not a readable one");
  if (size > kModelMemoryBudget) refuse("larger than a model may be");
  std::ifstream in(path, std::ios::binary);
  char header[20];
  // The 20 bytes are the file's 12-byte header and the first chunk's length, at offset 12, and
  // type, at 16. The read leaves the stream at the JSON text.
  if (size < 20 || !in.read(header, 20) || std::memcmp(header, "glTF", 4) != 0 || std::memcmp(header + 16, "JSON", 4) != 0)
    refuse("not a binary glTF file");
  uint32_t length = 0;
  std::memcpy(&length, header + 12, 4);
  // Checked before the string is allocated. In a file of 1000 bytes the JSON part may take at most
  // 980.
  if (length > kMaxModelJsonBytes || length > size - 20) refuse("its JSON part runs past the end or is too long");
  std::string bytes(length, '\0');
  if (!in.read(bytes.data(), length)) refuse("cannot read the file");
  return bytes;
}

std::string json_file(const std::string& path) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) refuse("no such file, or not a readable one");
  if (size > kMaxModelJsonBytes) refuse("larger than a model's JSON part may be");
  std::string bytes(static_cast<size_t>(size), '\0');
  std::ifstream in(path, std::ios::binary);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) refuse("cannot read the file");
  return bytes;
}

}  // namespace

// "models/character.glb" gives "models/outline/character.json".
std::string outline_file(const std::string& modelPath) {
  const std::filesystem::path p(modelPath);
  return (p.parent_path() / "outline" / p.filename().replace_extension(".json")).string();
}

// "models/character.glb" gives "models/lod/character.glb".
std::string low_detail_file(const std::string& modelPath) {
  const std::filesystem::path p(modelPath);
  return (p.parent_path() / "lod" / p.filename()).string();
}

ModelPtr outline_from_gltf(const json& gltf, const std::string& file, std::string& error) {
  error.clear();
  try {
    if (!gltf.is_object()) refuse("not a glTF document");
    // Refused rather than dropped, since an outline without its clips or skins would build a scene
    // that differs from the whole file's.
    for (const char* part : {"animations", "skins", "images"})
      if (!list_of(gltf, part).empty()) refuse(fmt::format("it has {}, which only the whole file holds", part));
    auto model = std::make_shared<Model>();
    model->file = file;
    const json& materials = list_of(gltf, "materials");
    for (size_t i = 0; i < materials.size(); ++i) model->materials.push_back(read_material(materials[i], i));
    const json& meshes = list_of(gltf, "meshes");
    std::vector<MeshPtr> made;
    // One list per mesh, made up front, which read_mesh fills and attach_mesh copies to the nodes.
    std::vector<std::vector<int>> meshMaterials(meshes.size());
    for (size_t i = 0; i < meshes.size(); ++i) made.push_back(read_mesh(meshes[i], i, materials.size(), meshMaterials[i]));
    read_nodes(gltf, *model, made, meshMaterials);
    return model;
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
}

ModelPtr load_outline(const std::string& path, std::string& error) {
  json gltf;
  try {
    // A .glb path means the model file itself serves as the outline, and just its JSON part is
    // read.
    const std::string bytes = path.ends_with(".glb") ? glb_json(path) : json_file(path);
    gltf = parse_json_document(bytes, path);
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  return outline_from_gltf(gltf, path, error);
}

// Checks all nodes before writing to any, so a mismatch leaves the outline entirely empty, not
// half filled. Nodes are compared by index.
bool fill_outline(const Model& outline, const Model& whole, std::string& error) {
  if (outline.nodes.size() != whole.nodes.size()) {
    error = fmt::format("{} nodes, its outline {}", whole.nodes.size(), outline.nodes.size());
    return false;
  }
  for (size_t i = 0; i < outline.nodes.size(); ++i) {
    const MeshPtr& hollow = outline.nodes[i].mesh;
    const MeshPtr& full = whole.nodes[i].mesh;
    if (!hollow != !full || (hollow && (hollow->sub_mesh_count() != full->sub_mesh_count() ||
                                        hollow->blend_shape_count() != full->blend_shape_count()))) {
      error = fmt::format("node \"{}\" differs from its outline", whole.nodes[i].name);
      return false;
    }
  }
  // A mesh shared by several nodes is filled at the first of them; the vertex count then skips it
  // at the others. The Mesh objects stay the same, so renderers holding them get the data.
  for (size_t i = 0; i < outline.nodes.size(); ++i)
    if (const MeshPtr& hollow = outline.nodes[i].mesh; hollow && hollow->vertex_count() == 0)
      hollow->take_data(*whole.nodes[i].mesh);
  return true;
}

}  // namespace mb
