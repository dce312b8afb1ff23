// Low-detail meshes: a model read through the cache gets lod/NAME.glb's
// meshes as its meshes' low-detail versions; an unreadable one is left out,
// and a mesh that changes stops offering its (now stale) low-detail version.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/model/model.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

// A copy of the crate and its low-detail file (`lod`: the file's bytes, or the real one) in a fresh folder.
std::string crate_in(const test::TempDir& dir, const std::string* lod = nullptr) {
  fs::create_directories(dir.path() / "lod");
  fs::copy_file("assets/models/crate.glb", dir.path() / "crate.glb");
  if (lod) std::ofstream(dir.path() / "lod" / "crate.glb", std::ios::binary) << *lod;
  else fs::copy_file("assets/models/lod/crate.glb", dir.path() / "lod" / "crate.glb");
  return (dir.path() / "crate.glb").string();
}

TEST(LowDetailTest, MeshesGetTheirSimplerCounterparts) {
  test::TempDir dir;
  std::string error;
  ModelPtr model = ModelCache::shared(crate_in(dir), error);
  ASSERT_TRUE(model) << error;
  int simplified = 0;
  for (const ModelNode& node : model->nodes) {
    if (!node.mesh || !node.mesh->low_detail()) continue;
    ++simplified;
    EXPECT_LT(node.mesh->low_detail()->index_count(), node.mesh->index_count()) << node.name;
    EXPECT_EQ(node.mesh->low_detail()->sub_mesh_count(), node.mesh->sub_mesh_count()) << node.name;
  }
  EXPECT_GT(simplified, 0);
  const MeshPtr& mesh = model->nodes[static_cast<size_t>(model->find_node("Crate"))].mesh;
  ASSERT_TRUE(mesh && mesh->low_detail());
  mesh->touch();  // as a write to its vertices does
  EXPECT_EQ(mesh->low_detail(), nullptr);
}

TEST(LowDetailTest, AnUnreadableLowDetailFileIsLeftOut) {
  test::TempDir dir;
  const std::string junk = "glTF but not really";
  std::string error;
  ModelPtr model = ModelCache::shared(crate_in(dir, &junk), error);
  ASSERT_TRUE(model) << error;
  for (const ModelNode& node : model->nodes) {
    if (node.mesh) {
      EXPECT_EQ(node.mesh->low_detail(), nullptr) << node.name;
    }
  }
}

}  // namespace
}  // namespace mb
