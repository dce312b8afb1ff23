// Materials: own copies per renderer, named properties, scene assets.

#include <gtest/gtest.h>

#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

// Checks how renderers share materials and how a scene's "materials" section fills their
// properties. Both tests load this scene, in which two renderers name the same "Paint". One
// follows a renderer from the shared material to its own copy and back to a shared one, comparing
// pointers and values on both sides; the other reads an asset's properties back by name. The
// textures "Tiles" and "Ice" are declared in the scene, while "Bump" and "Default" are found
// without being declared.
constexpr const char* kScene = R"({
  "assets": {
    "materials": {
      "Paint": {"shader": "Standard", "_Color": [1, 0, 0, 1], "_Glossiness": 0.4, "_MainTex": "Tiles"},
      "Frost": {"shader": "FrostOverlay", "_BlendTex": "Ice", "_BumpMap": "Bump", "_BlendAmount": 0.25}
    },
    "textures": {
      "Tiles": {"type": "checker", "size": 8, "cells": 2},
      "Ice": {"type": "noise", "width": 16, "height": 16, "ridged": true}
    }
  },
  "objects": [
    {"name": "A", "components": [{"type": "MeshFilter", "mesh": "Cube"},
                                 {"type": "MeshRenderer", "materials": ["Paint"]}]},
    {"name": "B", "components": [{"type": "MeshFilter", "mesh": "Cube"},
                                 {"type": "MeshRenderer", "materials": ["Paint"]}]}
  ]
})";

TEST(MaterialTest, OwnCopyDoesNotLeakIntoTheSharedMaterial) {
  test::SceneFixture fx;
  fx.load(kScene);
  auto* a = fx.scene.find("/A")->get<MeshRenderer>();
  auto* b = fx.scene.find("/B")->get<MeshRenderer>();
  // Taken before material() is called, because afterwards a->shared_material() returns the copy
  // and the original could only be reached through b.
  MaterialPtr shared = a->shared_material();
  ASSERT_EQ(shared, b->shared_material());

  MaterialPtr own = a->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(a->material(), own);  // made once
  EXPECT_EQ(a->shared_material(), own);
  own->set_color("_Color", Color(0, 1, 0, 0.5f));
  own->set_float("_Glossiness", 0.9f);
  EXPECT_EQ(shared->color(), Color(1, 0, 0, 1));
  EXPECT_EQ(shared->get_float("_Glossiness"), 0.4f);
  EXPECT_EQ(b->shared_material(), shared);
  EXPECT_EQ(own->get_texture("_MainTex"), shared->get_texture("_MainTex"));  // textures stay shared
  // Only the copy was given alpha 0.5; the shared colour still has alpha 1, so its opacity must
  // not change.
  EXPECT_TRUE(own->transparent());
  EXPECT_FALSE(shared->transparent());

  // A new shared material replaces the copy; the next material() copies it.
  MaterialPtr other = fx.scene.system<RenderSystem>().assets().find_material("Default");
  a->set_shared_material(other);
  MaterialPtr second = a->material();
  EXPECT_NE(second, other);
  // The earlier copy must not be handed out again: it was made from "Paint", with the edits above,
  // not from the newly set material.
  EXPECT_NE(second, own);
}

TEST(MaterialTest, SceneMaterialsGetTheirPropertiesAndTextures) {
  test::SceneFixture fx;
  fx.load(kScene);
  RenderAssets& assets = fx.scene.system<RenderSystem>().assets();
  MaterialPtr frost = assets.find_material("Frost");
  ASSERT_TRUE(frost);
  EXPECT_EQ(frost->shader().kind(), ShaderKind::FrostOverlay);
  EXPECT_EQ(frost->get_texture("_BlendTex"), assets.find_texture("Ice"));
  EXPECT_EQ(frost->get_texture("_BumpMap"), assets.find_texture("Bump"));  // a built-in
  EXPECT_EQ(frost->get_float("_BlendAmount"), 0.25f);
  EXPECT_TRUE(frost->has_property("_BumpMap"));
  // A property the scene leaves out can still be read: has_property() is false, a float gives 0
  // and a colour gives opaque white, as "_Tint" shows below.
  EXPECT_FALSE(frost->has_property("_Distortion"));
  EXPECT_EQ(frost->get_float("_Distortion"), 0.0f);
  EXPECT_EQ(frost->get_color("_Tint"), Color(1, 1, 1, 1));
}

}  // namespace
}  // namespace mb
