// glTF models: import of the small fixtures, instancing into a scene, and
// the load errors of broken files and wrong node names.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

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

// A relative path, so the tests have to run from the directory that contains tests/.
const std::string kFixtures = "tests/fixtures/models/";

// Pastes two pieces of JSON into one scene document: `models` must be an object and `objects` an
// array.
std::string scene_with(const std::string& models, const std::string& objects) {
  return R"({"assets": {"models": )" + models + R"(}, "objects": )" + objects + "}";
}

TEST(ModelTest, MorphCubeHasItsNamedTarget) {
  std::string error;
  ModelPtr model = load_model(kFixtures + "morph_cube.glb", error);
  ASSERT_TRUE(model) << error;
  int cube = model->find_node("Cube");
  // Checked before the cast below, because a negative index turned into size_t would become a huge
  // one.
  ASSERT_GE(cube, 0);
  const Mesh& mesh = *model->nodes[static_cast<size_t>(cube)].mesh;
  ASSERT_EQ(mesh.blend_shape_count(), 1);
  EXPECT_EQ(mesh.blend_shape(0).name, "Open");
  // The bounds are those of the unmorphed cube, 1 unit high, without the 0.5 that the target would
  // add.
  EXPECT_NEAR(mesh.bounds().size().y, 1.0f, 1e-4f);
  // The four top corners rise 0.5 m: every vertex at the top moves, none below.
  for (size_t i = 0; i < mesh.vertex_count(); ++i)
    EXPECT_NEAR(mesh.blend_shape(0).positionDeltas[i].y, mesh.vertices()[i].y > 0.0f ? 0.5f : 0.0f, 1e-4f) << i;
}

// An entry under "children" that shares its name with a model node extends that node, and one with
// a new name adds an object. "Pair/Parent/Child" instead picks a single node of the model by its
// path.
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
  // The model's own Child and the added Extra. Had the Child entry made a second object, there
  // would be three.
  ASSERT_EQ(thing->children().size(), 2u);
  GameObject* child = fx.scene.find("/Thing/Child");
  ASSERT_TRUE(child);
  EXPECT_EQ(child->tag(), "Extended");
  EXPECT_EQ(child->components().size(), 2u);  // the entry's MeshRenderer configured the model's
  // World position: the parent's (0, 1, 0) plus the node's own offset of 2 along x.
  EXPECT_NEAR(child->position().x, 2.0f, 1e-5f);
  EXPECT_NEAR(child->position().y, 1.0f, 1e-5f);
  EXPECT_NEAR(child->get<MeshFilter>()->sharedMesh->bounds().size().x, 0.5f, 1e-4f);
  // One read per process: the second scene shares the meshes.
  GameObject* alone = fx.scene.find("/JustTheChild");
  ASSERT_TRUE(alone && alone->get<MeshFilter>());
  // Compares the pointers, not the contents, so two equal copies of the mesh would fail. The
  // lookup by asset key must lead to that same mesh as well.
  EXPECT_EQ(alone->get<MeshFilter>()->sharedMesh, child->get<MeshFilter>()->sharedMesh);
  EXPECT_EQ(fx.scene.system<RenderSystem>().assets().find_mesh(child->get<MeshFilter>()->sharedMesh->asset_key()),
            child->get<MeshFilter>()->sharedMesh);
}

TEST(ModelTest, SkinnedLimbBendsWithItsClip) {
  test::SceneFixture fx;
  fx.load(scene_with(R"({"Limb": {"file": ")" + kFixtures + R"(skinned_limb.glb"}})",
                     R"([{"name": "Limb", "model": "Limb", "components": [{"type": "Animator", "controller": "Limb/Wave"}]}])"));
  // The skeleton's nodes become ordinary objects, so the clip's effect can be read from the bone's
  // transform.
  GameObject* lower = fx.scene.find("/Limb/Arm/Upper/Lower");
  ASSERT_TRUE(lower);
  auto* skin = fx.scene.find("/Limb/Limb")->get<SkinnedMeshRenderer>();
  ASSERT_TRUE(skin);
  ASSERT_EQ(skin->bones.size(), 2u);
  MeshPtr rest = skin->baked_mesh();
  // The number is taken before the clip runs, so it keeps the rest pose even if the baked mesh is
  // later updated in place.
  float restMinX = rest->bounds().min.x;
  // Half a second in, the clip has bent the elbow by about 45 degrees. The 2 degree tolerance
  // allows for the time falling between frames.
  fx.run_seconds(0.5);
  EXPECT_NEAR(lower->local_euler_angles().z, 45.0f, 2.0f);
  // Turning the elbow about +Z swings the forearm towards -X.
  EXPECT_LT(skin->baked_mesh()->bounds().min.x, restMinX - 0.3f);
}

// Each case pairs a faulty document with part of the message it must give, which names the place
// in the scene as well as the cause.
TEST(ModelTest, BrokenFilesAndWrongNodesAreLoadErrors) {
  test::TempDir dir;
  std::ifstream in(kFixtures + "two_nodes.glb", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string truncated = (dir.path() / "truncated.glb").string();
  // The stream is a temporary that closes at the end of this statement, so the half file is
  // completely on disk before a scene tries to read it.
  std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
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
    // A new fixture for each case keeps anything left by a failed load out of the next one.
    test::SceneFixture fx;
    try {
      fx.load(scene_with(c.models, c.objects));
      // Reached only when the load did not throw, which would otherwise pass unnoticed.
      ADD_FAILURE() << "loaded: " << c.objects;
    } catch (const SceneLoadError& e) {
      // Exactly one problem: a single mistake must not cause follow-up messages.
      ASSERT_EQ(e.problems().size(), 1u);
      EXPECT_NE(e.problems()[0].find(c.expected), std::string::npos) << e.problems()[0];
    }
  }
}

}  // namespace
}  // namespace mb
