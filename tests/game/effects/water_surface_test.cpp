// A water surface whose vertex heights follow a travelling sine wave.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/effects/realistic_water_effect.h"
#include "platform/render/mesh_filter.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// A 2 x 3 grid of quads whose vertices start at different heights; every
// column of x holds three vertices (z = 0, 1, 2).
MeshPtr bumpy_grid() {
  auto mesh = std::make_shared<Mesh>("Bumpy");
  std::vector<glm::vec3> vertices;
  for (int z = 0; z < 3; ++z)
    for (int x = 0; x < 4; ++x) vertices.emplace_back(0.7f * x, 0.3f * (x + z), z);
  mesh->set_vertices(vertices);
  std::vector<uint32_t> triangles;
  for (uint32_t z = 0; z < 2; ++z)
    for (uint32_t x = 0; x < 3; ++x) {
      const uint32_t a = z * 4 + x, b = a + 1, c = a + 4, d = c + 1;
      triangles.insert(triangles.end(), {a, c, b, b, c, d});
    }
  mesh->set_triangles(triangles);
  mesh->recalculate_normals();
  return mesh;
}

struct Water {
  SceneFixture f;
  MeshPtr shared;
  MeshFilter* filter = nullptr;
  RealisticWaterEffect* water = nullptr;

  explicit Water(MeshPtr mesh, float waveSpeed = 1.0f) : shared(std::move(mesh)) {
    GameObject& o = f.scene.create_object("Water");
    filter = o.add<MeshFilter>();
    filter->set_shared_mesh(shared);
    water = o.add<RealisticWaterEffect>();
    water->waveSpeed = waveSpeed;
  }
  const std::vector<glm::vec3>& vertices() const { return filter->mesh()->vertices(); }
};

TEST(RealisticWaterEffect, FirstFrameIsACleanSineThatReplacesTheHeights) {
  Water w(bumpy_grid());
  const std::vector<glm::vec3> original = w.shared->vertices();
  w.f.run_frames(1);
  const float t = static_cast<float>(w.f.scene.time());
  ASSERT_EQ(w.vertices().size(), original.size());
  for (size_t i = 0; i < original.size(); ++i) {
    const glm::vec3& v = original[i];
    EXPECT_EQ(w.vertices()[i], glm::vec3(v.x, 0.5f * std::sin(t * 1.0f + v.x * 1.5f), v.z)) << i;
  }
  EXPECT_EQ(w.shared->vertices(), original);  // the shared asset is left alone
  // Normals follow the new heights: the wave tilts them away from the flat x slope.
  EXPECT_NE(w.filter->mesh()->normals(), w.shared->normals());
}

TEST(RealisticWaterEffect, RandomDriftPutsVerticesOfOneColumnOutOfStep) {
  Water w(bumpy_grid());
  w.f.run_seconds(3.0);
  const auto& v = w.vertices();
  EXPECT_NE(v[1].y, v[5].y);  // same x, different z
  EXPECT_NE(v[5].y, v[9].y);
  for (const glm::vec3& p : v) EXPECT_LE(std::abs(p.y), 0.5f);
}

TEST(RealisticWaterEffect, ZeroSpeedFreezesTheSurface) {
  Water w(bumpy_grid(), 0.0f);
  w.f.run_frames(5);
  const std::vector<glm::vec3> frozen = w.vertices();
  w.f.run_seconds(1.0);
  EXPECT_EQ(w.vertices(), frozen);
  EXPECT_FLOAT_EQ(frozen[1].y, 0.5f * std::sin(0.7f * 1.5f));
}

TEST(RealisticWaterEffect, AnOffsetWrapsOnlyAboveTheLimit) {
  const struct { float offset, step, expected; } kCases[] = {
      {990.0f, 10.0f, 1000.0f},  // exactly at the limit: kept
      {999.0f, 2.0f, 1.0f},      // above: 1000 taken off
      {10.0f, 0.0f, 10.0f},
  };
  for (const auto& c : kCases)
    EXPECT_FLOAT_EQ(RealisticWaterEffect::advance_offset(c.offset, c.step), c.expected) << c.offset << "+" << c.step;
}

TEST(RealisticWaterEffect, EmptyMeshOrNoMeshFilterDoesNotFail) {
  Water empty(std::make_shared<Mesh>("Empty"));
  empty.f.run_frames(3);
  EXPECT_TRUE(empty.vertices().empty());

  SceneFixture f(R"({"objects": [{"name": "Pond", "components": [{"type": "RealisticWaterEffect"}]}]})");
  f.run_frames(3);
  EXPECT_EQ(f.log_count("/Pond: RealisticWaterEffect.meshFilter"), 1);
}

}  // namespace
}  // namespace mb::test
