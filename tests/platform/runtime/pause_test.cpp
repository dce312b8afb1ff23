// The pause: outside the game's time. Paused frames run nothing of the game
// and hold game time; a tap in front goes on; a hold down as the pause came
// is let go; input scripts pause and return with their "app" steps.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/input/input_script.h"
#include "platform/runtime/registry.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

// These tests run frames of 0.02 s with a probe that notes each update and delayed call in this
// list, and then check which frames left a trace. The pause is entered by pause(), by going to the
// background or by an input script, and it is left by a tap. Fixture setup runs five frames first,
// so a test begins at frame 5, and take() hands over the notes and clears them. Events in the
// trace supply the frame, the time and the reason of each pause and resume.
std::vector<std::string> gSeen;

// Notes its frame steps, its delayed call and the pointer as gameplay reads it.
class PauseProbe : public Component {
 public:
  void on_update() override {
    const Input& in = scene().input();
    gSeen.push_back(fmt::format("update down={} held={} up={}", in.pointer_down(), in.pointer_held(), in.pointer_up()));
  }
  void ring() { gSeen.push_back(fmt::format("ring at {:.2f}", scene().time())); }
};
MB_REGISTER_COMPONENT(PauseProbe, [](ClassBuilder<PauseProbe>& c) { c.operation("ring", &PauseProbe::ring); });

class Pause : public ::testing::Test {
 protected:
  void SetUp() override {
    gSeen.clear();
    f.load(R"({"objects": [{"name": "A", "components": [{"type": "PauseProbe"}]}]})");
    f.scene.set_input_source(&f.pointer);
    // These are frames 0 to 4; the frame numbers in the script test below count on from here.
    f.run_frames(5);
    gSeen.clear();
  }
  std::vector<std::string> take() { return std::exchange(gSeen, {}); }
  void tap() {
    f.pointer.tap_at({100, 100});
    f.run_pointer();
  }
  test::SceneFixture f;
};

TEST_F(Pause, HoldsGameTimeAndRunsNothingOfTheGameUntilATapGoesOn) {
  // Asked for before the pause with 0.1 s to go, which is five frames of 0.02 s. All five are
  // still owed after the pause, so the call follows the fifth update.
  f.scene.find("/A")->get<PauseProbe>()->invoke("ring", 0.1);
  const FrameClock before = f.scene.clock();
  f.scene.pause("asked");
  f.run_frames(20);
  EXPECT_TRUE(f.scene.paused());
  EXPECT_TRUE(take().empty()) << "no frame step, no delayed call";
  EXPECT_DOUBLE_EQ(f.scene.time(), before.timeSeconds);
  EXPECT_NEAR(f.scene.unscaled_time(), before.unscaledTimeSeconds + 20 * 0.02, 1e-9) << "run time goes on";
  EXPECT_EQ(f.scene.frame(), before.frame + 20);
  EXPECT_DOUBLE_EQ(f.scene.time_scale(), 1.0);

  tap();  // two paused frames: the press, then the release that goes on
  EXPECT_FALSE(f.scene.paused());
  EXPECT_TRUE(take().empty()) << "the tap that goes on is the pause's, not the game's";
  f.run_frames(5);
  const std::string still = "update down=false held=false up=false";
  EXPECT_EQ(take(), (std::vector<std::string>{still, still, still, still, still,
                                              fmt::format("ring at {:.2f}", before.timeSeconds + 0.1)}))
      << "the call comes 0.1 s of game time after it was asked for, the pause not counted";
  auto pauses = f.events_of("pause");
  auto resumes = f.events_of("resume");
  ASSERT_EQ(pauses.size(), 1u);
  ASSERT_EQ(resumes.size(), 1u);
  EXPECT_EQ(pauses[0]["reason"], "asked");
  EXPECT_DOUBLE_EQ(resumes[0]["time"].get<double>(), before.timeSeconds);
  EXPECT_TRUE(f.events_of("timescale").empty()) << "the pause writes no time scale";
}

TEST_F(Pause, InTheBackgroundNothingGoesOnUntilATapBackInFront) {
  f.scene.set_in_background(true);
  tap();
  // Both ways of going on are tried while in the background, and both must fail; a tap made there
  // must not count later either, as the ten frames in front show.
  f.scene.resume();
  f.run_frames(2);
  EXPECT_TRUE(f.scene.paused()) << "in the background neither a tap nor resume() goes on";
  f.scene.set_in_background(false);
  f.run_frames(10);
  EXPECT_TRUE(f.scene.paused()) << "back in front it waits for a tap";
  tap();
  EXPECT_FALSE(f.scene.paused());
  ASSERT_EQ(f.events_of("pause").size(), 1u);
  EXPECT_EQ(f.events_of("pause")[0]["reason"], "background");
  EXPECT_TRUE(take().empty());
}

TEST_F(Pause, AHoldDownAsThePauseCameIsLetGoWhenItGoesOn) {
  f.pointer.press_at({50, 50});
  f.run_pointer();
  f.run_frames(1);
  // Drops the notes of the press, so that the last check sees only the frames after the pause.
  take();
  f.scene.set_in_background(true);  // the finger's release never comes
  f.scene.set_in_background(false);
  tap();
  f.run_frames(2);
  // Gameplay saw the pointer go down before the pause, so it must see one release afterwards, or
  // it would believe the hold goes on. The edge lasts a single frame, and the tap that ended the
  // pause leaves no press of its own.
  EXPECT_EQ(take(), (std::vector<std::string>{"update down=false held=false up=true",
                                              "update down=false held=false up=false"}));
}

TEST_F(Pause, AskedForDuringAFrameItBeginsAfterThatFrame) {
  InputScript script = InputScript::from_json(
      nlohmann::json::parse(R"([{"frame": 8, "app": "background"}, {"frame": 12, "app": "foreground"},
                                {"frame": 14, "pointer": "hold", "at": [10, 10], "frames": 1}])"),
      "inline");
  f.scene.set_input_source(&script);
  f.run_frames(20);
  auto pauses = f.events_of("pause");
  auto resumes = f.events_of("resume");
  ASSERT_EQ(pauses.size(), 1u);
  ASSERT_EQ(resumes.size(), 1u);
  EXPECT_EQ(pauses[0]["frame"], 9) << "frame 8 ran whole";
  EXPECT_EQ(resumes[0]["frame"], 16) << "pressed in frame 14, released in 15";
  // The run covers frames 5 to 24. Frames 9 to 15 are paused, which is 7 of the 20, so 4 + 9 = 13
  // updates remain.
  EXPECT_EQ(take().size(), 20u - 7u) << "frames 5 to 8 and 16 to 24 ran";
}

}  // namespace
}  // namespace mb
