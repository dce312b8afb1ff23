// The "materials" asset section, and "renderSettings".
//
//   "materials": {
//     "Red":   {"shader": "Standard", "_Color": [1, 0, 0, 1], "_Glossiness": 0.3},
//     "Glass": {"shader": "Standard", "_Color": [0.6, 0.8, 1, 0.4]},
//     "Frost": {"shader": "FrostOverlay", "_BlendTex": "Frost", "_BumpMap": "FrostNormals",
//               "_BlendAmount": 0.5, "_EdgeSharpness": 1, "_SeeThroughness": 0.2, "_Distortion": 0.1}
//   }
//
// Keys starting with "_" are properties: a number is a float, [r, g, b(, a)]
// or "#rrggbb(aa)" a colour, any other string the name of a texture.
// "shader" defaults to "Standard". Textures come from the "textures" section
// (loaded first) or the built-ins.
//
//   "renderSettings": {"fog": true, "fogColor": [0.6, 0.7, 0.8, 1], "fogDensity": 0.01,
//                      "ambientLight": [0.4, 0.4, 0.45, 1]}

#include <fmt/format.h>

#include "platform/render/asset_json.h"
#include "platform/render/render_system.h"
#include "platform/runtime/registry.h"
#include "platform/storage/json_file.h"

namespace mb {

namespace {

using nlohmann::json;

bool read_property(const AssetReader& r, const std::string& key, const json& value, Material& material,
                   RenderAssets& assets) {
  if (value.is_number()) {
    float f = 0.0f;
    if (!r.read_value(key, value, f)) return false;
    material.set_float(key, f);
  } else if (value.is_array() || (value.is_string() && value.get<std::string>().starts_with("#"))) {
    Color c;
    if (!r.read_value(key, value, c)) return false;
    material.set_color(key, c);
  } else if (value.is_string()) {
    std::string textureName = value.get<std::string>();
    TexturePtr texture = assets.find_texture(textureName);
    if (!texture) return r.error(key, "unknown texture \"" + textureName + "\"");
    material.set_texture(key, texture);
  } else {
    return r.error(key, "expected a number, a colour or a texture name, got " + json_excerpt(value));
  }
  return true;
}

MaterialPtr read_material(const AssetReader& r, RenderAssets& assets) {
  if (!r.entry().is_object()) return r.error("expected an object, got " + std::string(r.entry().type_name())), nullptr;
  Shader shader;
  if (!r.read("shader", shader)) return nullptr;
  auto material = std::make_shared<Material>(shader, r.name());
  bool ok = true;
  for (const auto& [key, value] : r.entry().items()) {
    if (key == "shader") continue;
    if (!key.starts_with("_")) ok = r.error(key, "unknown key (properties start with \"_\")");
    else ok = read_property(r, key, value, *material, assets) && ok;
  }
  return ok ? material : nullptr;
}

void load_materials(Scene& scene, const json& section, LoadContext& ctx) {
  if (!section.is_object()) {
    ctx.error("expected an object of materials by name");
    return;
  }
  RenderAssets& assets = scene.system<RenderSystem>().assets();
  for (const auto& [name, desc] : section.items()) {
    MaterialPtr material = read_material(AssetReader(desc, name, ctx), assets);
    if (material && !assets.add_material(name, material)) ctx.error(name + ": a material of this name already exists");
  }
}

void load_render_settings(Scene& scene, const json& section, LoadContext& ctx) {
  AssetReader r(section, "renderSettings", ctx);
  RenderSettings& settings = scene.system<RenderSystem>().settings();
  if (!r.only_keys({"fog", "fogColor", "fogDensity", "ambientLight"})) return;
  RenderSettings read = settings;
  if (!r.read("fog", read.fog) || !r.read("fogColor", read.fogColor) || !r.read("fogDensity", read.fogDensity) ||
      !r.read("ambientLight", read.ambientLight))
    return;
  if (read.fogDensity < 0.0f) {
    r.error("fogDensity", fmt::format("must not be negative, got {}", read.fogDensity));
    return;
  }
  settings = read;
}

[[maybe_unused]] const bool kRegistered =
    (Registry::instance().add_asset_loader("materials", load_materials, 2),
     Registry::instance().add_asset_loader("renderSettings", load_render_settings, 3), true);

}  // namespace

}  // namespace mb
