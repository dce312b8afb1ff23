#pragma once
// A shader plus named colour, float and texture properties. "_Color" is the
// main colour: a material whose main colour has alpha below 1 draws as
// transparent (blended, after the opaque objects, back to front).
//
// Materials are shared: several renderers may draw with one. A renderer's
// `material()` gives it its own copy first, so changing that copy leaves the
// shared one (and every other renderer) alone.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "platform/runtime/color.h"

#include "platform/runtime/field_codec.h"

namespace mb {

class Material {
 public:
  explicit Material(Shader shader = Shader(), std::string name = "");

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& asset_key() const { return assetKey_; }
  void set_asset_key(std::string key) { assetKey_ = std::move(key); }

  Shader shader() const { return shader_; }
  void set_shader(Shader shader) { shader_ = shader; }

  // The main colour "_Color" (white when unset).
  Color color() const { return get_color("_Color"); }
  void set_color(const Color& color) { set_color("_Color", color); }
  bool transparent() const;

  bool has_property(std::string_view name) const;
  Color get_color(std::string_view name) const;  // white when unset
  void set_color(std::string_view name, const Color& value);
  float get_float(std::string_view name) const;  // 0 when unset
  void set_float(std::string_view name, float value);
  TexturePtr get_texture(std::string_view name) const;  // null when unset
  void set_texture(std::string_view name, TexturePtr texture);

  // The property if this material sets it, else null.
  const Color* find_color(std::string_view name) const;
  const float* find_float(std::string_view name) const;
  const TexturePtr* find_texture(std::string_view name) const;

  const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }
  const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }
  const std::vector<std::pair<std::string, TexturePtr>>& textures() const { return textures_; }

  // Drops every property, keeping the lists' room: the material is then as
  // a new one of its shader, and setting the same properties again allocates nothing.
  void clear_properties();

  // A copy of every property, not registered anywhere.
  std::shared_ptr<Material> clone(std::string name) const;

 private:
  std::string name_;
  std::string assetKey_;
  Shader shader_;
  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, TexturePtr>> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static std::string type_name() { return "material"; }
  // A name from the scene's "materials" assets (or a built-in material); null for none.
  static bool read(std::shared_ptr<Material>& out, const nlohmann::json& j, LoadContext& ctx);
  static void write(const std::shared_ptr<Material>& value, nlohmann::json& out);
};

}  // namespace mb
