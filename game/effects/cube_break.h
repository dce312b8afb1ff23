#pragma once
// A block that breaks once, on its first solid contact with an object tagged
// "velmora": it is replaced in the same physics step by a grid of n x n x n
// small cubes and removed. n is the block's largest local scale rounded to
// the nearest whole number (halves to the even one), so a block whose
// largest scale is 0.5 or less simply vanishes.
//
// The grid starts at the block's lower corner (world position minus half
// its local scale, whatever its rotation) and steps by `customPieceSize`.
// Each piece is a top-level unit cube (mesh, renderer, box collider) scaled
// to the piece size, tagged "velmora" (so it breaks and splits what it hits
// in turn), with a rigid body of mass x*y*z, pushed by an explosion from the
// block's centre, and shrinking away in kPieceLifeSeconds (ShrinkAndDestroy).
// With `customMaterial` the pieces get it and start with their renderer off:
// invisible while they live, but they still collide and push.

#include <glm/glm.hpp>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/runtime/component.h"

namespace mb {

class CubeBreak : public Component {
 public:
  static constexpr float kExplosionForce = 100.0f;
  static constexpr float kPieceLifeSeconds = 5.0f;
  // An absurdly large block would stall the game with pieces; its count per
  // axis is limited to this (reported), so at most 1000 pieces.
  static constexpr int kMaxPiecesPerAxis = 10;

  MaterialPtr customMaterial;  // optional
  glm::vec3 customPieceSize{0.5f, 0.5f, 0.5f};

  // A block loaded with the scene gets its pieces ready: spare objects for
  // them and the one cube mesh they share, so breaking allocates nothing.
  void on_load() override;
  // Runs even while the component is disabled: contact notices are not gated.
  void on_contact_begin(const Contact& contact) override;

 private:
  const MeshPtr& piece_mesh();
  void BreakCube();
  int pieces_per_axis(glm::vec3 blockScale) const;
  bool piece_size_usable() const;
  void make_piece(glm::vec3 position, const MeshPtr& cube, glm::vec3 blockCentre, float blastRadius);

  bool isBroken = false;  // a block breaks once
  MeshPtr pieceMesh_;     // made at load, or at the break
};

}  // namespace mb
