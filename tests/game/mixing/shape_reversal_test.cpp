// The upper-body shape reversers, the hold-to-mix bar and the albedo fade.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "game/mixing/albedo_controller.h"
#include "game/mixing/loading_bar.h"
#include "game/mixing/reverse_blend_shapes.h"
#include "game/mixing/reverse_blend_shapes1.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/ui/image.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// A body whose mesh has `shapes` blend shapes preset to 30, 60, 90, ... and
// a vessel for the second reverser to report to.
std::string body_scene(const char* reverser, int shapes, const char* extra = "") {
  // Both lists are built with one entry per shape, so mesh and weights always agree in length: 3
  // shapes give S0, S1, S2 with weights 30, 60, 90. With 0 shapes both stay empty and the JSON is
  // still valid.
  std::string list, weights;
  for (int i = 0; i < shapes; ++i) {
    list += fmt::format(R"({}{{"name": "S{}", "inflate": 0.1}})", i ? "," : "", i);
    weights += fmt::format("{}{}", i ? "," : "", 30 * (i + 1));
  }
  // Doubled braces are literal JSON braces; the four single pairs take the shape list, the
  // weights, the reverser type and `extra`, in that order. A non-empty `extra` must begin with a
  // comma, because it follows the type value directly.
  return fmt::format(R"({{"assets": {{"meshes": {{"Torso": {{"primitive": "box", "blendShapes": [{}]}}}}}},
    "objects": [{{"name": "Vessel", "components": [{{"type": "list_off", "up_down": "/Bubbles"}}]}}, {{"name": "Bubbles"}},
      {{"name": "Body", "components": [{{"type": "SkinnedMeshRenderer", "mesh": "Torso", "blendShapeWeights": [{}]}},
                                      {{"type": "{}"{}}}]}}]}})",
                     list, weights, reverser, extra);
}

// Times the vessel began to close the upper body: its first step switches
// `up_down` off.
int close_requests(const SceneFixture& f) { return static_cast<int>(f.active_events("/Bubbles", false).size()); }

SkinnedMeshRenderer& mesh(SceneFixture& f) { return f.component<SkinnedMeshRenderer>("/Body"); }
// Looks the component up by the type both twins share, so one test body can drive either. The
// result is dereferenced unchecked: /Body must carry a reverser.
BlendShapeReverser& reverser(SceneFixture& f) { return *f.object("/Body").get<BlendShapeReverser>(); }

// One checkpoint of the unwinding: the weights expected for shapes 0, 1 and 2 once `frame` frames
// have run in total.
struct ShapesAt {
  int frame;  // frames since the start at 50 frames a second
  float w0, w1, w2;
};

// The parameter is the component type name written into the scene JSON.
class ReverserTwins : public ::testing::TestWithParam<const char*> {};

TEST_P(ReverserTwins, UnwindsTheShapesOneAfterAnotherFromTheLast) {
  SceneFixture f(body_scene(GetParam(), 3));
  f.run_frames(2);
  reverser(f).StartReversal();
  // Each shape takes 50 frames from 100 to 0, 2 per frame, and starts from 100 whatever its
  // preset: shape 2 goes from 90 to 98 on frame 1, not to 88. Shapes still waiting keep their
  // presets, so shape 1 stays at 60 until frame 50 and is at 50 by frame 75.
  const ShapesAt rows[] = {
      {1, 30, 60, 98}, {25, 30, 60, 50}, {50, 30, 60, 0}, {75, 30, 50, 0}, {100, 30, 0, 0}, {125, 50, 0, 0},
  };
  int done = 0;
  for (const ShapesAt& row : rows) {
    // Row frames are cumulative, so only the difference is run: 1 frame, then 24, then 25 for each
    // later row.
    f.run_frames(row.frame - done);
    done = row.frame;
    EXPECT_NEAR(mesh(f).get_blend_shape_weight(0), row.w0, 1e-3f) << "frame " << row.frame;
    EXPECT_NEAR(mesh(f).get_blend_shape_weight(1), row.w1, 1e-3f) << "frame " << row.frame;
    EXPECT_NEAR(mesh(f).get_blend_shape_weight(2), row.w2, 1e-3f) << "frame " << row.frame;
  }
  const bool closes = std::string(GetParam()) == "reverse_blend_shapes1";
  // Frame 149: shape 0 still has 2 left, so the run must not yet count as finished or ask the
  // vessel to close.
  f.run_frames(24);
  EXPECT_TRUE(reverser(f).reversing());
  EXPECT_EQ(close_requests(f), 0);
  f.run_frames(1);  // frame 150: shape 0 reaches 0
  EXPECT_NEAR(mesh(f).get_blend_shape_weight(0), 0.0f, 1e-3f);
  EXPECT_FALSE(reverser(f).reversing());
  // The index is back at the last shape, which is what lets the second run below begin from shape
  // 2 again.
  EXPECT_EQ(reverser(f).current_shape_index(), 2);
  EXPECT_EQ(close_requests(f), closes ? 1 : 0);
  // Two more seconds show that the finished run asks for the close once, not on every idle frame.
  f.run_frames(100);
  EXPECT_EQ(close_requests(f), closes ? 1 : 0);

  // Ready for a whole new run.
  reverser(f).StartReversal();
  f.run_frames(1);
  EXPECT_NEAR(mesh(f).get_blend_shape_weight(2), 98.0f, 1e-3f);
}

// The type name doubles as the test name suffix, so a failure tells which twin broke.
INSTANTIATE_TEST_SUITE_P(Both, ReverserTwins, ::testing::Values("reverse_blend_shapes", "reverse_blend_shapes1"),
                         [](const auto& info) { return std::string(info.param); });

TEST(ShapeReverser, EachTwinFillsItsOwnSlot) {
  SceneFixture f(R"({"objects": [{"name": "A", "components": [{"type": "reverse_blend_shapes"}]},
                                {"name": "B", "components": [{"type": "reverse_blend_shapes1"}]}]})");
  // Both twins live in one scene, so a slot shared between them would make at least one of these
  // lookups return the wrong component.
  EXPECT_EQ(reverse_blend_shapes::velmora(f.scene), f.object("/A").get<reverse_blend_shapes>());
  EXPECT_EQ(reverse_blend_shapes1::velmora(f.scene), f.object("/B").get<reverse_blend_shapes1>());
}

TEST(ShapeReverser, StartingAgainRestartsTheCurrentShapeFromFull) {
  SceneFixture f(body_scene("reverse_blend_shapes", 2, R"(, "reversalDuration": 2)"));
  f.run_frames(1);
  reverser(f).StartReversal();
  f.run_frames(50);
  // Over 2 seconds a shape loses 1 per frame, so 50 frames bring it from 100 to 50.
  EXPECT_NEAR(mesh(f).get_blend_shape_weight(1), 50.0f, 1e-3f);
  reverser(f).StartReversal();
  f.run_frames(1);
  // 99 is one step down from a fresh 100; continuing the old run would give 49, and two runs side
  // by side would also miss 99.
  EXPECT_NEAR(mesh(f).get_blend_shape_weight(1), 99.0f, 1e-3f);
  EXPECT_EQ(reverser(f).current_shape_index(), 1);
}

// The upper body must still close when there is nothing to unwind.
TEST(ShapeReverser, WithoutShapesOrRendererTheSecondTwinClosesOnItsNextFrame) {
  // Two ways to have nothing to unwind: a renderer whose mesh has no blend shapes, and no renderer
  // at all.
  for (const std::string& json :
       {body_scene("reverse_blend_shapes1", 0),
        std::string(R"({"objects": [{"name": "Vessel", "components": [{"type": "list_off", "up_down": "/Bubbles"}]}, {"name": "Bubbles"},
                                    {"name": "Body", "components": [{"type": "reverse_blend_shapes1"}]}]})")}) {
    SceneFixture f(json);
    f.run_frames(1);
    reverser(f).StartReversal();
    f.run_frames(1);
    EXPECT_FALSE(reverser(f).reversing());
    EXPECT_EQ(close_requests(f), 1);
  }
}

// ---------------------------------------------------------------- loading_bar

constexpr double kFrame = 1.0 / 32.0;  // with speed 0.5 a held frame adds exactly 1/64

// The bar component starts disabled so that the fixture decides on which frame it first runs.
// %FILL% is replaced before parsing, and the filled Image sits on a child of the bar object, not
// on the bar itself.
constexpr const char* kBarScene = R"({"objects": [
  {"name": "Ui", "components": [{"type": "loading_bar", "enabled": false, "bg": "/Ui/Bg", "bar": "/Ui/Bg/Bar",
     "speed": 0.5, "press_and_hold_text": "/Prompt", "upper_body_rotator": "/Rotator"}],
   "children": [{"name": "Bg", "active": false, "children": [
     {"name": "Bar", "children": [{"name": "Fill", "components": [{"type": "Image", "fillAmount": %FILL%}]}]}]}]},
  {"name": "Prompt", "active": false},
  {"name": "Rotator", "active": false}]})";

// Leaves the scene just after the bar's first enabled frame. With a fill of 1 the component is
// already gone by then, so such tests must not call `bar()`.
struct BarScene : SceneFixture {
  explicit BarScene(float fill = 0.0f) {
    frameSeconds = kFrame;
    std::string json = kBarScene;
    json.replace(json.find("%FILL%"), 6, fmt::format("{}", fill));
    load(json);
    run_frames(2, kFrame);
    bar().set_enabled(true);
    run_frames(1, kFrame);
  }
  loading_bar& bar() { return component<loading_bar>("/Ui"); }
  // The component removes itself when the bar is done, so its absence is the sign of completion.
  bool shown() { return object("/Ui").get<loading_bar>() != nullptr; }
  float fill() { return component<Image>("/Ui/Bg/Bar/Fill").fill_amount(); }
  bool on(const char* path) { return object(path).active_self(); }
};

TEST(LoadingBar, StopsGameTimeExceptWhileHeldAndFillsWithHeldTime) {
  BarScene f;
  EXPECT_TRUE(f.on("/Prompt"));
  EXPECT_TRUE(f.on("/Ui/Bg"));
  EXPECT_EQ(f.scene.time_scale(), 0.0);
  const double stoppedAt = f.scene.time();
  f.run_frames(20, kFrame);  // never held: the show waits
  EXPECT_EQ(f.scene.time(), stoppedAt);
  EXPECT_EQ(f.fill(), 0.0f);

  f.hold(1);  // the frame on which the hold begins still runs at time scale 0
  EXPECT_EQ(f.fill(), 0.0f);
  EXPECT_TRUE(f.on("/Rotator"));
  EXPECT_EQ(f.scene.time_scale(), 1.0);
  f.run_frames(15, kFrame);
  // 15 frames of 1/64 each. Every value is a binary fraction, so the sum is exact and can be
  // compared without a tolerance.
  EXPECT_EQ(f.fill(), 15.0f / 64.0f);
  EXPECT_NEAR(f.scene.time(), stoppedAt + 15 * kFrame, 1e-9);

  f.let_go();
  EXPECT_FALSE(f.on("/Rotator"));
  EXPECT_EQ(f.scene.time_scale(), 0.0);
  const double pausedAt = f.scene.time();
  f.run_frames(20, kFrame);
  EXPECT_EQ(f.scene.time(), pausedAt);
  // Letting go pauses the fill but keeps it; the next hold carries on from 15/64.
  EXPECT_EQ(f.fill(), 15.0f / 64.0f);

  // The first frame of the hold adds nothing, the other 48 add 48/64, and 15/64 + 48/64 leaves the
  // bar one frame short of full.
  f.hold(1 + 48);
  EXPECT_EQ(f.fill(), 63.0f / 64.0f);
  EXPECT_TRUE(f.shown());
  // This frame brings 64/64, which removes the component and gives game time back although the
  // pointer is still held.
  f.run_frames(1, kFrame);
  EXPECT_FALSE(f.shown());
  EXPECT_EQ(f.scene.time_scale(), 1.0);
  EXPECT_FALSE(f.on("/Prompt"));
  EXPECT_FALSE(f.on("/Rotator"));
  EXPECT_FALSE(f.on("/Ui/Bg"));
  EXPECT_TRUE(f.on("/Ui/Bg/Bar"));  // the bar itself is left as it is
}

TEST(LoadingBar, AlreadyFullItHidesAndRemovesItselfOnItsFirstFrame) {
  BarScene f(1.0f);
  EXPECT_FALSE(f.shown());
  EXPECT_EQ(f.scene.time_scale(), 1.0);
  EXPECT_FALSE(f.on("/Prompt"));
  EXPECT_FALSE(f.on("/Ui/Bg"));
}

// A bar that could never fill would stop the game for good.
TEST(LoadingBar, WithoutAFillImageItIsReportedAndLetsTimeRun) {
  SceneFixture f(R"({"objects": [{"name": "Ui", "components": [{"type": "loading_bar", "bar": "/Bar"}]},
                                {"name": "Bar"}]})");
  // Unlike in BarScene the component is enabled from the start, so two frames are enough for it to
  // report, remove itself and leave the time scale at 1.
  f.run_frames(2);
  EXPECT_EQ(f.log_count("test.json: /Ui: loading_bar.bar: no UI Image"), 1);
  EXPECT_EQ(f.object("/Ui").get<loading_bar>(), nullptr);
  EXPECT_EQ(f.scene.time_scale(), 1.0);
}

// ---------------------------------------------------------------- AlbedoController

constexpr const char* kGlassScene = R"({
  "assets": {"materials": {"Glass": {"shader": "Standard", "_Color": [0.2, 0.4, 0.6, 1]}}},
  "objects": [{"name": "Fx", "components": [{"type": "AlbedoController", "material": "Glass"}]}]})";

struct GlassScene : SceneFixture {
  // The first frame replaces the material's alpha of 1 with the fade's starting value, so every
  // test begins from there.
  GlassScene() : SceneFixture(kGlassScene) { run_frames(1); }
  AlbedoController& fade() { return component<AlbedoController>("/Fx"); }
  Color color() { return fade().material->color(); }
  // Alpha at every tenth of a second, starting now.
  std::vector<float> alphas(int samples) {
    // The first sample is taken before any frame runs, so n samples cover n - 1 tenths of a
    // second.
    std::vector<float> out{color().a};
    for (int i = 1; i < samples; ++i) {
      run_frames(5);
      out.push_back(color().a);
    }
    return out;
  }
};

void expect_alphas(const std::vector<float>& got, const std::vector<float>& want) {
  // Stops this helper before the loop could index past the shorter list; the calling test itself
  // goes on.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << "sample " << i;
}

TEST(AlbedoController, FadesInStepsEveryTenthOfASecondDownToTheMinimum) {
  GlassScene f;
  const float start = 150.0f / 255.0f;
  EXPECT_EQ(f.color(), Color(0.2f, 0.4f, 0.6f, start));
  f.fade().change_value();
  // The first step is taken within change_value itself, so sample 0 is already 0.1 down. From
  // about 0.588 five steps leave 0.088, and the sixth is held at 0 instead of going to -0.012.
  expect_alphas(f.alphas(7), {start - 0.1f, start - 0.2f, start - 0.3f, start - 0.4f, start - 0.5f, 0, 0});
  EXPECT_EQ(f.scene.running_routines(), 0u);
  EXPECT_EQ(f.color().r, 0.2f);

  f.fade().ResetAlphaValue();
  EXPECT_EQ(f.color(), Color(0.2f, 0.4f, 0.6f, start));
}

TEST(AlbedoController, TwoFadesRunSideBySide) {
  GlassScene f;
  const float start = 150.0f / 255.0f;
  f.fade().change_value();
  f.fade().change_value();
  // A second call does not replace the first: each takes 0.1 per tick, so alpha runs about 0.388,
  // 0.188 and then 0, held at the minimum.
  expect_alphas(f.alphas(3), {start - 0.2f, start - 0.4f, 0});
}

}  // namespace
}  // namespace mb::test
