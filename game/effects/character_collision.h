#pragma once
// A character that bursts on every solid contact with an object tagged
// "velmora": an explosion effect is copied at its position, its own mesh
// renderer goes off, and each sub-mesh of its mesh flies off as a piece of
// its own ("MeshPiece": the whole vertex array with that sub-mesh's
// triangles, the character's material list, a rigid body without collider,
// so it falls through the scene), pushed by an explosion from the
// character's position. The character's object goes 0.1 s later, the pieces
// and the explosion copy 3 s later. There is no once-only guard: hits within
// those 0.1 s burst it again.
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

  // Runs even while the component is disabled: contact notices are not gated.
  void on_contact_begin(const Contact& contact) override;

 private:
  void split();
  void spawn_explosion();
  MeshRenderer* character_renderer();
  void make_piece(const Mesh& source, size_t subMesh, const std::vector<MaterialPtr>& materials);
};

}  // namespace mb
