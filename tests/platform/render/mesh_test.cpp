// Mesh data: primitives, blend shapes, vertex writes and normals.

#include <gtest/gtest.h>

#include <functional>

#include "platform/render/mesh.h"
#include "platform/render/primitives.h"

namespace mb {
namespace {

// Tests mesh data on meshes each test builds for itself. A parameterised suite takes closed
// primitives from stored factories and checks winding and normals against the origin, around which
// those shapes must be centred for the check to mean anything. The plain tests cover the flat
// grid, blend shape sums, normals recomputed after a vertex write, and what becomes of triangles
// whose indices no longer fit.
struct PrimitiveCase {
  const char* name;
  std::function<MeshPtr()> make;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name where it
// would otherwise dump the bytes of the struct.
void PrintTo(const PrimitiveCase& c, std::ostream* out) { *out << c.name; }

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

// Every triangle faces outwards (counter-clockwise seen from outside) and
// every normal points away from the centre: back-face culling relies on it.
TEST_P(PrimitiveTest, TrianglesAndNormalsFaceOutwards) {
  MeshPtr mesh = GetParam().make();
  // These checks are fatal because an empty mesh would run through both loops below without
  // testing anything.
  ASSERT_GT(mesh->vertex_count(), 0u);
  ASSERT_EQ(mesh->sub_mesh_count(), 1u);
  const auto& p = mesh->vertices();
  const auto& n = mesh->normals();
  const auto& t = mesh->triangles(0);
  ASSERT_EQ(t.size() % 3, 0u);
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    // The cross product of two edges points to the side from which the corners run
    // counter-clockwise. For a convex shape around the origin, an outward face therefore has a
    // positive dot product with its own centre.
    glm::vec3 face = glm::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
    if (glm::length(face) < 1e-7f) continue;  // pole slivers
    glm::vec3 centre = (p[t[i]] + p[t[i + 1]] + p[t[i + 2]]) / 3.0f;
    EXPECT_GT(glm::dot(face, centre), 0.0f) << GetParam().name << " triangle " << i / 3;
  }
  for (size_t v = 0; v < p.size(); ++v) {
    EXPECT_NEAR(glm::length(n[v]), 1.0f, 1e-4f);
    // The small slack lets rounding through where a normal is almost perpendicular to its
    // position.
    EXPECT_GE(glm::dot(n[v], p[v]), -1e-5f) << GetParam().name << " vertex " << v;
  }
}

INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveTest,
                         ::testing::Values(PrimitiveCase{"box", [] { return make_box({1, 2, 3}); }},
                                           PrimitiveCase{"sphere", [] { return make_sphere(0.5f, 12, 8); }},
                                           PrimitiveCase{"cylinder", [] { return make_cylinder(0.5f, 2.0f, 12); }},
                                           PrimitiveCase{"capsule", [] { return make_capsule(0.5f, 2.0f, 12, 8); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshTest, PlaneIsAGridOfTheGivenVertexCounts) {
  MeshPtr plane = make_plane({4, 2}, 5, 3);
  EXPECT_EQ(plane->vertex_count(), 15u);
  // 5 by 3 vertices enclose 4 by 2 cells, and each cell takes two triangles of three indices, 48
  // in all.
  EXPECT_EQ(plane->triangles(0).size(), 4u * 2u * 6u);
  Bounds b = plane->bounds();
  EXPECT_EQ(b.min, glm::vec3(-2, 0, -1));
  EXPECT_EQ(b.max, glm::vec3(2, 0, 1));
  for (const glm::vec3& n : plane->normals()) EXPECT_EQ(n, glm::vec3(0, 1, 0));
}

// Two shapes on a three-vertex mesh, weights on the 0..100 scale.
TEST(MeshTest, BlendShapesAddWeightedOffsets) {
  Mesh mesh;
  std::vector<glm::vec3> base = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh.set_vertices(base);
  std::vector<uint32_t> tri = {0, 1, 2};
  mesh.set_triangles(tri);
  mesh.recalculate_normals();
  ASSERT_EQ(mesh.add_blend_shape("Up", {{0, 2, 0}, {0, 2, 0}, {0, 2, 0}}), 0);
  ASSERT_EQ(mesh.add_blend_shape("Right", {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}), 1);
  // One offset for three vertices is refused with -1, and the two shapes added before keep their
  // indices.
  EXPECT_EQ(mesh.add_blend_shape("Short", {{1, 0, 0}}), -1);
  EXPECT_EQ(mesh.find_blend_shape("Right"), 1);

  struct Case {
    std::vector<float> weights;
    glm::vec3 vertex0;
  };
  // Missing weights count as zero, and a weight beyond the last shape is ignored. Weights above
  // 100 are not clamped: {25, 200} gives 0.25 * 2 = 0.5 up and 2 * 1 = 2 to the right.
  const Case cases[] = {{{}, {0, 0, 0}},       {{100}, {0, 2, 0}},       {{50}, {0, 1, 0}},
                        {{0, 100}, {1, 0, 0}}, {{25, 200}, {2, 0.5f, 0}}, {{100, 0, 100}, {0, 2, 0}}};
  std::vector<glm::vec3> positions, normals;
  for (const Case& c : cases) {
    mesh.apply_blend_shapes(c.weights, positions, normals);
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_NEAR(positions[0].x, c.vertex0.x, 1e-6f);
    EXPECT_NEAR(positions[0].y, c.vertex0.y, 1e-6f);
    // "Right" has no offset for vertex 1, so only the first weight moves it.
    float up = c.weights.empty() ? 0.0f : c.weights[0] / 100.0f * 2.0f;
    EXPECT_NEAR(glm::distance(positions[1], base[1] + glm::vec3(0, up, 0)), 0.0f, 1e-6f);
  }
  EXPECT_EQ(mesh.vertices(), base);  // the base is untouched
}

TEST(MeshTest, WrittenVerticesGetRecomputedNormals) {
  MeshPtr plane = make_plane({2, 2}, 3, 3);
  std::vector<glm::vec3> tilted = plane->vertices();
  for (glm::vec3& v : tilted) v.y = v.x;  // a 45 degree slope rising along +x
  uint64_t before = plane->version();
  plane->set_vertices(tilted);
  plane->recalculate_normals();
  EXPECT_GT(plane->version(), before);
  EXPECT_FALSE(plane->normals_stale());
  // On the slope y = x the upward normal leans back against the rise, about (-0.707, 0.707, 0).
  glm::vec3 expected = glm::normalize(glm::vec3(-1, 1, 0));
  for (const glm::vec3& n : plane->normals()) {
    EXPECT_NEAR(n.x, expected.x, 1e-5f);
    EXPECT_NEAR(n.y, expected.y, 1e-5f);
    EXPECT_NEAR(n.z, 0.0f, 1e-5f);
  }
}

TEST(MeshTest, FewerVerticesDropTrianglesThatUseThem) {
  MeshPtr quad = make_quad();
  std::vector<glm::vec3> three(quad->vertices().begin(), quad->vertices().begin() + 3);
  quad->set_vertices(three);
  EXPECT_EQ(quad->triangles(0), (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_TRUE(quad->normals_stale());
  EXPECT_EQ(quad->normals().size(), 3u);
  // The first triple names vertex 7, which does not exist, and the last index is not a whole
  // triangle. Only 2, 1, 0 survives.
  std::vector<uint32_t> bad = {0, 1, 7, 2, 1, 0, 1};
  quad->set_triangles(bad, 2);
  EXPECT_EQ(quad->sub_mesh_count(), 3u);
  EXPECT_EQ(quad->triangles(2), (std::vector<uint32_t>{2, 1, 0}));
}

}  // namespace
}  // namespace mb
