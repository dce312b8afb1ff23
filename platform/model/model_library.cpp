/*
 * Registers two loaders at start-up: one reads a scene's model section into entries, the other
 * builds objects from an entry. load finds each file, then gives add the cached model, or an
 * outline while the file is still coming; add puts its materials, meshes and clips into the scene.
 * instantiate needs the entry to exist already, and remembers the objects it makes from an
 * outline. take_arrivals later fills the meshes which those objects share with the outline.
 */
#include "platform/model/model_library.h"

#include <filesystem>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/anim/animation_library.h"
#include "platform/model/model_outline.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/runtime/asset_arrivals.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"

namespace mb {

using nlohmann::json;

// Walks up at most four folders and returns the first hit. For "game/scenes/a.json" it tries
// game/scenes/assets, game/assets and ./assets, where the empty parent ends the walk. A file still
// coming counts as found, so load gets a path it can ask about again.
std::string find_asset_file(const std::string& sceneSource, const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path folder = fs::path(sceneSource).parent_path();
  for (int up = 0; up < 4; ++up) {
    fs::path candidate = (folder.empty() ? fs::path(".") : folder) / "assets" / file;
    if (fs::exists(candidate, ec) || AssetArrivals::coming(candidate.string())) return candidate.string();
    if (folder.empty() || folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  if (fs::exists(fs::path("assets") / file, ec)) return (fs::path("assets") / file).string();
  return file;
}

namespace {

MaterialPtr make_material(const ModelMaterial& m, const std::string& name) {
  auto material = std::make_shared<Material>(Shader(ShaderKind::Standard), name);
  // Alpha counts for blended materials alone; the others get 1, so a base alpha of 0.5 on an
  // opaque material has no effect.
  material->set_color(m.alphaMode == ModelAlphaMode::Blend ? m.baseColor
                                                           : Color(m.baseColor.r, m.baseColor.g, m.baseColor.b, 1.0f));
  if (m.baseColorTexture) material->set_texture("_MainTex", m.baseColorTexture);
  // Emissive alpha 0 is the mark for no emission, and leaves the property unset.
  if (m.emissive.a > 0.0f) material->set_color("_EmissionColor", m.emissive);
  material->set_float("_Metallic", m.metallic);
  material->set_float("_Glossiness", 1.0f - m.roughness);
  if (m.alphaMode == ModelAlphaMode::Mask) material->set_float("_Cutoff", m.alphaCutoff);
  return material;
}

}  // namespace

const ModelLibrary::Entry& ModelLibrary::add(const std::string& name, ModelPtr model, const std::string& file) {
  RenderAssets& assets = scene_.system<RenderSystem>().assets();
  Entry entry{model, file, {}};
  for (const ModelMaterial& m : model->materials) {
    // A scene material of the same name wins. Otherwise the file#name key is tried first, so a
    // second entry for the same file reuses the material made for the first.
    MaterialPtr material = m.name.empty() ? nullptr : assets.find_material(m.name);
    if (!material) {
      std::string key = file + "#" + m.name;
      material = assets.find_material(key);
      if (!material) {
        material = make_material(m, m.name);
        assets.add_material(key, material);
      }
    }
    entry.materials.push_back(material);
  }
  for (size_t i = 0; i < model->nodes.size(); ++i) {
    const MeshPtr& mesh = model->nodes[i].mesh;
    if (mesh && !assets.find_mesh(mesh->asset_key())) assets.add_mesh(file + "#" + model->node_path(static_cast<int>(i)), mesh);
  }
  // Clips name nodes from the roots; a single root is the object itself.
  auto& animations = scene_.system<AnimationLibrary>();
  // Copied, because the model is shared and must not change. With the single root "Hero", the
  // track path "Hero/Hips" becomes "Hips" and "Hero" becomes "", the object itself. With several
  // roots the paths stay, as instantiate makes an object for each root.
  for (AnimationClip clip : model->clips) {
    if (model->roots.size() == 1) {
      const std::string& root = model->nodes[static_cast<size_t>(model->roots[0])].name;
      for (AnimationTrack& t : clip.tracks)
        t.path = t.path == root ? "" : t.path.starts_with(root + "/") ? t.path.substr(root.size() + 1) : t.path;
    }
    clip.name = name + "/" + clip.name;
    // The controller goes first, since the next line moves the clip and its name away.
    animations.add_controller({clip.name, {clip.name}});
    animations.add_clip(std::move(clip));
  }
  return entries_[name] = std::move(entry);
}

const ModelLibrary::Entry* ModelLibrary::find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

void ModelLibrary::load(const json& section, LoadContext& ctx) {
  if (!section.is_object()) {
    ctx.error("expected an object of models by name");
    return;
  }
  for (const auto& [name, entry] : section.items()) {
    if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string() || entry.size() != 1) {
      ctx.error(name + ": expected {\"file\": \"models/name.glb\"}");
      continue;
    }
    std::string file = entry["file"].get<std::string>();
    std::string path = find_asset_file(scene_.source_name(), file);
    std::string error;
    // Asked before the cache, which would try to read a file that is not there yet.
    if (AssetArrivals::coming(path)) {
      // Held back, the file's own JSON part is its outline; else the one
      // shipped beside it.
      const std::string outlinePath = AssetArrivals::held_back(path) ? path : outline_file(path);
      ModelPtr outline = load_outline(outlinePath, error);
      if (!outline) {
        ctx.error(fmt::format("{}.file: \"{}\" is not there yet and its outline {} cannot be read: {}", name, file,
                              outlinePath, error));
        continue;
      }
      add(name, outline, file);
      // The entry keeps this same outline, so filling its meshes later reaches the objects already
      // built from it.
      waiting_.push_back({name, path, outline, {}});
      seenArrivals_ = AssetArrivals::generation();
      continue;
    }
    ModelPtr model = ModelCache::shared(path, error);
    if (!model) {
      ctx.error(fmt::format("{}.file: cannot read \"{}\": {}", name, file, error));
      continue;
    }
    if (AssetArrivals::coming(low_detail_file(path))) {
      lowDetailWaiting_.emplace_back(path, model);
      seenArrivals_ = AssetArrivals::generation();
    }
    add(name, model, file);
  }
}

// Looks first, so nothing is read unless an active object is waiting. The second look stays true
// while files are still to come; one that could not be read has left the list and no longer holds
// the game.
bool ModelLibrary::needed_now() {
  auto shown = [this] {
    for (const Waiting& w : waiting_)
      for (const ObjectRef& o : w.objects)
        if (o && o->active_in_hierarchy()) return true;
    return false;
  };
  if (!shown()) return false;
  take_arrivals();  // all that came, at once: the game is held for them
  return shown();
}

// A new generation starts the search; without one, and with nothing left over, the call returns at
// once. Both loops share one count, low-detail files first. If three files have come and `most` is
// 1, three calls take one each and a fourth finds none and clears looking_.
void ModelLibrary::take_arrivals(size_t most) {
  if (seenArrivals_ != AssetArrivals::generation()) {
    seenArrivals_ = AssetArrivals::generation();
    looking_ = !waiting_.empty() || !lowDetailWaiting_.empty();
  }
  if (!looking_) return;
  size_t taken = 0;
  for (auto w = lowDetailWaiting_.begin(); w != lowDetailWaiting_.end() && taken < most;) {
    if (!AssetArrivals::present(low_detail_file(w->first))) {
      ++w;
      continue;
    }
    attach_low_detail(*w->second, w->first);
    w = lowDetailWaiting_.erase(w);
    ++taken;
  }
  for (auto w = waiting_.begin(); w != waiting_.end() && taken < most;) {
    if (!AssetArrivals::present(w->path)) {
      ++w;
      continue;
    }
    std::string error;
    ModelPtr whole = ModelCache::shared(w->path, error);
    if (!whole || !fill_outline(*w->outline, *whole, error))
      scene_.log(fmt::format("{}: {} (model \"{}\" stays undrawn)", w->path, error, w->name));
    // Dropped whether or not the file could be used, so a broken one is logged once and not tried
    // again here.
    w = waiting_.erase(w);
    ++taken;
  }
  // Below the limit, both lists were walked to their ends. At the limit some files may remain, so
  // the next call looks again.
  if (taken < most) looking_ = false;  // all that came are in
}

// Needs a node with a mesh. A material index of -1, or one past the list, gets the default
// material, so the list keeps its place for each sub-mesh.
void ModelLibrary::add_components(const Entry& entry, const ModelNode& node, GameObject& object) {
  std::vector<MaterialPtr> materials;
  for (int m : node.materials)
    materials.push_back(m >= 0 && static_cast<size_t>(m) < entry.materials.size()
                            ? entry.materials[static_cast<size_t>(m)]
                            : scene_.system<RenderSystem>().assets().default_material());
  const Registry& registry = Registry::instance();
  // Bones are not set here: the joints may not have objects until instantiate has built the whole
  // tree.
  if (node.mesh->blend_shape_count() > 0 || !node.mesh->bind_poses().empty()) {
    auto& r = static_cast<SkinnedMeshRenderer&>(scene_.attach(object, *registry.find(typeid(SkinnedMeshRenderer))));
    r.sharedMesh = node.mesh;
    r.materials = std::move(materials);
    r.blendShapeWeights = node.morphWeights;
  } else {
    static_cast<MeshFilter&>(scene_.attach(object, *registry.find(typeid(MeshFilter)))).sharedMesh = node.mesh;
    static_cast<MeshRenderer&>(scene_.attach(object, *registry.find(typeid(MeshRenderer)))).materials =
        std::move(materials);
  }
}

// The first node goes onto the object given, whose transform is left alone. `made` records the
// object of each node reached, for instantiate to find bones by node index.
void ModelLibrary::build_node(const Entry& entry, int index, GameObject& object, bool isTemplate,
                              std::map<int, GameObject*>& made) {
  // Depth first, children in file order, without recursion: the object of
  // a node is made when it is reached.
  struct Pending {
    int node;
    GameObject* object;  // its own object (the first) or its parent's
  };
  std::vector<Pending> stack{{index, &object}};
  bool first = true;
  while (!stack.empty()) {
    const auto [n, at] = stack.back();
    stack.pop_back();
    const ModelNode& node = entry.model->nodes[static_cast<size_t>(n)];
    GameObject* o = at;
    if (!first) {
      o = &scene_.new_object(node.name, at, isTemplate);
      o->set_local_position(node.translation);
      o->set_local_rotation(node.rotation);
      o->set_local_scale(node.scale);
    }
    first = false;
    made[n] = o;
    if (node.mesh) add_components(entry, node, *o);
    // Pushed in reverse because the last one in comes out first: children 4 and 7 go in as 7, 4,
    // so 4 and all below it are built before 7.
    for (auto c = node.children.rbegin(); c != node.children.rend(); ++c) stack.push_back({*c, o});
  }
}

bool ModelLibrary::instantiate(GameObject& object, const std::string& path, bool isTemplate, std::string& error) {
  std::string name = path.substr(0, path.find('/'));
  const Entry* entry = find(name);
  if (!entry) {
    std::string known;
    for (const auto& [key, e] : entries_) known += (known.empty() ? "" : ", ") + key;
    error = fmt::format("unknown model \"{}\" (the scene's \"models\" assets: {})", name,
                        known.empty() ? "none" : known);
    return false;
  }
  const Model& model = *entry->model;
  std::vector<int> roots = model.roots;
  if (path.size() > name.size()) {
    int node = model.find_node(path.substr(name.size() + 1));
    if (node < 0) {
      error = fmt::format("model \"{}\" ({}) has no node \"{}\"", name, entry->file, path.substr(name.size() + 1));
      return false;
    }
    roots = {node};
  }
  // Done after the path checks, so a failed call leaves no object for needed_now to watch.
  for (Waiting& w : waiting_)
    if (w.name == name) w.objects.push_back(&object);
  std::map<int, GameObject*> made;
  if (roots.size() == 1) {
    build_node(*entry, roots[0], object, isTemplate, made);
  } else {
    for (int r : roots) {
      const ModelNode& root = model.nodes[static_cast<size_t>(r)];
      GameObject& o = scene_.new_object(root.name, &object, isTemplate);
      // build_node does not place its first object, so each root's transform is set here.
      o.set_local_position(root.translation);
      o.set_local_rotation(root.rotation);
      o.set_local_scale(root.scale);
      build_node(*entry, r, o, isTemplate, made);
    }
  }
  // Skinned meshes follow their joints.
  for (const auto& [index, o] : made) {
    // Runs after all roots are built, since a joint may lie under a different root from the mesh.
    const ModelNode& node = model.nodes[static_cast<size_t>(index)];
    if (node.skin < 0 || !node.mesh) continue;
    if (auto* r = o->get<SkinnedMeshRenderer>()) {
      // Bones must stay in joint order to match the bind poses. A joint outside the subtree that
      // was asked for gets an empty reference; leaving it out would shift the bones after it.
      r->bones.clear();
      for (int j : model.skins[static_cast<size_t>(node.skin)].joints)
        r->bones.push_back(made.contains(j) ? ObjectRef(made[j]) : ObjectRef());
    }
  }
  return true;
}

namespace {

// Both registrations run while this constant is initialised; the comma expression ends in true to
// give it a value.
[[maybe_unused]] const bool kRegistered =
    (Registry::instance().add_asset_loader(
         "models", [](Scene& scene, const json& section, LoadContext& ctx) { scene.system<ModelLibrary>().load(section, ctx); },
         4),
     Registry::instance().add_object_key("model",
                                         [](Scene& scene, GameObject& object, bool isTemplate, const json& value,
                                            LoadContext& ctx) {
                                           if (!value.is_string()) {
                                             ctx.error("expected a model name, e.g. \"Character\"");
                                             return;
                                           }
                                           std::string error;
                                           if (!scene.system<ModelLibrary>().instantiate(
                                                   object, value.get<std::string>(), isTemplate, error))
                                             ctx.error(error);
                                         }),
     true);

}  // namespace

}  // namespace mb
