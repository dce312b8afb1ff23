/*
 * Stores a material's properties in three separate lists, one each for colours, floats and
 * textures, searched linearly by name. Setters overwrite an existing entry or append a new one, so
 * a name occurs at most once per list and entries keep the order in which they were first set.
 * Getters return a default for a missing name, while the find methods return null, which lets a
 * caller tell unset from default.
 */
#include "platform/render/material.h"

#include <algorithm>

namespace mb {

namespace {

template <class T>
auto find_named(std::vector<std::pair<std::string, T>>& list, std::string_view name) {
  return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == name; });
}

template <class T>
auto find_named(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
  return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == name; });
}

// Overwriting in place keeps the entry's position and address; appending may reallocate the vector
// and move every entry.
template <class T>
void set_named(std::vector<std::pair<std::string, T>>& list, std::string_view name, T value) {
  auto it = find_named(list, name);
  if (it != list.end()) it->second = std::move(value);
  else list.emplace_back(std::string(name), std::move(value));
}

}  // namespace

Material::Material(Shader shader, std::string name) : name_(std::move(name)), shader_(shader) {}

// Particles count as transparent whatever their alpha; for other shaders an alpha of 0.4 does, but
// exactly 1.0 does not.
bool Material::transparent() const { return shader_.kind() == ShaderKind::Particles || color().a < 1.0f; }

// A texture set to null still counts, since only the name is looked up.
bool Material::has_property(std::string_view name) const {
  return find_named(colors_, name) != colors_.end() || find_named(floats_, name) != floats_.end() ||
         find_named(textures_, name) != textures_.end();
}

Color Material::get_color(std::string_view name) const {
  auto it = find_named(colors_, name);
  return it == colors_.end() ? Color() : it->second;
}

void Material::set_color(std::string_view name, const Color& value) { set_named(colors_, name, value); }

float Material::get_float(std::string_view name) const {
  auto it = find_named(floats_, name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::set_float(std::string_view name, float value) { set_named(floats_, name, value); }

TexturePtr Material::get_texture(std::string_view name) const {
  auto it = find_named(textures_, name);
  return it == textures_.end() ? nullptr : it->second;
}

void Material::clear_properties() {
  colors_.clear();
  floats_.clear();
  textures_.clear();
}

void Material::set_texture(std::string_view name, TexturePtr texture) {
  set_named(textures_, name, std::move(texture));
}

// The pointer aims into the list, so adding another colour or clearing the properties can leave it
// dangling.
const Color* Material::find_color(std::string_view name) const {
  auto it = find_named(colors_, name);
  return it == colors_.end() ? nullptr : &it->second;
}

const float* Material::find_float(std::string_view name) const {
  auto it = find_named(floats_, name);
  return it == floats_.end() ? nullptr : &it->second;
}

const TexturePtr* Material::find_texture(std::string_view name) const {
  auto it = find_named(textures_, name);
  return it == textures_.end() ? nullptr : &it->second;
}

// Textures are shared with the copy, not duplicated, because only their pointers are copied.
std::shared_ptr<Material> Material::clone(std::string name) const {
  auto copy = std::make_shared<Material>(*this);
  copy->name_ = std::move(name);
  copy->assetKey_.clear();
  return copy;
}

}  // namespace mb
