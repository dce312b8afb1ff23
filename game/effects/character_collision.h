#pragma once
// A character that bursts on every solid contact with an object tagged
// "velmora": an explosion effect is copied at its position, its renderers
// go off, and each sub-mesh of each part of its model flies off as a piece
// of its own ("MeshPiece": the part's whole vertex array with that
// sub-mesh's triangles, the part's material list, a rigid body without
// collider, so it falls through the scene), pushed by an explosion from the
// character's position. The character's object goes 0.1 s later, the pieces
// and the explosion copy 3 s later. There is no once-only guard: hits within
// those 0.1 s burst it again, into the same parts.
//
// The model's parts are the drawn meshes (a mesh filter beside a switched-on
// MeshRenderer) on `characterMeshFilter`'s object and below it, such as the
// nodes of a model file under a stand-in mesh whose renderer is off; with
// none drawn, the filter's own mesh is the one part. Each piece starts where
// its part was drawn (its world pose and scale), so the burst comes apart
// from the character's own shape.
//
// Scene fields: characterMeshFilter (the mesh; its object carries the
// character's MeshRenderer), explosionPrefab (a template).

#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class MeshFilter;
class MeshRenderer;

class CharacterCollision : public Component {
 public:
  static constexpr float kExplosionForce = 500.0f;
  static constexpr float kExplosionRadius = 5.0f;
  static constexpr double kCharacterLifeSeconds = 0.1;  // hit to removal of the character
  static constexpr double kPieceLifeSeconds = 3.0;
  static constexpr double kExplosionLifeSeconds = 3.0;

  ComponentRef<MeshFilter> characterMeshFilter;
  ObjectRef explosionPrefab;

  // A character loaded with the scene gets its pieces ready: their meshes
  // (one per sub-mesh of each part that may be drawn) and spare objects, so
  // the burst allocates nothing.
  void on_load() override;
  // Runs even while the component is disabled: contact notices are not gated.
  void on_contact_begin(const Contact& contact) override;

 private:
  // A part's own copy of the mesh it had (`source`), and that copy's pieces.
  struct PartPieces {
    ComponentRef<MeshFilter> part;
    MeshPtr source, copy;
    std::vector<MeshPtr> meshes;
  };

  void split();
  void spawn_explosion();
  void model_parts(MeshFilter& filter);
  void split_part(MeshFilter& part);
  PartPieces& entry(MeshFilter& part);
  void cut(PartPieces& pieces, MeshPtr copy);
  PartPieces& prepare_part(MeshFilter& part, const MeshPtr& source);
  const std::vector<MeshPtr>& own_copy_pieces(MeshFilter& part);
  MeshPtr piece_mesh(const Mesh& source, size_t subMesh);
  void make_piece(const GameObject& part, const MeshPtr& mesh, const std::vector<MaterialPtr>& materials);

  // The parts found at the first burst: by a second one their renderers are off.
  std::vector<ComponentRef<MeshFilter>> parts_;
  std::vector<PartPieces> pieces_;
  std::vector<MeshFilter*> filters_;  // scratch of model_parts
};

}  // namespace mb
