// Easing a renderer's own material colour towards a target.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "game/effects/color_change.h"
#include "game/effects/color_from_viscosity.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// A jar with the given colour component and a second object sharing its material.
std::string paint_scene(const std::string& component) {
  // In this format string doubled braces stand for literal ones; the single `{}` receives the
  // component's JSON, which must therefore be a complete object.
  return fmt::format(R"({{
  "assets": {{"materials": {{"Paint": {{"shader": "Standard", "_Color": [1, 0, 0, 0.5]}}}}}},
  "objects": [
    {{"name": "Jar", "components": [{{"type": "MeshFilter", "mesh": "Cube"}},
                                   {{"type": "MeshRenderer", "materials": ["Paint"]}},
                                   {}]}},
    {{"name": "Other", "components": [{{"type": "MeshFilter", "mesh": "Cube"}},
                                     {{"type": "MeshRenderer", "materials": ["Paint"]}}]}}]}})",
                     component);
}

// `fields` is empty or starts with a comma, since it is pasted right after the type: `, "speed":
// 10` gives `{"type": "ColorFromViscosity", "speed": 10}`.
std::string viscosity(const std::string& fields) { return R"({"type": "ColorFromViscosity")" + fields + "}"; }

Color jar_color(SceneFixture& f) { return f.component<MeshRenderer>("/Jar").material_for_sub_mesh(0)->color(); }

// The tolerance absorbs float rounding, which builds up as the easing is repeated frame after
// frame.
void expect_near(const Color& actual, const Color& expected, const std::string& what) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
  EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
  EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
  EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
}

// Each frame the colour moves the fraction dt x speed (0.02 x speed, kept in
// 0..1) of the way to the target, on all four channels.
TEST(ColorFromViscosity, EasesEveryChannelByFrameTimeTimesSpeed) {
  struct Case {
    const char* fields;
    float fractionPerFrame;
  };
  // The empty case relies on the component's default speed: a fraction of 0.02 per 0.02 s frame
  // means a speed of 1.
  const Case cases[] = {{"", 0.02f},
                        {R"(, "speed": 10)", 0.2f},
                        {R"(, "speed": 50)", 1.0f},   // exactly 1: the target at once
                        {R"(, "speed": 500)", 1.0f},  // limited to 1
                        {R"(, "speed": 0)", 0.0f},
                        {R"(, "speed": -5)", 0.0f}};  // limited to 0
  // `start` repeats the colour of "Paint" in the scene and must change with it. `target` is the
  // component's default, as no case sets `targetColor`.
  const Color start(1, 0, 0, 0.5f), target(0, 1, 1, 1);
  for (const Case& c : cases) {
    SceneFixture f(paint_scene(viscosity(c.fields)));
    Color expected = start;
    for (int frame = 1; frame <= 3; ++frame) {
      f.run_frames(1);
      // Each step starts from the previous result, not from `start`, so the colour nears the
      // target ever more slowly. At speed 10 red goes 1, 0.8, 0.64, 0.512 and alpha 0.5, 0.6,
      // 0.68, 0.744.
      expected = Color::lerp(expected, target, c.fractionPerFrame);
      expect_near(jar_color(f), expected, fmt::format("{} frame {}", c.fields, frame));
    }
  }
}

TEST(ColorFromViscosity, ChangesOnlyItsOwnCopyOfTheMaterial) {
  // Speed 50 gives the fraction 0.02 x 50 = 1, so a single frame reaches the target and any leak
  // into the shared material would show in full.
  SceneFixture f(paint_scene(viscosity(R"(, "speed": 50, "targetColor": [0, 0, 1, 1])")));
  f.run_frames(1);
  expect_near(jar_color(f), Color(0, 0, 1, 1), "jar");
  // Compared exactly, without a tolerance: these colours must not have been written at all.
  EXPECT_EQ(f.component<MeshRenderer>("/Other").shared_material()->color(), Color(1, 0, 0, 0.5f));
  EXPECT_EQ(f.scene.system<RenderSystem>().assets().find_material("Paint")->color(), Color(1, 0, 0, 0.5f));
}

TEST(ColorFromViscosity, WithoutARendererItIsReportedAndDoesNothing) {
  SceneFixture f(R"({"objects": [{"name": "Bare", "components": [{"type": "ColorFromViscosity"}]}]})");
  f.run_frames(5);
  // One report over five frames: the missing renderer is logged once, not once per frame.
  EXPECT_EQ(f.log_count("test.json: /Bare: ColorFromViscosity."), 1);
}

TEST(ColorChange, HoldsItsTuningValuesAndLeavesTheColourAlone) {
  SceneFixture f(paint_scene(R"({"type": "ColorChange"})"));
  f.run_frames(5);
  auto& placeholder = f.component<ColorChange>("/Jar");
  // The scene sets neither field, so these are the defaults; the target is away from the jar's
  // colour, so any easing would show below.
  EXPECT_EQ(placeholder.speed, 1.0f);
  EXPECT_EQ(placeholder.targetColor, Color(0, 1, 1, 1));
  EXPECT_EQ(jar_color(f), Color(1, 0, 0, 0.5f));
}

}  // namespace
}  // namespace mb::test
