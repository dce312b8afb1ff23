#include "game/effects/character_collision.h"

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
  MeshPtr mesh = filter ? filter->mesh() : nullptr;  // the filter's own copy
  if (!filter) refs::report(*this, characterMeshFilter, "is not set or no longer exists; no pieces");
  else if (!mesh) refs::report(*this, characterMeshFilter, "holds no mesh; no pieces");
  spawn_explosion();
  MeshRenderer* renderer = filter ? character_renderer() : nullptr;
  if (renderer) renderer->set_enabled(false);
  if (mesh) {
    static const std::vector<MaterialPtr> kNoMaterials;
    const std::vector<MaterialPtr>& materials = renderer ? renderer->shared_materials() : kNoMaterials;
    for (size_t m = 0; m < mesh->sub_mesh_count(); ++m) make_piece(*mesh, m, materials);
  }
  scene().destroy(object(), kCharacterLifeSeconds);
}

void CharacterCollision::spawn_explosion() {
  GameObject* prefab = refs::object(*this, explosionPrefab);
  if (!prefab) return;
  GameObject& explosion = scene().instantiate(*prefab, object().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  scene().destroy(explosion, kExplosionLifeSeconds);
}

MeshRenderer* CharacterCollision::character_renderer() {
  MeshRenderer* renderer = characterMeshFilter->object().get<MeshRenderer>();
  if (!renderer) refs::report(*this, characterMeshFilter, "its object has no MeshRenderer");
  return renderer;
}

// A top-level piece at the character's world pose. It has no collider, so
// its body touches nothing; it leaves after kPieceLifeSeconds.
void CharacterCollision::make_piece(const Mesh& source, size_t subMesh, const std::vector<MaterialPtr>& materials) {
  MeshPtr mesh = scene().system<RenderSystem>().assets().create_mesh(kPieceName);
  mesh->set_vertices(source.vertices());
  mesh->set_triangles(source.triangles(subMesh), 0);

  const glm::vec3 origin = object().position();
  GameObject& piece = scene().create_object(kPieceName);
  piece.set_position(origin);
  piece.set_rotation(object().rotation());
  piece.add<MeshFilter>()->set_mesh(mesh);
  piece.add<MeshRenderer>()->set_shared_materials(materials);
  piece.add<Rigidbody>()->add_explosion_force(kExplosionForce, origin, kExplosionRadius, 0.0f, ForceMode::Force);
  scene().destroy(piece, kPieceLifeSeconds);
}

MB_REGISTER_COMPONENT(CharacterCollision, [](ClassBuilder<CharacterCollision>& c) {
  MB_FIELD(c, characterMeshFilter);
  MB_FIELD(c, explosionPrefab);
});

}  // namespace mb
