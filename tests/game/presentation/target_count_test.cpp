// The count of what is left in a scenario follows its targets as they go.

#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/scene.h"
#include "platform/ui/text.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

std::string count_scene(bool countDone) {
  return std::string(R"({"objects": [
    {"name": "Group", "children": [{"name": "Gate"}, {"name": "T1"}, {"name": "T2"}, {"name": "T3"}]},
    {"name": "Label", "components": [{"type": "Text"},
      {"type": "TargetCount", "group": "/Group", "label": "/Label", "prefix": "LEFT: ", "keptChildren": 1,
       "countDone": )") + (countDone ? "true" : "false") + "}]}]}";
}

TEST(TargetCount, ShowsTheTargetsLeftOrDoneAsTheyGo) {
  struct Case { bool countDone; const char* atStart; const char* afterTwo; };
  for (Case c : {Case{false, "LEFT: 3", "LEFT: 1"}, Case{true, "LEFT: 0/3", "LEFT: 2/3"}}) {
    SceneFixture s(count_scene(c.countDone));
    s.run_frames(1);
    const Text& text = *s.object("/Label").get<Text>();
    EXPECT_EQ(text.text(), c.atStart);
    s.scene.destroy(s.object("/Group/T1"));
    s.scene.destroy(s.object("/Group/T3"));
    s.run_frames(1);  // destroyed this frame: counted as gone before the sweep
    EXPECT_EQ(text.text(), c.afterTwo);
  }
}

}  // namespace
}  // namespace mb::test
