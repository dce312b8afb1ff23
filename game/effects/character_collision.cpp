#include "game/effects/character_collision.h"

#include <algorithm>

#include "game/common/scene_refs.h"
#include "game/common/tags.h"
#include "platform/audio/sound_cues.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {
constexpr const char* kPieceName = "MeshPiece";
}  // namespace

// Only while the scene loads (a copy made in play is not prepared for again).
// Every mesh filter below the character's may turn out drawn at the burst.
void CharacterCollision::on_load() {
  MeshFilter* filter = characterMeshFilter.get();
  if (object().is_template() || scene().frame_in_progress() || !filter) return;
  filter->object().get_all_in_children(filters_, true);
  parts_.reserve(filters_.size() + 1);
  size_t pieces = 0, materials = 0;
  for (MeshFilter* f : filters_) {
    MeshPtr mesh = f->shared_mesh();
    MeshRenderer* renderer = f->object().get<MeshRenderer>();
    if (!mesh || !renderer) continue;
    pieces += prepare_part(*f, mesh).meshes.size();
    materials = std::max(materials, renderer->shared_materials().size());
  }
  // Any piece may get any part's materials: each spare's renderer takes room for the most.
  scene().prepare_spare_objects<MeshFilter, MeshRenderer, Rigidbody>(
      kPieceName, pieces, [materials](GameObject& piece) { piece.get<MeshRenderer>()->materials.reserve(materials); });
}

void CharacterCollision::on_contact_begin(const Contact& contact) {
  const GameObject* other = contact.other_object();
  if (!other || !other->compare_tag(tags::kHitting)) return;
  sound::cue(*this, "hit");
  split();
}

// A missing reference is reported and only its own part is left out: the
// character still bursts and goes.
void CharacterCollision::split() {
  MeshFilter* filter = characterMeshFilter.get();
  if (!filter) refs::report(*this, characterMeshFilter, "is not set or no longer exists; no pieces");
  spawn_explosion();
  if (filter) {
    if (parts_.empty()) model_parts(*filter);
    for (const ComponentRef<MeshFilter>& part : parts_)
      if (MeshFilter* f = part.get()) split_part(*f);
  }
  scene().destroy(object(), kCharacterLifeSeconds);
}

void CharacterCollision::spawn_explosion() {
  GameObject* prefab = refs::object(*this, explosionPrefab);
  if (!prefab) return;
  // The identity rotation, w first: the effect ignores the way the character faces.
  GameObject& explosion = scene().instantiate(*prefab, object().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  scene().destroy(explosion, kExplosionLifeSeconds);
}

// Into parts_, through lists that took their room at load.
void CharacterCollision::model_parts(MeshFilter& filter) {
  filters_.clear();
  filter.object().get_all_in_children(filters_);
  parts_.clear();
  for (MeshFilter* f : filters_) {
    const MeshRenderer* renderer = f->object().get<MeshRenderer>();
    if (f->shared_mesh() && renderer && renderer->enabled()) parts_.emplace_back(f);
  }
  if (parts_.empty()) parts_.emplace_back(&filter);
}

void CharacterCollision::split_part(MeshFilter& part) {
  MeshPtr mesh = part.shared_mesh();
  MeshRenderer* renderer = part.object().get<MeshRenderer>();
  if (!mesh) refs::report(*this, characterMeshFilter, "holds no mesh; no pieces");
  if (!renderer) refs::report(*this, characterMeshFilter, "its object has no MeshRenderer");
  if (renderer) renderer->set_enabled(false);
  if (!mesh) return;
  static const std::vector<MaterialPtr> kNoMaterials;
  const std::vector<MaterialPtr>& materials = renderer ? renderer->shared_materials() : kNoMaterials;
  for (const MeshPtr& piece : own_copy_pieces(part)) make_piece(part.object(), piece, materials);
}

// The part's entry (a new one when it has none).
CharacterCollision::PartPieces& CharacterCollision::entry(MeshFilter& part) {
  auto known = std::find_if(pieces_.begin(), pieces_.end(), [&](const PartPieces& p) { return p.part.get() == &part; });
  return known != pieces_.end() ? *known : pieces_.emplace_back(PartPieces{&part, nullptr, nullptr, {}});
}

// The part's pieces from `copy`, its own copy of its mesh.
void CharacterCollision::cut(PartPieces& p, MeshPtr copy) {
  p.copy = std::move(copy);
  p.meshes.clear();
  for (size_t m = 0; m < p.copy->sub_mesh_count(); ++m) p.meshes.push_back(piece_mesh(*p.copy, m));
}

// At load: the own copy the filter would make of `source` at the burst, and its pieces.
CharacterCollision::PartPieces& CharacterCollision::prepare_part(MeshFilter& part, const MeshPtr& source) {
  PartPieces& p = entry(part);
  p.source = source;
  MeshPtr copy = source->clone(source->name() + " (Instance)");  // named as MeshFilter::mesh() names it
  scene().system<RenderSystem>().assets().adopt(copy);
  cut(p, std::move(copy));
  return p;
}

// The burst splits the filter's own copy of its mesh: the one made at load
// is handed over while the filter still has the mesh it had then; else the
// filter makes (or keeps) its own, and the pieces follow it.
const std::vector<MeshPtr>& CharacterCollision::own_copy_pieces(MeshFilter& part) {
  PartPieces& p = entry(part);
  if (p.source && part.shared_mesh() == p.source) {
    part.set_mesh(p.copy);
    return p.meshes;
  }
  MeshPtr own = part.mesh();
  if (own != p.copy) {
    p.source = nullptr;
    cut(p, std::move(own));
  }
  return p.meshes;
}

// The part's whole vertex array with one sub-mesh's triangles.
MeshPtr CharacterCollision::piece_mesh(const Mesh& source, size_t subMesh) {
  MeshPtr mesh = scene().system<RenderSystem>().assets().create_mesh(kPieceName);
  mesh->set_vertices(source.vertices());
  // The part's look travels with it: its normals, texture coordinates and colours.
  if (!source.normals().empty()) mesh->set_normals(source.normals());
  if (!source.uvs().empty()) mesh->set_uvs(source.uvs());
  if (!source.colors().empty()) mesh->set_colors(source.colors());
  mesh->set_triangles(source.triangles(subMesh), 0);
  return mesh;
}

// A top-level piece where the part was drawn. It has no collider, so its
// body touches nothing; it leaves after kPieceLifeSeconds.
void CharacterCollision::make_piece(const GameObject& part, const MeshPtr& mesh,
                                    const std::vector<MaterialPtr>& materials) {
  GameObject& piece = scene().create_object(kPieceName);
  piece.set_position(part.position());
  piece.set_rotation(part.rotation());
  piece.set_local_scale(part.lossy_scale());
  piece.add<MeshFilter>()->set_mesh(mesh);
  piece.add<MeshRenderer>()->set_shared_materials(materials);
  piece.add<Rigidbody>()->add_explosion_force(kExplosionForce, object().position(), kExplosionRadius, 0.0f,
                                              ForceMode::Force);
  scene().destroy(piece, kPieceLifeSeconds);
}

MB_REGISTER_COMPONENT(CharacterCollision, [](ClassBuilder<CharacterCollision>& c) {
  MB_FIELD(c, characterMeshFilter);
  MB_FIELD(c, explosionPrefab);
});

}  // namespace mb
