// Component fields that refer to meshes, materials and textures by name.

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/render/render_system.h"
#include "platform/storage/json_file.h"

namespace mb {

namespace {

// Shared reader for the three codecs below; `find` picks the table to search. `out` changes only
// on success, so after an error the field keeps its old value.
template <class T, class Find>
bool read_asset(std::shared_ptr<T>& out, const nlohmann::json& j, LoadContext& ctx, const char* kind, Find find) {
  // Null is a valid value meaning no asset, and it needs no scene.
  if (j.is_null()) {
    out = nullptr;
    return true;
  }
  if (!j.is_string()) return ctx.error(fmt::format("expected a {} name or null, got {}", kind, json_excerpt(j)));
  // Names are looked up in the scene's RenderSystem, so the scene has to be checked before it is
  // used on the next line.
  if (!ctx.scene()) return ctx.error(fmt::format("a {} can only be named inside a scene", kind));
  RenderAssets& assets = ctx.scene()->system<RenderSystem>().assets();
  std::shared_ptr<T> found = find(assets, j.get<std::string>());
  if (!found) return ctx.error(fmt::format("unknown {} \"{}\"", kind, j.get<std::string>()));
  out = std::move(found);
  return true;
}

// Inverse of read_asset: the key that was written finds the asset again on load.
template <class T>
nlohmann::json write_asset(const std::shared_ptr<T>& value) {
  if (!value) return nullptr;
  // An asset without a key cannot be named, so it is written as null and reads back as no asset.
  return value->asset_key().empty() ? nlohmann::json(nullptr) : nlohmann::json(value->asset_key());
}

}  // namespace

bool FieldCodec<MeshPtr>::read(MeshPtr& out, const nlohmann::json& j, LoadContext& ctx) {
  return read_asset(out, j, ctx, "mesh", [](RenderAssets& a, const std::string& key) { return a.find_mesh(key); });
}
void FieldCodec<MeshPtr>::write(const MeshPtr& value, nlohmann::json& out) { out = write_asset(value); }

bool FieldCodec<MaterialPtr>::read(MaterialPtr& out, const nlohmann::json& j, LoadContext& ctx) {
  return read_asset(out, j, ctx, "material",
                    [](RenderAssets& a, const std::string& key) { return a.find_material(key); });
}
void FieldCodec<MaterialPtr>::write(const MaterialPtr& value, nlohmann::json& out) { out = write_asset(value); }

bool FieldCodec<TexturePtr>::read(TexturePtr& out, const nlohmann::json& j, LoadContext& ctx) {
  return read_asset(out, j, ctx, "texture",
                    [](RenderAssets& a, const std::string& key) { return a.find_texture(key); });
}
void FieldCodec<TexturePtr>::write(const TexturePtr& value, nlohmann::json& out) { out = write_asset(value); }

}  // namespace mb
