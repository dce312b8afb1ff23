/*
 * Generates vertices and triangle indices on the CPU and joins them into meshes. Each shape
 * function fills a MeshPiece whose indices count from that piece's own first vertex. The round
 * shapes and the plane lay out a vertex grid row by row and share one routine for its triangles,
 * while the box and the quad write theirs directly. mesh_from_pieces then shifts the indices of
 * each piece onto one joined vertex array, and the make functions pass it a single piece. The
 * three vertex arrays of a piece must stay equal in length.
 */
#include "platform/render/primitives.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace mb {

namespace {

constexpr float kPi = glm::pi<float>();

// Grows all three arrays together, so one index addresses a position, its normal and its uv.
void add_vertex(MeshPiece& piece, glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
  piece.positions.push_back(position);
  piece.normals.push_back(normal);
  piece.uvs.push_back(uv);
}

// Triangles of a (columns x rows) vertex grid starting at `first`, row major.
// `flip` reverses the winding.
void add_grid_triangles(MeshPiece& piece, uint32_t first, int columns, int rows, bool flip) {
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < columns; ++c) {
      // With 3 columns and first = 0, row 1 column 0 gives a = 3, b = 4, d = 6, e = 7: d and e lie
      // one row further on. Unflipped, the front is the side from which a, d, b runs
      // counter-clockwise, so callers must order their rows and columns to suit.
      uint32_t a = first + static_cast<uint32_t>(r * columns + c);
      uint32_t b = a + 1, d = a + static_cast<uint32_t>(columns), e = d + 1;
      if (flip) piece.indices.insert(piece.indices.end(), {a, b, d, b, e, d});
      else piece.indices.insert(piece.indices.end(), {a, d, b, b, d, e});
    }
}

// A disc cap at height y facing +y (up) or -y.
void add_cap(MeshPiece& piece, float radius, float y, int segments, bool up) {
  // Read before any vertex is added, so it is the index of the centre even when the piece already
  // holds other geometry.
  uint32_t centre = static_cast<uint32_t>(piece.positions.size());
  glm::vec3 normal(0.0f, up ? 1.0f : -1.0f, 0.0f);
  add_vertex(piece, {0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
  // The rim has segments + 1 points; the last repeats the first, so the index loop below needs no
  // wrap-around.
  for (int s = 0; s <= segments; ++s) {
    float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    glm::vec2 dir(std::cos(a), std::sin(a));
    add_vertex(piece, {radius * dir.x, y, radius * dir.y}, normal, dir * 0.5f + 0.5f);
  }
  for (int s = 0; s < segments; ++s) {
    uint32_t a = centre + 1 + static_cast<uint32_t>(s), b = a + 1;
    // The angle runs from +x towards +z, which is clockwise seen from above, so the upward cap
    // takes its rim points in reverse order.
    if (up) piece.indices.insert(piece.indices.end(), {centre, b, a});
    else piece.indices.insert(piece.indices.end(), {centre, a, b});
  }
}

}  // namespace

void MeshPiece::transform(const glm::mat4& matrix) {
  // The inverse transpose keeps normals perpendicular to their surface under non-uniform scale,
  // where the plain matrix would tilt them. It needs an invertible matrix, so no axis may be
  // scaled to zero.
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
  for (glm::vec3& p : positions) p = glm::vec3(matrix * glm::vec4(p, 1.0f));
  for (glm::vec3& n : normals) n = glm::normalize(normalMatrix * n);
  // A negative determinant means the matrix mirrors, which turns counter-clockwise triangles
  // clockwise. Swapping two corners of each triangle keeps the front faces outward.
  if (glm::determinant(glm::mat3(matrix)) < 0.0f)
    for (size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
}

MeshPiece box_piece(glm::vec3 size) {
  MeshPiece piece;
  glm::vec3 h = size * 0.5f;
  // Each face: normal, and the two in-plane axes u, v with u x v = normal.
  const glm::vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
  for (const auto& face : faces) {
    glm::vec3 n = face[0], u = face[1], v = face[2];
    // Corners are not shared between faces, since each face needs its own normal: 24 vertices and
    // 36 indices in all.
    uint32_t first = static_cast<uint32_t>(piece.positions.size());
    for (int corner = 0; corner < 4; ++corner) {
      // Corners go (-,-), (+,-), (+,+), (-,+) along u and v, which is counter-clockwise seen from
      // outside because u x v is the normal.
      float su = (corner == 1 || corner == 2) ? 1.0f : -1.0f;
      float sv = corner >= 2 ? 1.0f : -1.0f;
      // The sum has only components of 1 or -1, so multiplying by h scales each axis separately.
      // For size (2, 4, 6), corner 0 of the +x face is (1, -1, 1) * (1, 2, 3) = (1, -2, 3).
      add_vertex(piece, (n + su * u + sv * v) * h, n, {su * 0.5f + 0.5f, sv * 0.5f + 0.5f});
    }
    piece.indices.insert(piece.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
  return piece;
}

MeshPiece sphere_piece(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  MeshPiece piece;
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / static_cast<float>(rings);
    float polar = kPi * v;  // 0 at the top
    // The last column lies on the first but has u = 1 instead of 0, so the texture closes at the
    // seam rather than running backwards across the last segment.
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      float azimuth = 2.0f * kPi * u;
      // The minus on z makes the azimuth run counter-clockwise seen from above. Together with rows
      // going downwards, this makes the unflipped grid triangles face outward.
      glm::vec3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar), -std::sin(polar) * std::sin(azimuth));
      add_vertex(piece, n * radius, n, {u, 1.0f - v});
    }
  }
  // The pole rows hold segments + 1 vertices at practically one point, so half the triangles
  // touching a pole have no area.
  add_grid_triangles(piece, 0, segments + 1, rings + 1, false);
  return piece;
}

MeshPiece cylinder_piece(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  MeshPiece piece;
  float h = height * 0.5f;
  // The side goes in first because its grid is indexed from vertex 0. The caps add rim vertices of
  // their own, as their normals point along y and not outward.
  for (int row = 0; row < 2; ++row)
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      float a = 2.0f * kPi * u;
      glm::vec3 n(std::cos(a), 0.0f, -std::sin(a));
      add_vertex(piece, {n.x * radius, row == 0 ? h : -h, n.z * radius}, n, {u, row == 0 ? 1.0f : 0.0f});
    }
  add_grid_triangles(piece, 0, segments + 1, 2, false);
  add_cap(piece, radius, h, segments, true);
  add_cap(piece, radius, -h, segments, false);
  return piece;
}

MeshPiece capsule_piece(float radius, float height, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings / 2 * 2, 2);  // even: the equator row is split in two
  // Half the length of the straight wall. A height below two radii gives 0, and the shape becomes
  // a sphere.
  float half = std::max(height * 0.5f - radius, 0.0f);
  MeshPiece piece;
  float total = height > 0.0f ? std::max(height, 2.0f * radius) : 2.0f * radius;
  for (int r = 0; r <= rings + 1; ++r) {
    // Rows 0..rings/2 are the top hemisphere, the rest the bottom one.
    bool top = r <= rings / 2;
    // Both rows at the equator use the same ring but different centres, and the strip between them
    // forms the wall. With 16 rings, rows 8 and 9 both use ring 8, one at +half and the other at
    // -half.
    int ring = top ? r : r - 1;
    float polar = kPi * static_cast<float>(ring) / static_cast<float>(rings);
    float centreY = top ? half : -half;
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      float azimuth = 2.0f * kPi * u;
      glm::vec3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar), -std::sin(polar) * std::sin(azimuth));
      glm::vec3 p = n * radius + glm::vec3(0.0f, centreY, 0.0f);
      // v follows the height rather than the ring, so the texture is not squeezed on the wall. For
      // height 2, y = 1 gives v = 1 and y = -1 gives v = 0.
      add_vertex(piece, p, n, {u, p.y / total + 0.5f});
    }
  }
  add_grid_triangles(piece, 0, segments + 1, rings + 2, false);
  return piece;
}

MeshPiece plane_piece(glm::vec2 size, int columns, int rows) {
  // These count vertices, not cells: 11 columns make 10 cells. The minimum of 2 also keeps the
  // divisors below from being zero.
  columns = std::max(columns, 2);
  rows = std::max(rows, 2);
  MeshPiece piece;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      float u = static_cast<float>(c) / static_cast<float>(columns - 1);
      float v = static_cast<float>(r) / static_cast<float>(rows - 1);
      // Row r runs from -z (far) to +z (near); u along +x.
      add_vertex(piece, {(u - 0.5f) * size.x, 0.0f, (v - 0.5f) * size.y}, {0, 1, 0}, {u, 1.0f - v});
    }
  add_grid_triangles(piece, 0, columns, rows, false);
  return piece;
}

MeshPiece quad_piece(glm::vec2 size) {
  MeshPiece piece;
  glm::vec2 h = size * 0.5f;
  add_vertex(piece, {-h.x, -h.y, 0}, {0, 0, 1}, {0, 0});
  add_vertex(piece, {h.x, -h.y, 0}, {0, 0, 1}, {1, 0});
  add_vertex(piece, {h.x, h.y, 0}, {0, 0, 1}, {1, 1});
  add_vertex(piece, {-h.x, h.y, 0}, {0, 0, 1}, {0, 1});
  piece.indices = {0, 1, 2, 0, 2, 3};
  return piece;
}

std::shared_ptr<Mesh> mesh_from_pieces(std::string name, const std::vector<MeshPiece>& pieces) {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::vector<uint32_t>> lists;
  for (const MeshPiece& piece : pieces) {
    uint32_t first = static_cast<uint32_t>(positions.size());
    positions.insert(positions.end(), piece.positions.begin(), piece.positions.end());
    normals.insert(normals.end(), piece.normals.begin(), piece.normals.end());
    uvs.insert(uvs.end(), piece.uvs.begin(), piece.uvs.end());
    // An empty piece still gets a list, so sub-mesh m matches pieces[m].
    std::vector<uint32_t>& list = lists.emplace_back();
    // If the first piece has 24 vertices, index 0 of the second becomes 24.
    for (uint32_t i : piece.indices) list.push_back(first + i);
  }
  auto mesh = std::make_shared<Mesh>(std::move(name));
  mesh->set_vertices(positions);
  mesh->set_normals(normals);
  mesh->set_uvs(uvs);
  for (size_t m = 0; m < lists.size(); ++m) mesh->set_triangles(lists[m], m);
  return mesh;
}

std::shared_ptr<Mesh> make_box(glm::vec3 size) { return mesh_from_pieces("Cube", {box_piece(size)}); }
std::shared_ptr<Mesh> make_sphere(float radius, int segments, int rings) {
  return mesh_from_pieces("Sphere", {sphere_piece(radius, segments, rings)});
}
std::shared_ptr<Mesh> make_cylinder(float radius, float height, int segments) {
  return mesh_from_pieces("Cylinder", {cylinder_piece(radius, height, segments)});
}
std::shared_ptr<Mesh> make_capsule(float radius, float height, int segments, int rings) {
  return mesh_from_pieces("Capsule", {capsule_piece(radius, height, segments, rings)});
}
std::shared_ptr<Mesh> make_plane(glm::vec2 size, int columns, int rows) {
  return mesh_from_pieces("Plane", {plane_piece(size, columns, rows)});
}
std::shared_ptr<Mesh> make_quad(glm::vec2 size) { return mesh_from_pieces("Quad", {quad_piece(size)}); }

}  // namespace mb
