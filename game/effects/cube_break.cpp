#include "game/effects/cube_break.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "game/common/tags.h"
#include "game/effects/shrink_and_destroy.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/render_system.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {

constexpr const char* kScaleField = "(block scale)";
constexpr const char* kPieceName = "Cube";  // not a field: the object's own local scale

// Nearest whole number, a value exactly halfway going to the even neighbour
// (0.5 -> 0, 1.5 -> 2, 2.5 -> 2), whatever the floating-point rounding mode.
double round_half_even(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction > 0.5) return below + 1.0;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Only while the scene loads (a copy made in play is not prepared for again);
// a block too small to break needs nothing.
void CubeBreak::on_load() {
  if (object().is_template() || scene().frame_in_progress()) return;
  const glm::vec3 s = object().local_scale();
  if (!finite(s)) return;
  const int n = std::min(static_cast<int>(round_half_even(std::max({s.x, s.y, s.z}))), kMaxPiecesPerAxis);
  if (n < 1) return;
  piece_mesh();
  scene().prepare_spare_objects<MeshFilter, MeshRenderer, Rigidbody, BoxCollider, ShrinkAndDestroy>(
      kPieceName, static_cast<size_t>(n * n * n));
}

// One unit cube for every piece of this block.
const MeshPtr& CubeBreak::piece_mesh() {
  if (!pieceMesh_) {
    pieceMesh_ = make_box();
    pieceMesh_->set_name("CubePiece");  // listed under its own key, never shadowing the built-in "Cube"
    scene().system<RenderSystem>().assets().adopt(pieceMesh_);
  }
  return pieceMesh_;
}

void CubeBreak::on_contact_begin(const Contact& contact) {
  if (isBroken) return;
  const GameObject* other = contact.other_object();
  if (!other || !other->compare_tag(tags::kHitting)) return;
  isBroken = true;
  BreakCube();
}

// The pieces are built straight away (during the physics notices); the
// block goes last, also when it made no pieces.
void CubeBreak::BreakCube() {
  const glm::vec3 s = object().local_scale();
  const int n = pieces_per_axis(s);
  if (n >= 1 && piece_size_usable()) {
    const glm::vec3 p = object().position();
    const glm::vec3 c = customPieceSize;
    const MeshPtr& cube = piece_mesh();
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) {
          const glm::vec3 cell(float(i) + 0.5f, float(j) + 0.5f, float(k) + 0.5f);
          make_piece(p + cell * c - s * 0.5f, cube, p, s.x);
        }
  }
  scene().destroy(object());
}

int CubeBreak::pieces_per_axis(glm::vec3 blockScale) const {
  if (!finite(blockScale)) {
    refs::report(*this, kScaleField, "the block's scale is not finite; it breaks into no pieces");
    return 0;
  }
  const double rounded = round_half_even(std::max({blockScale.x, blockScale.y, blockScale.z}));
  if (rounded < 1.0) return 0;
  if (rounded > kMaxPiecesPerAxis) {
    refs::report(*this, kScaleField, fmt::format("would make {} pieces per axis; limited to {}", rounded, kMaxPiecesPerAxis));
    return kMaxPiecesPerAxis;
  }
  return static_cast<int>(rounded);
}

bool CubeBreak::piece_size_usable() const {
  const glm::vec3 c = customPieceSize;
  if (finite(c) && c.x > 0.0f && c.y > 0.0f && c.z > 0.0f) return true;
  refs::report(*this, customPieceSize, fmt::format("({}, {}, {}) must be positive on every axis; the block breaks into no pieces", c.x,
                                 c.y, c.z));
  return false;
}

// The piece is put together while it is off and switched on once complete,
// so each part joins its system once (the collider straight into its body)
// instead of being placed and moved again part by part.
void CubeBreak::make_piece(glm::vec3 position, const MeshPtr& cube, glm::vec3 blockCentre, float blastRadius) {
  const glm::vec3 c = customPieceSize;
  GameObject& piece = scene().create_object(kPieceName);
  piece.set_active(false);
  piece.set_position(position);
  piece.set_local_scale(c);
  piece.set_tag(std::string(tags::kHitting));
  piece.add<MeshFilter>()->set_shared_mesh(cube);
  auto* renderer = piece.add<MeshRenderer>();
  if (customMaterial) {
    renderer->set_shared_material(customMaterial);
    renderer->set_enabled(false);
  }
  auto* body = piece.add<Rigidbody>();
  body->set_mass(c.x * c.y * c.z);
  piece.add<BoxCollider>();
  piece.add<ShrinkAndDestroy>()->Initialize(kPieceLifeSeconds, c / kPieceLifeSeconds, renderer);
  piece.set_active(true);
  body->add_explosion_force(kExplosionForce, blockCentre, blastRadius, 0.0f, ForceMode::Force);
}

MB_REGISTER_COMPONENT(CubeBreak, [](ClassBuilder<CubeBreak>& c) {
  MB_FIELD(c, customMaterial);
  MB_FIELD(c, customPieceSize);
  c.positive(&CubeBreak::customPieceSize);
});

}  // namespace mb
