// Binary glTF 2.0 through tinygltf (the Debian package's shared library).

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>

#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/model/model.h"
#include "platform/runtime/game_object.h"

namespace mb {

namespace {

// ------------------------------------------------------------ accessors

// Component `c` of element `i` as a float (normalised integers scaled to 0..1).
float read_component(const unsigned char* p, int type, bool normalized) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: { float f; std::memcpy(&f, p, 4); return f; }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? *p / 255.0f : *p;
    case TINYGLTF_COMPONENT_TYPE_BYTE: { auto v = static_cast<float>(*reinterpret_cast<const int8_t*>(p)); return normalized ? std::max(v / 127.0f, -1.0f) : v; }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { uint16_t v; std::memcpy(&v, p, 2); return normalized ? v / 65535.0f : v; }
    case TINYGLTF_COMPONENT_TYPE_SHORT: { int16_t v; std::memcpy(&v, p, 2); return normalized ? std::max(v / 32767.0f, -1.0f) : v; }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: { uint32_t v; std::memcpy(&v, p, 4); return static_cast<float>(v); }
    default: return 0.0f;
  }
}

class Reader {
 public:
  explicit Reader(const tinygltf::Model& m) : m_(m) {}

  // Every element of accessor `index` as `width` floats; false if it is
  // out of range of its buffer (a broken file).
  bool floats(int index, int width, std::vector<float>& out, std::string& error) const {
    out.clear();
    if (index < 0 || index >= static_cast<int>(m_.accessors.size())) return fail(error, "accessor out of range");
    const tinygltf::Accessor& a = m_.accessors[static_cast<size_t>(index)];
    int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (components <= 0 || size <= 0) return fail(error, "accessor of an unknown type");
    out.assign(a.count * static_cast<size_t>(width), 0.0f);
    if (a.bufferView < 0) return true;  // all zeros
    if (a.bufferView >= static_cast<int>(m_.bufferViews.size())) return fail(error, "buffer view out of range");
    const tinygltf::BufferView& view = m_.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m_.buffers.size())) return fail(error, "buffer out of range");
    const std::vector<unsigned char>& data = m_.buffers[static_cast<size_t>(view.buffer)].data;
    size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(components * size);
    size_t start = view.byteOffset + a.byteOffset;
    size_t need = a.count == 0 ? 0 : start + stride * (a.count - 1) + static_cast<size_t>(components * size);
    if (need > data.size()) return fail(error, "accessor runs past the end of its buffer");
    for (size_t i = 0; i < a.count; ++i)
      for (int c = 0; c < std::min(components, width); ++c)
        out[i * static_cast<size_t>(width) + static_cast<size_t>(c)] =
            read_component(&data[start + i * stride + static_cast<size_t>(c * size)], a.componentType, a.normalized);
    return true;
  }

  size_t count(int index) const {
    return index >= 0 && index < static_cast<int>(m_.accessors.size()) ? m_.accessors[static_cast<size_t>(index)].count : 0;
  }

 private:
  static bool fail(std::string& error, const char* what) {
    error = what;
    return false;
  }
  const tinygltf::Model& m_;
};

float to_srgb(float linear) {
  linear = std::clamp(linear, 0.0f, 1.0f);
  return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

Color srgb_color(const std::vector<double>& linear, float alpha) {
  auto at = [&](size_t i, double fallback) { return static_cast<float>(i < linear.size() ? linear[i] : fallback); };
  return Color(to_srgb(at(0, 1)), to_srgb(at(1, 1)), to_srgb(at(2, 1)), alpha);
}

// --------------------------------------------------------------- meshes

template <class T, int N>
std::vector<T> as_vectors(const std::vector<float>& flat) {
  std::vector<T> out(flat.size() / N);
  for (size_t i = 0; i < out.size(); ++i) std::memcpy(glm::value_ptr(out[i]), &flat[i * N], sizeof(float) * N);
  return out;
}

std::vector<std::string> target_names(const tinygltf::Mesh& mesh) {
  std::vector<std::string> names;
  if (mesh.extras.Has("targetNames") && mesh.extras.Get("targetNames").IsArray()) {
    const tinygltf::Value& list = mesh.extras.Get("targetNames");
    for (size_t i = 0; i < list.ArrayLen(); ++i)
      names.push_back(list.Get(static_cast<int>(i)).IsString() ? list.Get(static_cast<int>(i)).Get<std::string>() : "");
  }
  return names;
}

struct MeshParts {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colors;
  std::vector<BoneWeights> bones;
  std::vector<std::vector<uint32_t>> subMeshes;
  std::vector<std::vector<glm::vec3>> shapePositions, shapeNormals;
  bool anyColors = false, anyNormals = true, anySkin = false;
};

int attribute(const tinygltf::Primitive& p, const char* name) {
  auto it = p.attributes.find(name);
  return it == p.attributes.end() ? -1 : it->second;
}

bool append_primitive(const Reader& r, const tinygltf::Primitive& prim, size_t targets, MeshParts& parts,
                      std::string& error) {
  std::vector<float> f;
  if (!r.floats(attribute(prim, "POSITION"), 3, f, error)) return false;
  const size_t base = parts.positions.size(), n = f.size() / 3;
  auto positions = as_vectors<glm::vec3, 3>(f);
  parts.positions.insert(parts.positions.end(), positions.begin(), positions.end());
  if (attribute(prim, "NORMAL") >= 0) {
    if (!r.floats(attribute(prim, "NORMAL"), 3, f, error)) return false;
    auto v = as_vectors<glm::vec3, 3>(f);
    v.resize(n, glm::vec3(0, 1, 0));
    parts.normals.insert(parts.normals.end(), v.begin(), v.end());
  } else {
    parts.anyNormals = false;
    parts.normals.resize(base + n, glm::vec3(0, 1, 0));
  }
  std::vector<glm::vec2> uvs(n, glm::vec2(0.0f));
  if (attribute(prim, "TEXCOORD_0") >= 0) {
    if (!r.floats(attribute(prim, "TEXCOORD_0"), 2, f, error)) return false;
    uvs = as_vectors<glm::vec2, 2>(f);
    uvs.resize(n);
    for (glm::vec2& uv : uvs) uv.y = 1.0f - uv.y;  // glTF's v runs down the image, ours up
  }
  parts.uvs.insert(parts.uvs.end(), uvs.begin(), uvs.end());
  std::vector<glm::vec4> colors(n, glm::vec4(1.0f));
  if (attribute(prim, "COLOR_0") >= 0) {
    f.clear();
    if (!r.floats(attribute(prim, "COLOR_0"), 4, f, error)) return false;
    colors = as_vectors<glm::vec4, 4>(f);
    colors.resize(n, glm::vec4(1.0f));
    parts.anyColors = true;
  }
  parts.colors.insert(parts.colors.end(), colors.begin(), colors.end());
  std::vector<BoneWeights> bones(n);
  if (attribute(prim, "JOINTS_0") >= 0 && attribute(prim, "WEIGHTS_0") >= 0) {
    std::vector<float> w;
    if (!r.floats(attribute(prim, "JOINTS_0"), 4, f, error) || !r.floats(attribute(prim, "WEIGHTS_0"), 4, w, error))
      return false;
    for (size_t i = 0; i < n && i * 4 + 3 < f.size() && i * 4 + 3 < w.size(); ++i) {
      bones[i].joints = glm::uvec4(f[i * 4], f[i * 4 + 1], f[i * 4 + 2], f[i * 4 + 3]);
      bones[i].weights = glm::vec4(w[i * 4], w[i * 4 + 1], w[i * 4 + 2], w[i * 4 + 3]);
    }
    parts.anySkin = true;
  }
  parts.bones.insert(parts.bones.end(), bones.begin(), bones.end());
  std::vector<uint32_t> indices;
  if (prim.indices >= 0) {
    if (!r.floats(prim.indices, 1, f, error)) return false;
    for (float i : f) indices.push_back(static_cast<uint32_t>(base + static_cast<size_t>(i)));
  } else {
    for (size_t i = 0; i < n; ++i) indices.push_back(static_cast<uint32_t>(base + i));
  }
  for (uint32_t i : indices)
    if (i >= base + n) {
      error = "a triangle names a vertex past the end";
      return false;
    }
  parts.subMeshes.push_back(std::move(indices));
  parts.shapePositions.resize(targets);
  parts.shapeNormals.resize(targets);
  for (size_t t = 0; t < targets; ++t) {
    std::vector<glm::vec3> dp(n, glm::vec3(0.0f)), dn(n, glm::vec3(0.0f));
    if (t < prim.targets.size()) {
      const auto& target = prim.targets[t];
      if (auto it = target.find("POSITION"); it != target.end()) {
        if (!r.floats(it->second, 3, f, error)) return false;
        dp = as_vectors<glm::vec3, 3>(f);
        dp.resize(n, glm::vec3(0.0f));
      }
      if (auto it = target.find("NORMAL"); it != target.end()) {
        if (!r.floats(it->second, 3, f, error)) return false;
        dn = as_vectors<glm::vec3, 3>(f);
        dn.resize(n, glm::vec3(0.0f));
      }
    }
    parts.shapePositions[t].insert(parts.shapePositions[t].end(), dp.begin(), dp.end());
    parts.shapeNormals[t].insert(parts.shapeNormals[t].end(), dn.begin(), dn.end());
  }
  return true;
}

// One Mesh per glTF mesh: its triangle primitives become sub-meshes.
MeshPtr read_mesh(const Reader& r, const tinygltf::Mesh& gm, std::vector<int>& materials, std::string& error) {
  std::vector<std::string> names = target_names(gm);
  size_t targets = 0;
  for (const auto& p : gm.primitives) targets = std::max(targets, p.targets.size());
  MeshParts parts;
  for (const auto& prim : gm.primitives) {
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
    if (!append_primitive(r, prim, targets, parts, error)) {
      error = fmt::format("mesh \"{}\": {}", gm.name, error);
      return nullptr;
    }
    materials.push_back(prim.material);
  }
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
  if (parts.anySkin) mesh->set_skin(parts.bones, {});
  return mesh;
}

// ------------------------------------------------------------ materials

TexturePtr read_texture(const tinygltf::Model& m, int textureIndex) {
  if (textureIndex < 0 || textureIndex >= static_cast<int>(m.textures.size())) return nullptr;
  int source = m.textures[static_cast<size_t>(textureIndex)].source;
  if (source < 0 || source >= static_cast<int>(m.images.size())) return nullptr;
  const tinygltf::Image& image = m.images[static_cast<size_t>(source)];
  if (image.width <= 0 || image.height <= 0 || image.component < 3 || image.bits != 8) return nullptr;
  auto texture = std::make_shared<Texture>(image.name.empty() ? "ModelTexture" : image.name, image.width, image.height);
  const size_t comps = static_cast<size_t>(image.component);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const unsigned char* p = &image.image[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * comps];
      texture->set_pixel(x, image.height - 1 - y,
                         Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, comps > 3 ? p[3] / 255.0f : 1.0f));
    }
  return texture;
}

ModelMaterial read_material(const tinygltf::Model& m, const tinygltf::Material& gm) {
  ModelMaterial out;
  out.name = gm.name;
  const auto& pbr = gm.pbrMetallicRoughness;
  float alpha = pbr.baseColorFactor.size() > 3 ? static_cast<float>(pbr.baseColorFactor[3]) : 1.0f;
  out.baseColor = srgb_color(pbr.baseColorFactor, alpha);
  out.baseColorTexture = read_texture(m, pbr.baseColorTexture.index);
  float strength = 1.0f;
  if (auto it = gm.extensions.find("KHR_materials_emissive_strength"); it != gm.extensions.end())
    if (it->second.Has("emissiveStrength")) strength = static_cast<float>(it->second.Get("emissiveStrength").GetNumberAsDouble());
  Color e = srgb_color(gm.emissiveFactor, 1.0f);
  out.emissive = Color(e.r * strength, e.g * strength, e.b * strength, 1.0f);
  if (gm.emissiveFactor.size() < 3 || (gm.emissiveFactor[0] == 0 && gm.emissiveFactor[1] == 0 && gm.emissiveFactor[2] == 0))
    out.emissive = Color(0, 0, 0, 0);
  out.metallic = static_cast<float>(pbr.metallicFactor);
  out.roughness = static_cast<float>(pbr.roughnessFactor);
  out.alphaMode = gm.alphaMode == "BLEND" ? ModelAlphaMode::Blend
                  : gm.alphaMode == "MASK" ? ModelAlphaMode::Mask
                                           : ModelAlphaMode::Opaque;
  out.alphaCutoff = static_cast<float>(gm.alphaCutoff);
  return out;
}

// --------------------------------------------------------- nodes, skins

void read_transform(const tinygltf::Node& gn, ModelNode& node) {
  if (gn.matrix.size() == 16) {
    glm::mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(gn.matrix[static_cast<size_t>(i)]);
    node.translation = glm::vec3(m[3]);
    node.scale = glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
    glm::mat3 r{glm::vec3(m[0]) / node.scale.x, glm::vec3(m[1]) / node.scale.y, glm::vec3(m[2]) / node.scale.z};
    node.rotation = glm::quat_cast(r);
    return;
  }
  if (gn.translation.size() == 3) node.translation = glm::vec3(gn.translation[0], gn.translation[1], gn.translation[2]);
  if (gn.rotation.size() == 4)
    node.rotation = glm::normalize(glm::quat(static_cast<float>(gn.rotation[3]), static_cast<float>(gn.rotation[0]),
                                             static_cast<float>(gn.rotation[1]), static_cast<float>(gn.rotation[2])));
  if (gn.scale.size() == 3) node.scale = glm::vec3(gn.scale[0], gn.scale[1], gn.scale[2]);
}

bool read_nodes(const tinygltf::Model& m, Model& model, std::vector<MeshPtr>& meshes,
                std::vector<std::vector<int>>& meshMaterials, std::string& error) {
  model.nodes.resize(m.nodes.size());
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    const tinygltf::Node& gn = m.nodes[i];
    ModelNode& node = model.nodes[i];
    node.name = gn.name.empty() ? fmt::format("Node{}", i) : gn.name;
    read_transform(gn, node);
    for (int c : gn.children) {
      if (c < 0 || c >= static_cast<int>(m.nodes.size()) || model.nodes[static_cast<size_t>(c)].parent >= 0 ||
          c == static_cast<int>(i)) {
        error = fmt::format("node \"{}\" has a bad child", node.name);
        return false;
      }
      model.nodes[static_cast<size_t>(c)].parent = static_cast<int>(i);
      node.children.push_back(c);
    }
    if (gn.mesh >= 0) {
      if (gn.mesh >= static_cast<int>(meshes.size())) {
        error = fmt::format("node \"{}\" names a missing mesh", node.name);
        return false;
      }
      node.mesh = meshes[static_cast<size_t>(gn.mesh)];
      node.materials = meshMaterials[static_cast<size_t>(gn.mesh)];
      const auto& weights = gn.weights.empty() ? m.meshes[static_cast<size_t>(gn.mesh)].weights : gn.weights;
      for (double w : weights) node.morphWeights.push_back(static_cast<float>(w * 100.0));
    }
    node.skin = gn.skin < static_cast<int>(m.skins.size()) ? gn.skin : -1;
  }
  int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
  if (sceneIndex < static_cast<int>(m.scenes.size())) {
    for (int n : m.scenes[static_cast<size_t>(sceneIndex)].nodes)
      if (n >= 0 && n < static_cast<int>(model.nodes.size()) && model.nodes[static_cast<size_t>(n)].parent < 0)
        model.roots.push_back(n);
  } else {
    for (size_t i = 0; i < model.nodes.size(); ++i)
      if (model.nodes[i].parent < 0) model.roots.push_back(static_cast<int>(i));
  }
  return true;
}

// Skinned meshes are copied per skin so that their bind poses travel with them.
bool read_skins(const Reader& r, const tinygltf::Model& m, Model& model, std::string& error) {
  for (const tinygltf::Skin& gs : m.skins) {
    ModelSkin skin;
    for (int j : gs.joints)
      if (j >= 0 && j < static_cast<int>(model.nodes.size())) skin.joints.push_back(j);
    model.skins.push_back(std::move(skin));
  }
  for (ModelNode& node : model.nodes) {
    if (node.skin < 0 || !node.mesh) continue;
    const tinygltf::Skin& gs = m.skins[static_cast<size_t>(node.skin)];
    std::vector<glm::mat4> inverseBind(gs.joints.size(), glm::mat4(1.0f));
    if (gs.inverseBindMatrices >= 0) {
      std::vector<float> f;
      if (!r.floats(gs.inverseBindMatrices, 16, f, error)) return false;
      for (size_t j = 0; j < inverseBind.size() && j * 16 + 15 < f.size(); ++j)
        std::memcpy(glm::value_ptr(inverseBind[j]), &f[j * 16], 16 * sizeof(float));
    }
    MeshPtr copy = node.mesh->clone(node.mesh->name());
    copy->set_skin(node.mesh->bone_weights(), std::move(inverseBind));
    node.mesh = copy;
  }
  return true;
}

// ----------------------------------------------------------- animations

std::string track_path(const Model& model, int node) {
  return model.node_path(node);
}

bool read_animations(const Reader& r, const tinygltf::Model& m, Model& model, std::string& error) {
  for (size_t a = 0; a < m.animations.size(); ++a) {
    const tinygltf::Animation& ga = m.animations[a];
    AnimationClip clip;
    clip.name = ga.name.empty() ? fmt::format("Animation{}", a) : ga.name;
    for (const tinygltf::AnimationChannel& ch : ga.channels) {
      if (ch.sampler < 0 || ch.sampler >= static_cast<int>(ga.samplers.size())) continue;
      if (ch.target_node < 0 || ch.target_node >= static_cast<int>(model.nodes.size())) continue;
      const tinygltf::AnimationSampler& s = ga.samplers[static_cast<size_t>(ch.sampler)];
      std::vector<float> times, values;
      bool rotation = ch.target_path == "rotation", weights = ch.target_path == "weights";
      if (!rotation && !weights && ch.target_path != "translation" && ch.target_path != "scale") continue;
      const size_t keys = r.count(s.input);
      if (keys == 0 || !r.floats(s.input, 1, times, error)) return error.empty() ? true : false;
      const ModelNode& node = model.nodes[static_cast<size_t>(ch.target_node)];
      const size_t shapes = weights && node.mesh ? static_cast<size_t>(node.mesh->blend_shape_count()) : 1;
      const int width = rotation ? 4 : weights ? 1 : 3;
      if (!r.floats(s.output, width, values, error)) return false;
      // Cubic splines store (in-tangent, value, out-tangent): keep the values.
      const size_t perKey = (s.interpolation == "CUBICSPLINE" ? 3 : 1) * (weights ? shapes : 1);
      const size_t valueOffset = s.interpolation == "CUBICSPLINE" ? (weights ? shapes : 1) : 0;
      std::vector<AnimationTrack> tracks(weights ? shapes : 1);
      for (size_t t = 0; t < tracks.size(); ++t) {
        tracks[t].path = track_path(model, ch.target_node);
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
          if (v + static_cast<size_t>(width) > values.size()) break;
          AnimationKey key;
          key.timeSeconds = times[k];
          if (rotation)
            key.value = euler_degrees_from_quat(glm::normalize(glm::quat(values[v + 3], values[v], values[v + 1], values[v + 2])));
          else if (weights)
            key.value = glm::vec3(values[v] * 100.0f, 0.0f, 0.0f);
          else
            key.value = glm::vec3(values[v], values[v + 1], values[v + 2]);
          tracks[t].keys.push_back(key);
        }
      }
      clip.lengthSeconds = std::max(clip.lengthSeconds, static_cast<double>(times.back()));
      for (AnimationTrack& t : tracks) clip.tracks.push_back(std::move(t));
    }
    model.clips.push_back(std::move(clip));
  }
  return true;
}

bool convert(const tinygltf::Model& m, Model& model, std::string& error) {
  Reader r(m);
  std::vector<MeshPtr> meshes;
  std::vector<std::vector<int>> meshMaterials(m.meshes.size());
  for (size_t i = 0; i < m.meshes.size(); ++i) {
    MeshPtr mesh = read_mesh(r, m.meshes[i], meshMaterials[i], error);
    if (!mesh) return false;
    meshes.push_back(mesh);
  }
  for (const tinygltf::Material& gm : m.materials) model.materials.push_back(read_material(m, gm));
  return read_nodes(m, model, meshes, meshMaterials, error) && read_skins(r, m, model, error) &&
         read_animations(r, m, model, error);
}

}  // namespace

int Model::find_node(const std::string& path) const {
  std::function<int(const std::vector<int>&, std::string_view)> walk = [&](const std::vector<int>& list,
                                                                          std::string_view rest) -> int {
    size_t slash = rest.find('/');
    std::string_view head = rest.substr(0, slash);
    for (int n : list)
      if (nodes[static_cast<size_t>(n)].name == head)
        return slash == std::string_view::npos ? n : walk(nodes[static_cast<size_t>(n)].children, rest.substr(slash + 1));
    return -1;
  };
  return path.empty() ? -1 : walk(roots, path);
}

std::string Model::node_path(int index) const {
  std::string path;
  for (int n = index; n >= 0; n = nodes[static_cast<size_t>(n)].parent)
    path = path.empty() ? nodes[static_cast<size_t>(n)].name : nodes[static_cast<size_t>(n)].name + "/" + path;
  return path;
}

size_t Model::triangle_count() const {
  size_t count = 0;
  for (const ModelNode& node : nodes)
    if (node.mesh) count += node.mesh->index_count() / 3;
  return count;
}

ModelPtr load_model(const std::string& path, std::string& error) {
  tinygltf::TinyGLTF gltf;
  tinygltf::Model m;
  std::string warning;
  error.clear();
  bool ok = false;
  try {
    ok = gltf.LoadBinaryFromFile(&m, &error, &warning, path);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!ok) {
    if (error.empty()) error = "not a readable binary glTF file";
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    return nullptr;
  }
  auto model = std::make_shared<Model>();
  model->file = path;
  if (!convert(m, *model, error)) return nullptr;
  return model;
}

// The art exports lod/NAME.glb beside NAME.glb: the same node tree, with the
// busy meshes simplified. Each mesh node gets its counterpart (same path, the
// same sub-meshes) as its low-detail mesh; a missing file means none, and an
// unreadable one is said and left out.
static void attach_low_detail(const Model& model, const std::string& path) {
  const std::filesystem::path lodPath = std::filesystem::path(path).parent_path() / "lod" / std::filesystem::path(path).filename();
  std::error_code ec;
  if (!std::filesystem::exists(lodPath, ec)) return;
  std::string error;
  ModelPtr lod = load_model(lodPath.string(), error);
  if (!lod) {
    std::cerr << "mixblast: " << lodPath.string() << ": " << error << " (drawn without its low-detail meshes)\n";
    return;
  }
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    const MeshPtr& mesh = model.nodes[i].mesh;
    if (!mesh) continue;
    const int other = lod->find_node(model.node_path(static_cast<int>(i)));
    if (other < 0) continue;
    const MeshPtr& low = lod->nodes[static_cast<size_t>(other)].mesh;
    if (low && low->sub_mesh_count() == mesh->sub_mesh_count() && low->index_count() < mesh->index_count())
      mesh->set_low_detail(low);
  }
}

std::mutex ModelCache::mutex_;
std::map<std::string, ModelPtr> ModelCache::models_;

ModelPtr ModelCache::shared(const std::string& path, std::string& error) {
  std::lock_guard lock(mutex_);
  if (auto it = models_.find(path); it != models_.end()) return it->second;
  ModelPtr model = load_model(path, error);
  if (model) attach_low_detail(*model, path);
  if (model) models_[path] = model;
  return model;
}

}  // namespace mb
