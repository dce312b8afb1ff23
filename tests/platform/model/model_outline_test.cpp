// Model outlines: built from a file's JSON part alone, an outline makes the
// same tree, materials and mesh shapes as the whole file (for every committed
// model that can have one), gets the whole file's data when filled, and a
// broken or unsuitable outline is refused with a reason.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/model/model.h"
#include "platform/model/model_library.h"
#include "platform/model/model_outline.h"
#include "platform/render/mesh_filter.h"
#include "platform/runtime/asset_arrivals.h"
#include "platform/runtime/game_object.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

// Outlines are compared field by field with the model that the whole file gives, then filled from
// that model, and refusals are checked by a fragment of their error text. expect_same_shape walks
// both node lists by index, so the order must agree as well as the content, and it stops at a size
// or mesh mismatch because the lines after it index and dereference both sides. The late-arrival
// test goes through the static AssetArrivals, so it states what is expected before its scene is
// built and clears it at the end.
void expect_same_shape(const Model& outline, const Model& whole) {
  ASSERT_EQ(outline.nodes.size(), whole.nodes.size());
  EXPECT_EQ(outline.roots, whole.roots);
  for (size_t i = 0; i < whole.nodes.size(); ++i) {
    const ModelNode& o = outline.nodes[i];
    const ModelNode& w = whole.nodes[i];
    SCOPED_TRACE(w.name);
    EXPECT_EQ(o.name, w.name);
    EXPECT_EQ(o.parent, w.parent);
    EXPECT_EQ(o.children, w.children);
    EXPECT_EQ(o.translation, w.translation);
    EXPECT_EQ(o.rotation, w.rotation);
    EXPECT_EQ(o.scale, w.scale);
    EXPECT_EQ(o.materials, w.materials);
    EXPECT_EQ(o.morphWeights, w.morphWeights);
    // The negations turn both pointers into bools, so this compares whether a mesh is there, not
    // which one. The dereferences of o.mesh below rely on it.
    ASSERT_EQ(!o.mesh, !w.mesh);
    if (!w.mesh) continue;
    EXPECT_EQ(o.mesh->name(), w.mesh->name());
    EXPECT_EQ(o.mesh->vertex_count(), 0u);
    EXPECT_EQ(o.mesh->sub_mesh_count(), w.mesh->sub_mesh_count());
    ASSERT_EQ(o.mesh->blend_shape_count(), w.mesh->blend_shape_count());
    for (int b = 0; b < w.mesh->blend_shape_count(); ++b) EXPECT_EQ(o.mesh->blend_shape(b).name, w.mesh->blend_shape(b).name);
    for (size_t j = 0; j < i; ++j)  // a mesh two nodes share stays one mesh
      if (whole.nodes[j].mesh) {
        // If nodes 0 and 2 share a mesh and node 1 has its own, i = 2 expects equal pointers at j
        // = 0 and different ones at j = 1. A mesh split in two fails, and so do two meshes merged
        // into one.
        EXPECT_EQ(o.mesh == outline.nodes[j].mesh, w.mesh == whole.nodes[j].mesh);
      }
  }
  ASSERT_EQ(outline.materials.size(), whole.materials.size());
  for (size_t m = 0; m < whole.materials.size(); ++m) {
    const ModelMaterial& o = outline.materials[m];
    const ModelMaterial& w = whole.materials[m];
    SCOPED_TRACE(w.name);
    EXPECT_EQ(o.name, w.name);
    EXPECT_EQ(o.baseColor, w.baseColor);
    EXPECT_EQ(o.emissive, w.emissive);
    EXPECT_EQ(o.metallic, w.metallic);
    EXPECT_EQ(o.roughness, w.roughness);
    EXPECT_EQ(o.alphaMode, w.alphaMode);
    EXPECT_EQ(o.alphaCutoff, w.alphaCutoff);
  }
}

TEST(ModelOutlineTest, EveryCommittedModelsOutlineBuildsWhatTheWholeFileBuilds) {
  int outlined = 0;
  // The iterator does not go into subfolders, so the low-detail files under lod are not visited.
  for (const auto& file : fs::directory_iterator("assets/models")) {
    if (file.path().extension() != ".glb") continue;
    SCOPED_TRACE(file.path().string());
    std::string error;
    ModelPtr whole = ModelCache::shared(file.path().string(), error);
    ASSERT_TRUE(whole) << error;
    ModelPtr outline = load_outline(file.path().string(), error);
    // Clips or skins rule an outline out, so for these models a refusal is the passing result and
    // there is nothing to compare.
    if (!whole->clips.empty() || !whole->skins.empty()) {
      EXPECT_FALSE(outline);
      continue;
    }
    ASSERT_TRUE(outline) << error;
    // An ASSERT that fails in the helper returns from the helper only. The test is then marked
    // failed, but the loop still goes on to the remaining files.
    expect_same_shape(*outline, *whole);
    ++outlined;
  }
  EXPECT_GT(outlined, 50);
}

TEST(ModelOutlineTest, FillingGivesTheMeshesTheWholeFilesDataAsNewVersions) {
  std::string error;
  const std::string path = "assets/models/monkey.glb";  // blend shapes and low-detail meshes
  ModelPtr whole = ModelCache::shared(path, error);
  ModelPtr outline = load_outline(path, error);
  ASSERT_TRUE(whole && outline) << error;
  std::vector<uint64_t> before;
  // Nodes without a mesh get a 0, which keeps this list aligned with the node indices used below.
  for (const ModelNode& n : outline->nodes) before.push_back(n.mesh ? n.mesh->version() : 0);
  ASSERT_TRUE(fill_outline(*outline, *whole, error)) << error;
  // Comparing low_detail() also passes when both sides are null, so at least one real low-detail
  // mesh has to be seen for that check to mean something.
  bool anyLowDetail = false;
  for (size_t i = 0; i < whole->nodes.size(); ++i) {
    const MeshPtr& o = outline->nodes[i].mesh;
    const MeshPtr& w = whole->nodes[i].mesh;
    if (!w) continue;
    SCOPED_TRACE(whole->nodes[i].name);
    EXPECT_EQ(o->vertices(), w->vertices());
    EXPECT_EQ(o->index_count(), w->index_count());
    for (int b = 0; b < w->blend_shape_count(); ++b)
      EXPECT_EQ(o->blend_shape(b).positionDeltas, w->blend_shape(b).positionDeltas);
    EXPECT_EQ(o->low_detail(), w->low_detail());
    anyLowDetail = anyLowDetail || o->low_detail();
    // The version must pass both numbers: with the outline's mesh at 7 and the whole file's at 4,
    // it has to be 8 or more.
    EXPECT_GT(o->version(), std::max(before[i], w->version()));  // the drawing side uploads it again
    EXPECT_EQ(o->name(), w->name());
  }
  EXPECT_TRUE(anyLowDetail);
  // Filled once: another model's shape is refused.
  ModelPtr crate = ModelCache::shared("assets/models/crate.glb", error);
  ASSERT_TRUE(crate) << error;
  EXPECT_FALSE(fill_outline(*outline, *crate, error));
  EXPECT_NE(error.find("nodes"), std::string::npos) << error;
}

// The browser's first download has the models of the opening without their
// low-detail files, which come after the first frame.
TEST(ModelOutlineTest, ALowDetailFileThatComesLaterIsAttachedWhenItComes) {
  test::TempDir dir;
  fs::copy_file("assets/models/crate.glb", dir.path() / "crate.glb");
  const fs::path lod = dir.path() / "lod" / "crate.glb";
  // This comes before the scene is built: the file does not exist yet, and the expectation makes
  // the library count it as waiting.
  AssetArrivals::expect({lod.string()});
  test::SceneFixture fx(R"({"assets": {"models": {"Crate": {"file": ")" + (dir.path() / "crate.glb").string() +
                        R"("}}}, "objects": [{"name": "Box", "model": "Crate"}]})");
  ModelLibrary& models = fx.scene.system<ModelLibrary>();
  EXPECT_EQ(models.low_detail_waiting_count(), 1u);
  // The pointer is kept across the frames, so the last check shows the low-detail mesh arriving on
  // the mesh already in use, not on a replacement.
  const MeshPtr mesh = fx.object("/Box").get<MeshFilter>()->sharedMesh;
  ASSERT_TRUE(mesh && mesh->vertex_count() > 0);
  EXPECT_EQ(mesh->low_detail(), nullptr);
  fx.run_frames(1);
  EXPECT_EQ(mesh->low_detail(), nullptr) << "nothing came";
  fs::create_directories(lod.parent_path());
  fs::copy_file("assets/models/lod/crate.glb", lod);
  // The file is in place before the announcement, so the next frame can read it.
  AssetArrivals::announce();
  fx.run_frames(1);
  EXPECT_NE(mesh->low_detail(), nullptr);
  EXPECT_EQ(models.low_detail_waiting_count(), 0u);
  AssetArrivals::expect({});
}

TEST(ModelOutlineTest, BrokenOutlinesAreRefusedWithAReason) {
  // In the second row A and B each have just one parent, so counting parents cannot refuse it. In
  // the fifth, 1e39 fits a double but is above the largest float, about 3.4e38, and turns infinite
  // when narrowed.
  const struct {
    const char* json;
    const char* says;
  } kCases[] = {
      {R"({"nodes": [{"name": "A", "children": [0]}]})", "already has a parent"},
      {R"({"nodes": [{"name": "A", "children": [1]}, {"name": "B", "children": [0]}]})", "in a loop"},
      {R"({"nodes": [{"name": "A", "mesh": 3}]})", "names a missing entry"},
      {R"({"nodes": [{"name": "A", "translation": [0, "x", 0]}]})", "non-number"},
      {R"({"nodes": [{"name": "A", "scale": [1e39, 1, 1]}]})", "not finite"},
      {R"({"meshes": [{"name": "M"}]})", "no list of primitives"},
      {R"({"meshes": [{"primitives": [{"material": 2}]}]})", "names a missing entry"},
      {R"({"animations": [{}], "nodes": []})", "animations"},
      {R"({"skins": [{"joints": [0]}], "nodes": [{}]})", "skins"},
      {R"({"nodes": "all"})", "not a list"},
      {R"([1, 2])", "not a glTF document"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.json);
    // A fresh string for each case keeps an earlier reason from satisfying a later check.
    std::string error;
    EXPECT_FALSE(outline_from_gltf(nlohmann::json::parse(c.json), "x.json", error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // Files: a long parent chain, not JSON, not a .glb.
  test::TempDir dir;
  nlohmann::json chain = {{"nodes", nlohmann::json::array()}};
  // Node 0 lists 1, node 1 lists 2, and so on to node 149, whose list is empty. There is no loop
  // and no second parent, only a depth of 150. The braces around i + 1 make a one-element array,
  // not a bare number.
  for (int i = 0; i < 150; ++i) chain["nodes"].push_back({{"name", "N"}, {"children", i < 149 ? nlohmann::json{i + 1} : nlohmann::json::array()}});
  std::ofstream(dir.path() / "deep.json") << chain.dump();
  std::ofstream(dir.path() / "junk.json") << "{\"nodes\": [";
  std::ofstream(dir.path() / "junk.glb") << "glTF, or so it says";
  // Nothing writes missing.json, so it stands for a file that cannot be opened.
  for (const char* name : {"deep.json", "junk.json", "junk.glb", "missing.json"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(load_outline((dir.path() / name).string(), error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(outline_file("assets/models/drone.glb"), "assets/models/outline/drone.json");
}

}  // namespace
}  // namespace mb
