// glTF models: import of the small fixtures and of their compact copies,
// instancing into a scene, and the load errors of broken files and wrong
// node names.

#include <filesystem>
#include <algorithm>
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/anim/animator.h"
#include "platform/model/model.h"
#include "platform/model/model_library.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/render_system.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/runtime/game_object.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

// Small fixture models are either loaded directly and checked against known numbers, or placed in
// a scene made from JSON text to see which objects, shared meshes and load problems come out.
// Compact copies may hold their vertices, triangles and nodes in another order, so the helpers
// match triangles by their content and nodes by their path instead of by index. Paths are relative
// to the working directory, which has to be the one that holds tests and assets.
const std::string kFixtures = "tests/fixtures/models/";

// Both arguments are pasted in as raw JSON, so models must be a complete object and objects a
// complete array. "{}" and "[]" give {"assets": {"models": {}}, "objects": []}.
std::string scene_with(const std::string& models, const std::string& objects) {
  return R"({"assets": {"models": )" + models + R"(}, "objects": )" + objects + "}";
}

TEST(ModelTest, MorphCubeHasItsNamedTarget) {
  std::string error;
  ModelPtr model = load_model(kFixtures + "morph_cube.glb", error);
  ASSERT_TRUE(model) << error;
  int cube = model->find_node("Cube");
  // A negative index means the node was not found. Cast to size_t it would become a huge index, so
  // the test has to stop here.
  ASSERT_GE(cube, 0);
  const Mesh& mesh = *model->nodes[static_cast<size_t>(cube)].mesh;
  ASSERT_EQ(mesh.blend_shape_count(), 1);
  EXPECT_EQ(mesh.blend_shape(0).name, "Open");
  EXPECT_NEAR(mesh.bounds().size().y, 1.0f, 1e-4f);
  // The four top corners rise 0.5 m: every vertex at the top moves, none below.
  for (size_t i = 0; i < mesh.vertex_count(); ++i)
    EXPECT_NEAR(mesh.blend_shape(0).positionDeltas[i].y, mesh.vertices()[i].y > 0.0f ? 0.5f : 0.0f, 1e-4f) << i;
}

// Compares one corner of each mesh within small tolerances, since compact data is rounded. For
// unit normals a dot product of 0.999 allows about 2.6 degrees. The blend shapes and weights of b
// are indexed by what a has, so the caller must first make sure that both meshes have the same
// ones.
bool same_corner(const Mesh& a, uint32_t va, const Mesh& b, uint32_t vb) {
  if (glm::distance(a.vertices()[va], b.vertices()[vb]) > 1e-3f) return false;
  if (glm::dot(a.normals()[va], b.normals()[vb]) < 0.999f) return false;
  for (int k = 0; k < a.blend_shape_count(); ++k) {
    const BlendShape &sa = a.blend_shape(k), &sb = b.blend_shape(k);
    if (glm::distance(sa.positionDeltas[va], sb.positionDeltas[vb]) > 1e-3f) return false;
    if (glm::distance(sa.normalDeltas[va], sb.normalDeltas[vb]) > 2e-2f) return false;
  }
  if (a.bone_weights().empty()) return true;
  const BoneWeights &wa = a.bone_weights()[va], &wb = b.bone_weights()[vb];
  // Joints must agree exactly and slot by slot, while each weight may differ by up to 1/255, about
  // 0.004.
  return wa.joints == wb.joints && glm::all(glm::lessThanEqual(glm::abs(wa.weights - wb.weights), glm::vec4(1.0f / 255)));
}

// Every triangle of `a` is in `b` (each once, its corners in the same turn)
// with the same corner positions, normals, blend-shape deltas and weights.
void expect_same_triangles(const Mesh& a, const Mesh& b) {
  ASSERT_EQ(a.sub_mesh_count(), b.sub_mesh_count());
  ASSERT_EQ(a.blend_shape_count(), b.blend_shape_count());
  for (int k = 0; k < a.blend_shape_count(); ++k) EXPECT_EQ(a.blend_shape(k).name, b.blend_shape(k).name);
  ASSERT_EQ(a.bone_weights().empty(), b.bone_weights().empty());
  for (size_t s = 0; s < a.sub_mesh_count(); ++s) {
    const auto &ta = a.triangles(s), &tb = b.triangles(s);
    // With equal counts and each triangle of b used at most once, finding all of a's triangles
    // also proves that b has no extra ones.
    ASSERT_EQ(ta.size(), tb.size());
    // One flag per triangle of b. Without it, two identical triangles in a could both match a
    // single one in b.
    std::vector<bool> found(tb.size() / 3, false);
    size_t missing = 0;
    for (size_t t = 0; t < ta.size(); t += 3) {
      bool match = false;
      for (size_t u = 0; u < tb.size() && !match; u += 3) {
        if (found[u / 3]) continue;
        // The turns try the corners of b as 0 1 2, 1 2 0 and 2 0 1, as a triangle may start at
        // another corner. The reversed order 0 2 1 is not tried, because it would face the other
        // way.
        for (size_t turn = 0; turn < 3 && !match; ++turn)
          match = same_corner(a, ta[t], b, tb[u + turn]) && same_corner(a, ta[t + 1], b, tb[u + (turn + 1) % 3]) &&
                  same_corner(a, ta[t + 2], b, tb[u + (turn + 2) % 3]);
        if (match) found[u / 3] = true;
      }
      missing += match ? 0 : 1;
    }
    EXPECT_EQ(missing, 0u) << "sub-mesh " << s << " of " << ta.size() / 3 << " triangles";
  }
}

// Counts the given nodes and all their descendants: a root with two leaf children gives 1 + 2 = 3.
// Entries that no root leads to are left out, unlike in nodes.size(). The recursion ends only if
// the children form no loop.
size_t reachable(const Model& model, const std::vector<int>& nodes) {
  size_t n = nodes.size();
  for (int i : nodes) n += reachable(model, model.nodes[static_cast<size_t>(i)].children);
  return n;
}

// The compact copies (tools/make-art compact: positions in a unit cube under
// a dequantization node, 8-bit normals, reordered vertices and triangles)
// read as the models they were made from.
TEST(ModelTest, CompactCopiesReadAsTheirOriginals) {
  for (const char* name : {"morph_cube.glb", "two_nodes.glb", "skinned_limb.glb"}) {
    SCOPED_TRACE(name);
    std::string error;
    ModelPtr original = load_model(kFixtures + name, error);
    ASSERT_TRUE(original) << error;
    ModelPtr compact = load_model(kFixtures + "compact/" + name, error);
    ASSERT_TRUE(compact) << error;
    EXPECT_EQ(reachable(*compact, compact->roots), reachable(*original, original->roots));
    for (size_t i = 0; i < original->nodes.size(); ++i) {
      const ModelNode& a = original->nodes[i];
      SCOPED_TRACE(a.name);
      // The full path picks the counterpart, so nodes of the same name under different parents are
      // not mixed up.
      const int j = compact->find_node(original->node_path(static_cast<int>(i)));
      ASSERT_GE(j, 0);
      const ModelNode& b = compact->nodes[static_cast<size_t>(j)];
      // Transforms are compared exactly: the scaling that compact storage needs must not show up
      // in the node's own values.
      EXPECT_EQ(b.translation, a.translation);
      EXPECT_EQ(b.rotation, a.rotation);
      EXPECT_EQ(b.scale, a.scale);
      EXPECT_EQ(b.children.size(), a.children.size());
      EXPECT_EQ(b.materials, a.materials);
      EXPECT_EQ(b.morphWeights, a.morphWeights);
      EXPECT_EQ(b.skin, a.skin);
      ASSERT_EQ(!b.mesh, !a.mesh);
      if (a.mesh) {
        expect_same_triangles(*a.mesh, *b.mesh);
        EXPECT_EQ(b.mesh->bind_poses(), a.mesh->bind_poses());
      }
    }
    ASSERT_EQ(compact->clips.size(), original->clips.size());
    for (size_t c = 0; c < original->clips.size(); ++c) {
      // Tracks are paired by index, so the copy must keep their order as well as their paths.
      ASSERT_EQ(compact->clips[c].tracks.size(), original->clips[c].tracks.size());
      for (size_t t = 0; t < original->clips[c].tracks.size(); ++t)
        EXPECT_EQ(compact->clips[c].tracks[t].path, original->clips[c].tracks[t].path);
    }
  }
}

// The game ships its models compact; one exported since the pass last ran
// would double its share of the download.
TEST(ModelTest, EveryCommittedModelIsCompact) {
  std::vector<std::string> loose;
  for (const auto& entry : std::filesystem::recursive_directory_iterator("assets/models")) {
    if (entry.path().extension() != ".glb") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint32_t length = 0;
    // A .glb starts with a 12-byte header, then the first chunk's length in 4 bytes and its type
    // in 4 more, so the JSON text begins at byte 20. The length is little-endian, and memcpy takes
    // it as the host stores it.
    if (bytes.size() >= 20) std::memcpy(&length, bytes.data() + 12, 4);
    // With exceptions turned off, text that does not parse gives a discarded value. That is not an
    // object, so the file ends up in the loose list instead of ending the test.
    auto doc = nlohmann::json::parse(bytes.substr(20, length), nullptr, false);
    const auto used = doc.is_object() ? doc.value("extensionsUsed", nlohmann::json::array()) : nlohmann::json::array();
    // Files are collected rather than failed one by one, so a single message names them all.
    if (std::find(used.begin(), used.end(), "KHR_mesh_quantization") == used.end()) loose.push_back(entry.path().string());
  }
  EXPECT_TRUE(loose.empty()) << "not compact (tools/make-art compact stores them so): " << ::testing::PrintToString(loose);
}

TEST(ModelTest, NodesBecomeObjectsThatTheSceneExtends) {
  test::SceneFixture fx;
  fx.load(scene_with(R"({"Pair": {"file": ")" + kFixtures + R"(two_nodes.glb"}})",
                     R"([{"name": "Thing", "model": "Pair", "position": [0, 1, 0],
                          "children": [{"name": "Child", "tag": "Extended", "components": [{"type": "MeshRenderer"}]},
                                       {"name": "Extra"}]},
                         {"name": "JustTheChild", "model": "Pair/Parent/Child"}])"));
  GameObject* thing = fx.scene.find("/Thing");
  ASSERT_TRUE(thing);
  EXPECT_TRUE(thing->get<MeshFilter>());  // the single root is the object itself
  // The scene's Child entry merges with the model's node of that name and Extra is added, which
  // makes two children; a Child that was not merged would make three.
  ASSERT_EQ(thing->children().size(), 2u);
  GameObject* child = fx.scene.find("/Thing/Child");
  ASSERT_TRUE(child);
  EXPECT_EQ(child->tag(), "Extended");
  EXPECT_EQ(child->components().size(), 2u);  // the entry's MeshRenderer configured the model's
  // The scene entry for Child gives no position, and Thing stands at x = 0, so the 2 comes from
  // the model's node.
  EXPECT_NEAR(child->position().x, 2.0f, 1e-5f);
  EXPECT_NEAR(child->position().y, 1.0f, 1e-5f);
  EXPECT_NEAR(child->get<MeshFilter>()->sharedMesh->bounds().size().x, 0.5f, 1e-4f);
  // One read per process: the second scene shares the meshes.
  GameObject* alone = fx.scene.find("/JustTheChild");
  ASSERT_TRUE(alone && alone->get<MeshFilter>());
  EXPECT_EQ(alone->get<MeshFilter>()->sharedMesh, child->get<MeshFilter>()->sharedMesh);
  EXPECT_EQ(fx.scene.system<RenderSystem>().assets().find_mesh(child->get<MeshFilter>()->sharedMesh->asset_key()),
            child->get<MeshFilter>()->sharedMesh);
}

TEST(ModelTest, SkinnedLimbBendsWithItsClip) {
  test::SceneFixture fx;
  fx.load(scene_with(R"({"Limb": {"file": ")" + kFixtures + R"(skinned_limb.glb"}})",
                     R"([{"name": "Limb", "model": "Limb", "components": [{"type": "Animator", "controller": "Limb/Wave"}]}])"));
  GameObject* lower = fx.scene.find("/Limb/Arm/Upper/Lower");
  ASSERT_TRUE(lower);
  auto* skin = fx.scene.find("/Limb/Limb")->get<SkinnedMeshRenderer>();
  ASSERT_TRUE(skin);
  ASSERT_EQ(skin->bones.size(), 2u);
  MeshPtr rest = skin->baked_mesh();
  // Copied out as a number before the clip runs, so the later comparison does not depend on
  // whether the baked mesh is rebuilt in place.
  float restMinX = rest->bounds().min.x;
  fx.run_seconds(0.5);
  EXPECT_NEAR(lower->local_euler_angles().z, 45.0f, 2.0f);
  // Turning the elbow about +Z swings the forearm towards -X.
  EXPECT_LT(skin->baked_mesh()->bounds().min.x, restMinX - 0.3f);
}

TEST(ModelTest, BrokenFilesAndWrongNodesAreLoadErrors) {
  test::TempDir dir;
  std::ifstream in(kFixtures + "two_nodes.glb", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string truncated = (dir.path() / "truncated.glb").string();
  // The temporary stream closes at the end of this statement, so the half file is fully written
  // before a scene reads it.
  std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  // Each expected text is only a part of the message. The first two cases have no objects, so
  // their problem can only come from the asset list; the last two fail on an object's model
  // reference.
  struct Case {
    std::string models, objects, expected;
  } cases[] = {
      {R"({"Cut": {"file": ")" + truncated + R"("}})", "[]", "test.json: assets.models: Cut.file: cannot read"},
      {R"({"Gone": {"file": "models/none.glb"}})", "[]", "Gone.file: cannot read \"models/none.glb\""},
      {R"({"Pair": {"file": ")" + kFixtures + R"(two_nodes.glb"}})", R"([{"name": "A", "model": "Pair/Parent/Nope"}])",
       "test.json: /A: model: model \"Pair\" (" + kFixtures + "two_nodes.glb) has no node \"Parent/Nope\""},
      {"{}", R"([{"name": "B", "children": [{"name": "C", "model": "Nobody"}]}])",
       "test.json: /B/C: model: unknown model \"Nobody\""},
  };
  for (const Case& c : cases) {
    // Each case gets its own scene, so a failed load leaves nothing behind for the next one.
    test::SceneFixture fx;
    try {
      fx.load(scene_with(c.models, c.objects));
      // This does not end the test, so the remaining cases still run after a scene that loaded by
      // mistake.
      ADD_FAILURE() << "loaded: " << c.objects;
    } catch (const SceneLoadError& e) {
      // One mistake must give one problem, with no follow-on errors, and the next line needs the
      // entry to exist.
      ASSERT_EQ(e.problems().size(), 1u);
      EXPECT_NE(e.problems()[0].find(c.expected), std::string::npos) << e.problems()[0];
    }
  }
}

}  // namespace
}  // namespace mb
