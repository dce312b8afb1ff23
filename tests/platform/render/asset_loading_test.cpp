// Scene-file assets and component fields that name them.

#include <gtest/gtest.h>

#include "platform/render/mesh_filter.h"
#include "platform/render/primitives.h"
#include "platform/render/render_system.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

// One load builds three meshes by different routes, and the checks then go through the asset table
// by name. "Dummy" is checked a second time through the renderer that names it, which ties the
// blend shapes in the file to the weights and the baked result.
TEST(AssetLoadingTest, MeshesFromPartsPrimitivesAndShapes) {
  test::SceneFixture fx;
  fx.load(R"({
    "assets": {
      "meshes": {
        "Dummy": {"parts": [{"primitive": "capsule", "radius": 0.3, "height": 1.2, "segments": 8, "rings": 4},
                            {"primitive": "sphere", "radius": 0.25, "position": [0, 0.9, 0], "segments": 8, "rings": 4}],
                  "blendShapes": [{"name": "Puff", "inflate": 0.1, "subMesh": 1},
                                  {"name": "Lean", "offset": [0.3, 0, 0], "region": {"axis": "y", "min": 0.5}}]},
        "Bands": {"primitive": "plane", "size": [2, 2], "columns": 5, "rows": 5, "rotation": [90, 0, 0],
                  "splitAlong": {"axis": "y", "count": 2}},
        "Cut": {"primitive": "plane", "size": [4, 4], "columns": 5, "rows": 5, "position": [0, 0, 1],
                "keep": {"axis": "z", "min": 0}}
      }
    },
    "objects": [{"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "mesh": "Dummy",
                                                 "blendShapeWeights": [0, 100]}]}]
  })");
  RenderAssets& assets = fx.scene.system<RenderSystem>().assets();
  MeshPtr dummy = assets.find_mesh("Dummy");
  ASSERT_TRUE(dummy);
  // Each entry of "parts" gives one sub-mesh in file order, so "subMesh": 1 in "Puff" means the
  // sphere.
  EXPECT_EQ(dummy->sub_mesh_count(), 2u);
  ASSERT_EQ(dummy->blend_shape_count(), 2);
  // Shapes keep the order of the file. The weights [0, 100] on the renderer rely on it: 0 goes to
  // "Puff", 100 to "Lean".
  EXPECT_EQ(dummy->blend_shape(1).name, "Lean");
  // "Lean" moves only the vertices at y >= 0.5.
  for (size_t i = 0; i < dummy->vertex_count(); ++i) {
    // The region is tested against the placed vertex. The sphere sits at y 0.9 with radius 0.25,
    // so its lowest point is at 0.65 and all of it moves by 0.3.
    float expected = dummy->vertices()[i].y >= 0.5f ? 0.3f : 0.0f;
    EXPECT_FLOAT_EQ(dummy->blend_shape(1).positionDeltas[i].x, expected);
  }
  MeshPtr bands = assets.find_mesh("Bands");
  ASSERT_EQ(bands->sub_mesh_count(), 2u);
  // The plane lies flat in x and z, so the 90 degree turn is what gives it an extent in y to
  // split. Five rows of vertices make four rows of cells, two for each band.
  EXPECT_EQ(bands->triangles(0).size(), bands->triangles(1).size());
  // "keep" applies after the placement (z 0..2 of -1..3) and leaves the
  // texture mapping of the cells it keeps as it was: 3 of 4 rows of cells.
  MeshPtr cut = assets.find_mesh("Cut");
  // The same grid without placement or "keep" serves as the baseline for the index count and the
  // texture coordinates.
  MeshPtr whole = make_plane({4, 4}, 5, 5);
  ASSERT_EQ(cut->triangles(0).size(), whole->triangles(0).size() * 3 / 4);
  // Going through the indices checks just the vertices that kept triangles use. Comparing both
  // meshes at the same v also requires that "keep" leaves the vertex numbering alone. The small
  // margin absorbs rounding on the row at z = 0.
  for (uint32_t v : cut->triangles(0)) {
    EXPECT_GE(cut->vertices()[v].z, -1e-4f);
    EXPECT_EQ(cut->uvs()[v], whole->uvs()[v]);
  }

  auto* skinned = fx.scene.find("/Body")->get<SkinnedMeshRenderer>();
  EXPECT_EQ(skinned->shared_mesh(), dummy);
  EXPECT_EQ(skinned->blend_shape_count(), 2);
  EXPECT_EQ(skinned->get_blend_shape_weight(1), 100.0f);
  MeshPtr baked = skinned->baked_mesh();
  // A weight above 0 must give a separate mesh, or the deformation would leak into every user of
  // the shared one.
  ASSERT_NE(baked, dummy);
  // Weights are percentages: 100 adds the whole delta, and "Puff" at 0 adds nothing.
  for (size_t i = 0; i < dummy->vertex_count(); ++i)
    EXPECT_FLOAT_EQ(baked->vertices()[i].x, dummy->vertices()[i].x + dummy->blend_shape(1).positionDeltas[i].x);
  skinned->set_blend_shape_weight(1, 0.0f);
  EXPECT_EQ(skinned->baked_mesh(), dummy);  // all weights 0: the shared mesh itself
  skinned->set_blend_shape_weight(7, 50.0f);  // no such shape: ignored
  EXPECT_EQ(skinned->get_blend_shape_weight(7), 0.0f);
}

// Each broken asset is reported with the asset and key it is about.
TEST(AssetLoadingTest, BadAssetsNameTheAssetAndKey) {
  struct Case {
    const char* assets;
    const char* message;
  };
  // Each message is a fragment to be found in the report, not its full text. The box needs 24
  // offsets because each of its 6 faces has 4 vertices of its own.
  const Case cases[] = {
      {R"({"meshes": {"M": {"primitive": "cone"}}})", "assets.meshes: M.primitive: expected \"box\""},
      {R"({"meshes": {"M": {"primitive": "box", "sise": 1}}})", "M.sise: unknown key"},
      {R"({"meshes": {"M": {"primitive": "sphere", "segments": 2}}})", "M.segments: 2 is out of range"},
      {R"({"meshes": {"M": {"vertices": [[0,0,0]], "subMeshes": [[0, 0, 4]]}}})", "index 4 is not one of the 1 vertices"},
      {R"({"meshes": {"M": {"primitive": "plane", "keep": {"axis": "x", "min": 6}}}})",
       "M.keep: no triangle of the primitive lies in the range"},
      {R"({"meshes": {"M": {"primitive": "quad", "keep": {"min": 1, "max": -1}}}})", "M.keep.min: 1 is above max -1"},
      {R"({"meshes": {"M": {"primitive": "quad", "keep": {"axis": "w"}}}})", "M.keep.axis: expected \"x\""},
      {R"({"meshes": {"M": {"primitive": "box", "blendShapes": [{"name": "S", "deltas": [[0,0,0]]}]}}})",
       "M.blendShapes[0].deltas: needs 24 offsets"},
      {R"({"materials": {"X": {"shader": "Glow"}}})", "X.shader: unknown shader \"Glow\""},
      {R"({"materials": {"X": {"_MainTex": "Nowhere"}}})", "assets.materials: X._MainTex: unknown texture \"Nowhere\""},
      {R"({"materials": {"X": {"color": [1, 0, 0]}}})", "X.color: unknown key"},
      {R"({"textures": {"T": {"type": "noise", "octaves": 40}}})", "T.octaves: 40 is out of range"},
      {R"({"renderSettings": {"fogDensity": -1}})", "renderSettings.fogDensity: must not be negative"},
  };
  for (const Case& c : cases) {
    test::SceneFixture fx;
    try {
      // The fragment is wrapped in a scene without objects, so a reported problem can come only
      // from the assets.
      fx.load(std::string(R"({"assets": )") + c.assets + R"(, "objects": []})");
      ADD_FAILURE() << "no error for " << c.assets;
    } catch (const SceneLoadError& e) {
      // One load can report several problems, so they are joined and the expected text may be in
      // any of them.
      std::string all;
      for (const std::string& p : e.problems()) all += p + "\n";
      EXPECT_NE(all.find(c.message), std::string::npos) << all;
    }
  }
}

TEST(AssetLoadingTest, FieldsNameAssetsAndCopiesFindThemAgain) {
  test::SceneFixture fx;
  fx.load(R"({
    "assets": {"meshes": {"Crate": {"primitive": "box", "size": [1, 2, 1]}},
               "renderSettings": {"fog": true, "fogColor": "#808080", "fogDensity": 0.02}},
    "templates": [{"name": "Box", "components": [{"type": "MeshFilter", "mesh": "Crate"}]}],
    "objects": []
  })");
  RenderSystem& render = fx.scene.system<RenderSystem>();
  EXPECT_TRUE(render.settings().fog);
  EXPECT_FLOAT_EQ(render.settings().fogDensity, 0.02f);
  GameObject& copy = fx.scene.instantiate(*fx.scene.find_template("Box"), {0, 0, 0}, glm::quat(1, 0, 0, 0));
  auto* filter = copy.get<MeshFilter>();
  // Comparing pointers shows that the template's copy shares the asset instead of duplicating it.
  EXPECT_EQ(filter->shared_mesh(), render.assets().find_mesh("Crate"));
  // The object's own copy is listed too, so a copy of the copy shares it.
  MeshPtr own = filter->mesh();
  // Asking for mesh() gives the object its own copy, which leaves "Crate" untouched for others.
  EXPECT_NE(own, render.assets().find_mesh("Crate"));
  GameObject& second = fx.scene.instantiate(copy, {1, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(second.get<MeshFilter>()->shared_mesh(), own);

  test::SceneFixture broken;
  try {
    broken.load(R"({"objects": [{"name": "O", "components": [{"type": "MeshFilter", "mesh": "Nope"}]}]})");
    ADD_FAILURE() << "no error";
  } catch (const SceneLoadError& e) {
    EXPECT_NE(e.problems().front().find("/O: MeshFilter.mesh: unknown mesh \"Nope\""), std::string::npos)
        << e.problems().front();
  }
}

}  // namespace
}  // namespace mb
