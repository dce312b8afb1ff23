// The "textures" asset section: procedural textures by name.
//
//   "textures": {
//     "Frost":        {"type": "noise", "width": 256, "height": 256, "cells": 6, "octaves": 5,
//                      "seed": 7, "ridged": true, "low": [0.6, 0.7, 0.8, 0], "high": [1, 1, 1, 1]},
//     "FrostNormals": {"type": "noiseNormals", "cells": 6, "octaves": 5, "seed": 7, "strength": 6},
//     "Sky":          {"type": "gradient", "direction": "vertical", "from": "#203040", "to": "#a0c0e0"},
//     "Red":          {"type": "solid", "color": [1, 0, 0, 1]},
//     "Tiles":        {"type": "checker", "size": 64, "cells": 8, "a": [1,1,1,1], "b": [0.2,0.2,0.2,1]}
//   }
//
// Every texture may also give "filter" ("linear", "nearest") and "wrap"
// ("repeat", "clamp").

#include "platform/render/asset_json.h"
#include "platform/render/procedural_textures.h"
#include "platform/render/render_system.h"
#include "platform/runtime/registry.h"

namespace mb {

namespace {

using nlohmann::json;

// The chain stops at the first value that fails, so later keys are not read after an error. Keys
// left out, as in the "FrostNormals" example, keep the value `s` came with.
bool read_noise(const AssetReader& r, NoiseSettings& s) {
  // The setting is unsigned but the reader fills an int. The allowed range ends at 2^30 =
  // 1073741824, which fits both types, so a seed that was read survives the casts unchanged.
  int seed = static_cast<int>(s.seed);
  bool ok = r.read_int("width", s.width, 1, 4096) && r.read_int("height", s.height, 1, 4096) &&
            r.read_int("cells", s.cells, 1, 1024) && r.read_int("octaves", s.octaves, 1, 10) &&
            r.read_int("seed", seed, 0, 1 << 30) && r.read("ridged", s.ridged) && r.read("low", s.low) &&
            r.read("high", s.high);
  s.seed = static_cast<uint32_t>(seed);
  return ok;
}

bool read_gradient(const AssetReader& r, GradientSettings& s) {
  // Used when the key is absent; the settings are given a direction only after the word has been
  // recognised.
  std::string direction = "vertical";
  if (!r.read_int("width", s.width, 1, 4096) || !r.read_int("height", s.height, 1, 4096) ||
      !r.read("from", s.from) || !r.read("to", s.to) || !r.read("direction", direction))
    return false;
  if (direction == "vertical") s.direction = GradientDirection::Vertical;
  else if (direction == "horizontal") s.direction = GradientDirection::Horizontal;
  else if (direction == "radial") s.direction = GradientDirection::Radial;
  else return r.error("direction", "expected \"vertical\", \"horizontal\" or \"radial\", got \"" + direction + "\"");
  return true;
}

// Works on the finished texture, so one function serves every type. An absent key leaves the
// sampling setting as the texture was made.
bool read_sampling(const AssetReader& r, Texture& texture) {
  std::string filter = "linear", wrap = "repeat";
  if (r.has("filter")) {
    if (!r.read("filter", filter)) return false;
    // Checked before the mapping below, which would turn any word other than "nearest" into
    // linear.
    if (filter != "linear" && filter != "nearest") return r.error("filter", "expected \"linear\" or \"nearest\"");
    texture.filter = filter == "nearest" ? TextureFilter::Nearest : TextureFilter::Linear;
  }
  if (r.has("wrap")) {
    if (!r.read("wrap", wrap)) return false;
    if (wrap != "repeat" && wrap != "clamp") return r.error("wrap", "expected \"repeat\" or \"clamp\"");
    texture.wrap = wrap == "clamp" ? TextureWrap::Clamp : TextureWrap::Repeat;
  }
  return true;
}

// Builds one texture from its description, or returns null after an error. Settings are read in
// full before the make function is called, so a bad value creates no texture.
TexturePtr read_texture(const AssetReader& r) {
  // One list covers the keys of all types: "cells" in a solid texture passes here and is then not
  // read.
  if (!r.only_keys({"type", "width", "height", "cells", "octaves", "seed", "ridged", "low", "high", "strength",
                    "direction", "from", "to", "color", "size", "a", "b", "filter", "wrap"}))
    return nullptr;
  std::string type;
  // The comma operator reports the error first and then yields null, since the result of `error`
  // is not a texture.
  if (!r.has("type") || !r.read("type", type)) return r.error("type", "missing or not a string"), nullptr;
  TexturePtr texture;
  if (type == "noise" || type == "noiseNormals") {
    NoiseSettings s;
    float strength = 4.0f;
    // "strength" is read for both noise types but used by the normal map only.
    if (!read_noise(r, s) || !r.read("strength", strength)) return nullptr;
    texture = type == "noise" ? make_noise_texture(r.name(), s) : make_noise_normal_map(r.name(), s, strength);
  } else if (type == "gradient") {
    GradientSettings s;
    if (!read_gradient(r, s)) return nullptr;
    texture = make_gradient_texture(r.name(), s);
  } else if (type == "solid") {
    Color color;
    if (!r.read("color", color)) return nullptr;
    texture = make_solid_texture(r.name(), color);
  } else if (type == "checker") {
    // Starting values for absent keys: 64 / 8 gives squares 8 pixels wide.
    int size = 64, cells = 8;
    Color a(1, 1, 1, 1), b(0.2f, 0.2f, 0.2f, 1.0f);
    if (!r.read_int("size", size, 1, 4096) || !r.read_int("cells", cells, 1, 4096) || !r.read("a", a) || !r.read("b", b))
      return nullptr;
    texture = make_checker_texture(r.name(), size, cells, a, b);
  } else {
    return r.error("type", "expected \"noise\", \"noiseNormals\", \"gradient\", \"solid\" or \"checker\", got \"" +
                               type + "\""),
           nullptr;
  }
  // A wrong "filter" or "wrap" drops the whole texture rather than adding it with default
  // sampling.
  return read_sampling(r, *texture) ? texture : nullptr;
}

// Adds the section's textures to the scene's render assets. A description that fails is left out
// and the loop goes on, so one load can report errors for several textures.
void load_textures(Scene& scene, const json& section, LoadContext& ctx) {
  RenderAssets& assets = scene.system<RenderSystem>().assets();
  if (!section.is_object()) {
    ctx.error("expected an object of textures by name");
    return;
  }
  for (const auto& [name, desc] : section.items()) {
    TexturePtr texture = read_texture(AssetReader(desc, name, ctx));
    // A null texture has had its error reported while it was read, so only a name clash is
    // reported here.
    if (texture && !assets.add_texture(name, texture)) ctx.error(name + ": a texture of this name already exists");
  }
}

// Registers the loader while static variables are initialised, before any scene can ask for the
// section; the comma expression exists only to give the constant a value.
[[maybe_unused]] const bool kRegistered = (Registry::instance().add_asset_loader("textures", load_textures, 0), true);

}  // namespace

}  // namespace mb
