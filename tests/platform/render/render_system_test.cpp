// The render phase headless: cameras in depth order and their after-render hooks.

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/image_pass.h"
#include "platform/render/render_system.h"
#include "platform/runtime/registry.h"
#include "tests/support/scene_fixture.h"

namespace mb {

// Records the camera it was called for.
class RenderProbe : public Component {
 public:
  // Tells apart several probes on one object, so the order of their hooks shows in the trace.
  std::string label;
  void on_after_render() override {
    // The current camera is asked for inside the hook, as it is set while that camera's hooks run.
    // Each event thus pairs a probe with the camera being drawn.
    scene().trace_event("after_render", {{"label", label}, {"camera", scene().system<RenderSystem>().current_camera()->object().name()}});
  }
};
MB_REGISTER_COMPONENT(RenderProbe, [](ClassBuilder<RenderProbe>& c) { c.field("label", &RenderProbe::label); });

namespace {

TEST(RenderSystemTest, AfterRenderRunsPerCameraInDepthOrderEvenHeadless) {
  test::SceneFixture fx;
  fx.load(R"({
    "assets": {"materials": {"Copy": {"shader": "ImageCopy"}}},
    "objects": [
      {"name": "Top", "components": [{"type": "Camera", "depth": 5}, {"type": "RenderProbe", "label": "t"}]},
      {"name": "Main", "tag": "MainCamera",
       "components": [{"type": "Camera", "depth": -1}, {"type": "RenderProbe", "label": "m1"},
                      {"type": "ImagePass", "material": "Copy"}, {"type": "RenderProbe", "label": "m2"},
                      {"type": "RenderProbe", "label": "off", "enabled": false}]},
      {"name": "Off", "components": [{"type": "Camera", "enabled": false}, {"type": "RenderProbe", "label": "x"}]},
      {"name": "Bystander", "components": [{"type": "RenderProbe", "label": "b"}]}
    ]
  })");
  fx.run_frames(1);
  std::vector<std::string> seen;
  for (const auto& e : fx.events_of("after_render")) seen.push_back(e["label"].get<std::string>() + "@" + e["camera"].get<std::string>());
  // Main comes first because its depth of -1 is below Top's 5, although Top is listed first in the
  // scene. Within Main the probes follow component order. The disabled probe, the one beside a
  // disabled camera and the one on an object without a camera leave no event.
  EXPECT_EQ(seen, (std::vector<std::string>{"m1@Main", "m2@Main", "t@Top"}));
  const RenderStats& stats = fx.scene.system<RenderSystem>().stats();
  // Only Main and Top have enabled cameras, and Main carries the single image pass.
  EXPECT_EQ(stats.camerasDrawn, 2);
  EXPECT_EQ(stats.imagePasses, 1);
  // Outside a camera's hooks an image pass is ignored.
  fx.scene.system<RenderSystem>().draw_image_pass(Material(Shader(ShaderKind::ImageCopy)));
  EXPECT_EQ(fx.scene.system<RenderSystem>().stats().imagePasses, 1);
}

}  // namespace
}  // namespace mb
