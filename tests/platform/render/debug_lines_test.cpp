// Diagnostic lines: what a frame adds is readable after its render phase,
// and only until the next frame's.

#include <gtest/gtest.h>

#include "platform/render/debug_lines.h"
#include "platform/runtime/registry.h"
#include "tests/support/scene_fixture.h"

namespace mb {

// Adds one line in each of its frame steps.
class DebugLineProbe : public Component {
 public:
  bool drawing = true;
  void on_update() override {
    if (drawing) scene().system<DebugLines>().draw_line({0, 0, 0}, {0, 0, -float(scene().frame())}, Color(0, 1, 0, 1));
  }
};
MB_REGISTER_COMPONENT(DebugLineProbe);

namespace {

TEST(DebugLines, AFramesLinesLastUntilTheNextRenderPhase) {
  test::SceneFixture fx;
  fx.load(R"({"objects": [{"name": "Probe", "components": [{"type": "DebugLineProbe"}]}]})");
  fx.run_frames(3);
  const auto& lines = fx.scene.system<DebugLines>().last_frame();
  ASSERT_EQ(lines.size(), 1u) << "only the last frame's line";
  EXPECT_EQ(lines[0].to, glm::vec3(0, 0, -2));
  EXPECT_EQ(lines[0].color, Color(0, 1, 0, 1));

  fx.scene.find("/Probe")->get<DebugLineProbe>()->drawing = false;
  fx.run_frames(1);
  EXPECT_TRUE(fx.scene.system<DebugLines>().last_frame().empty());
}

}  // namespace
}  // namespace mb
