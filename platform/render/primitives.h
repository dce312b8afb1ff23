#pragma once
// Builders for primitive meshes. Every primitive is centred on the origin,
// has outward normals, counter-clockwise front faces, texture coordinates in
// 0..1, and one sub-mesh.
//
//   box       size along x, y, z
//   sphere    `segments` around y, `rings` from pole to pole
//   cylinder  along y, `height` tall, with caps
//   capsule   along y, `height` tall in total (at least 2 x radius)
//   plane     in the xz plane facing +y; a grid of `columns` x `rows` vertices
//   quad      in the xy plane facing +z (a camera-facing card)

#include <memory>

#include <glm/glm.hpp>

#include "platform/render/mesh.h"

namespace mb {

// Positions, normals, uvs and one triangle list: a piece of a mesh being built.
struct MeshPiece {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<uint32_t> indices;

  void transform(const glm::mat4& matrix);
};

MeshPiece box_piece(glm::vec3 size);
MeshPiece sphere_piece(float radius, int segments, int rings);
MeshPiece cylinder_piece(float radius, float height, int segments);
MeshPiece capsule_piece(float radius, float height, int segments, int rings);
MeshPiece plane_piece(glm::vec2 size, int columns, int rows);
MeshPiece quad_piece(glm::vec2 size);

// One mesh with one sub-mesh per piece, in order.
std::shared_ptr<Mesh> mesh_from_pieces(std::string name, const std::vector<MeshPiece>& pieces);

std::shared_ptr<Mesh> make_box(glm::vec3 size = glm::vec3(1.0f));
std::shared_ptr<Mesh> make_sphere(float radius = 0.5f, int segments = 24, int rings = 16);
std::shared_ptr<Mesh> make_cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
std::shared_ptr<Mesh> make_capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 16);
std::shared_ptr<Mesh> make_plane(glm::vec2 size = glm::vec2(10.0f), int columns = 11, int rows = 11);
std::shared_ptr<Mesh> make_quad(glm::vec2 size = glm::vec2(1.0f));

}  // namespace mb
