#pragma once
// The meshes, materials and textures of one scene: those of the scene file's
// "meshes", "materials" and "textures" sections, the built-ins, and those
// made at run time. Reached through `scene.system<RenderSystem>().assets()`.
//
// Built-ins, made on first use when the scene defines no asset of that name:
//   meshes     "Cube" (1 x 1 x 1), "Sphere" (radius 0.5), "Capsule" (radius
//              0.5, height 2), "Cylinder" (radius 0.5, height 2), "Plane"
//              (10 x 10, 11 x 11 vertices), "Quad" (1 x 1, facing +z)
//   materials  "Default" (Standard, white), "Default-Particle" (Particles,
//              soft round spot)
//   textures   "White", "Black", "Bump" (a flat normal map), "SoftDot"

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/asset_table.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace mb {

class RenderAssets {
 public:
  // Scene-file assets; false when the name is taken.
  bool add_mesh(const std::string& name, MeshPtr mesh) { return meshes_.add(name, std::move(mesh)); }
  bool add_material(const std::string& name, MaterialPtr material) {
    return materials_.add(name, std::move(material));
  }
  bool add_texture(const std::string& name, TexturePtr texture) { return textures_.add(name, std::move(texture)); }

  // By key: scene assets, then built-ins, then run-time assets. Null if none.
  MeshPtr find_mesh(std::string_view key);
  MaterialPtr find_material(std::string_view key);
  TexturePtr find_texture(std::string_view key);

  // Run-time assets, listed under a fresh key made from `name`.
  MeshPtr create_mesh(std::string name);
  MaterialPtr create_material(Shader shader, std::string name);
  void adopt(const MeshPtr& mesh) { meshes_.adopt(mesh, mesh->name()); }
  void adopt(const MaterialPtr& material) { materials_.adopt(material, material->name()); }
  void adopt(const TexturePtr& texture) { textures_.adopt(texture, texture->name()); }

  MaterialPtr default_material() { return find_material("Default"); }

 private:
  MeshPtr builtin_mesh(std::string_view name);
  MaterialPtr builtin_material(std::string_view name);
  TexturePtr builtin_texture(std::string_view name);

  AssetTable<Mesh> meshes_;
  AssetTable<Material> materials_;
  AssetTable<Texture> textures_;
};

}  // namespace mb
