/*
 * Looks assets up by key and creates built-in ones on demand. Each find function asks its table
 * first, then tries the matching built-in maker and stores what it made, so later lookups return
 * the same shared object. Assets created at run time enter the same tables through adopt.
 */
#include "platform/render/render_assets.h"

#include "platform/render/primitives.h"
#include "platform/render/procedural_textures.h"

namespace mb {

// An unknown key returns null and stores nothing, so an asset added under it later can still be
// found. A built-in is shared by everyone who looks it up here, so changing it affects them all.
MeshPtr RenderAssets::find_mesh(std::string_view key) {
  if (MeshPtr found = meshes_.find(key)) return found;
  MeshPtr made = builtin_mesh(key);
  if (made) meshes_.add(std::string(key), made);
  return made;
}

MaterialPtr RenderAssets::find_material(std::string_view key) {
  if (MaterialPtr found = materials_.find(key)) return found;
  MaterialPtr made = builtin_material(key);
  if (made) materials_.add(std::string(key), made);
  return made;
}

TexturePtr RenderAssets::find_texture(std::string_view key) {
  if (TexturePtr found = textures_.find(key)) return found;
  TexturePtr made = builtin_texture(key);
  if (made) textures_.add(std::string(key), made);
  return made;
}

MeshPtr RenderAssets::create_mesh(std::string name) {
  auto mesh = std::make_shared<Mesh>(std::move(name));
  // The name has been moved into the mesh by now; adopt reads it back from there.
  adopt(mesh);
  return mesh;
}

MaterialPtr RenderAssets::create_material(Shader shader, std::string name) {
  auto material = std::make_shared<Material>(shader, std::move(name));
  adopt(material);
  return material;
}

MeshPtr RenderAssets::builtin_mesh(std::string_view name) {
  MeshPtr mesh;
  if (name == "Cube") mesh = make_box();
  else if (name == "Sphere") mesh = make_sphere();
  else if (name == "Capsule") mesh = make_capsule();
  else if (name == "Cylinder") mesh = make_cylinder();
  else if (name == "Plane") mesh = make_plane();
  else if (name == "Quad") mesh = make_quad();
  return mesh;
}

MaterialPtr RenderAssets::builtin_material(std::string_view name) {
  if (name == "Default") return std::make_shared<Material>(Shader(ShaderKind::Standard), "Default");
  if (name == "Default-Particle") {
    auto material = std::make_shared<Material>(Shader(ShaderKind::Particles), "Default-Particle");
    // Goes through find_texture rather than the maker, so a "SoftDot" already in the table is used
    // and a new one is stored for reuse.
    material->set_texture("_MainTex", find_texture("SoftDot"));
    return material;
  }
  return nullptr;
}

TexturePtr RenderAssets::builtin_texture(std::string_view name) {
  if (name == "White") return make_solid_texture("White", Color(1, 1, 1, 1));
  if (name == "Black") return make_solid_texture("Black", Color(0, 0, 0, 1));
  // Read as a normal, 2 * c - 1 gives (0, 0, 1), straight out of the surface.
  if (name == "Bump") return make_solid_texture("Bump", Color(0.5f, 0.5f, 1.0f, 1.0f));
  if (name == "SoftDot") return make_soft_dot_texture("SoftDot", 64);
  return nullptr;
}

}  // namespace mb
