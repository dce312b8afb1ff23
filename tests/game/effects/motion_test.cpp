// The small motion components: bobbing, spinning, and moving back and forth
// until removed.

#include <cmath>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "game/effects/boxvibration.h"
#include "game/effects/object_movement_and_destroy.h"
#include "game/effects/rotate_continueously.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// `extra` is empty or ends with a comma, because the "components" key follows it directly, as in
// `"position": [1, 2, 3],`. Doubled braces are literal ones for the formatter.
std::string one_object(const std::string& extra, const std::string& component) {
  return fmt::format(R"({{"objects": [{{"name": "Box", {} "components": [{}]}}]}})", extra, component);
}

// ---------------------------------------------------------------- boxvibration

TEST(Boxvibration, BobsOneTenthAroundItsStartHeightOnceEveryTwoPiSeconds) {
  SceneFixture f(one_object(R"("position": [1, 2, 3],)", R"({"type": "boxvibration"})"));
  GameObject& box = f.object("/Box");
  float lowest = 2.0f, highest = 2.0f;
  for (int frame = 1; frame <= 315; ++frame) {  // 6.3 s
    f.run_frames(1);
    const glm::vec3 p = box.position();
    // With the default speed the phase is simply the elapsed time, 0.02 per frame, and the height
    // is measured from the start height, so errors must not pile up over the frames.
    ASSERT_NEAR(p.y, 2.0f + 0.1f * std::sin(0.02f * frame), 1e-4f) << "frame " << frame;
    ASSERT_EQ(glm::vec2(p.x, p.z), glm::vec2(1.0f, 3.0f));
    lowest = std::min(lowest, p.y);
    highest = std::max(highest, p.y);
  }
  // Frames only sample the sine, so the extremes are met approximately: the crest at phase 1.571
  // falls between frames 78 and 79.
  EXPECT_NEAR(lowest, 1.9f, 1e-3f);
  EXPECT_NEAR(highest, 2.1f, 1e-3f);
  // 315 frames end at phase 6.3, just past 6.283: 0.1 x sin(6.3) is about 0.0017, which the
  // tolerance has to admit.
  EXPECT_NEAR(box.position().y, 2.0f, 2e-3f);  // a full cycle after 2 pi s
}

TEST(Boxvibration, WhileDisabledThePhaseHoldsAndTheBobbingResumesAroundTheSameStart) {
  SceneFixture f(one_object(R"("position": [0, 5, 0],)", R"({"type": "boxvibration", "speed": 2, "amount": 0.5})"));
  GameObject& box = f.object("/Box");
  auto& bob = f.component<boxvibration>("/Box");
  f.run_frames(10);  // phase 0.4
  bob.set_enabled(false);
  // About 5.195, that is 5 + 0.5 x sin(0.4).
  const float held = box.position().y;
  f.run_frames(30);
  EXPECT_EQ(box.position().y, held);
  bob.set_enabled(true);
  f.run_frames(10);  // phase 0.8
  // Tells two mistakes apart from the right result: counting the 30 disabled frames would put the
  // phase at 2.0, and taking a new start height on enabling would centre the motion on 5.195
  // instead of 5.
  EXPECT_NEAR(box.position().y, 5.0f + 0.5f * std::sin(0.8f), 1e-4f);
}

// ---------------------------------------------------------------- rotate_continueously

TEST(RotateContinueously, SpinsAboutItsOwnUpAxis) {
  struct Case {
    const char* fields;
    double seconds;
    float expectedDegrees;
  };
  // The expected angle is speed times seconds: -45 for 2 s gives -90. The first case shows the
  // default of 90 degrees per second.
  const Case cases[] = {{"", 1.0, 90.0f}, {R"(, "rotationSpeed": -45)", 2.0, -90.0f}, {R"(, "rotationSpeed": 0)", 1.0, 0.0f}};
  for (const Case& c : cases) {
    // Tilted so that its own up axis is not the world's.
    SceneFixture f(one_object(R"("rotation": [0, 0, 90],)", std::string(R"({"type": "rotate_continueously")") +
                                                                 c.fields + "}"));
    GameObject& box = f.object("/Box");
    const glm::quat start = box.rotation();
    f.run_seconds(c.seconds);
    // The turn is multiplied on the right, which applies it in the box's own frame; on the left it
    // would turn about the world's y axis.
    const glm::quat expected = start * glm::angleAxis(glm::radians(c.expectedDegrees), glm::vec3(0, 1, 0));
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(box.rotation(), expected)), 1.0f, 1e-5f) << c.fields;
    // The spin axis itself must stay put; after the tilt it points along world -x.
    EXPECT_NEAR(glm::distance(box.up(), start * glm::vec3(0, 1, 0)), 0.0f, 1e-5f) << c.fields;
  }
}

// ---------------------------------------------------------------- ObjectMovementAndDestroy

// Up along world +x: out past 2, back past -2, then gone in the next frame.
TEST(ObjectMovementAndDestroy, TurnsAtBothThresholdsAndGoesTheFrameAfterTheSecondTurn) {
  SceneFixture f(one_object(R"("rotation": [0, 0, -90],)", R"({"type": "ObjectMovementAndDestroy"})"));
  ObjectRef box = &f.object("/Box");
  float highest = 0.0f;
  int frame = 0;
  // The frame limit ends the loop if the box never comes back; the trip needs about 51 frames.
  while (box.valid() && box->position().x > -2.0f && frame < 200) {
    f.run_frames(1);
    ++frame;
    // The reference is tested before each use, since the box may be removed during the frame just
    // run.
    highest = std::max(highest, box.valid() ? box->position().x : highest);
  }
  ASSERT_TRUE(box.valid()) << "removed before it came back past -2";
  EXPECT_GE(highest, 2.0f);
  EXPECT_LT(highest, 2.0f + 0.12f + 1e-4f);  // turns on the first frame past the threshold (6 units/s)
  // The path is out to `highest`, back to 0 and on to -2. The last frame can overshoot by up to
  // one step of 0.12, which the tolerance covers.
  EXPECT_NEAR(frame * 0.02 * 6.0, 2.0 * highest + 2.0, 0.15);  // out and back at 6 units per second
  f.run_frames(1);
  EXPECT_FALSE(box.valid());
}

TEST(ObjectMovementAndDestroy, RemovalAndEndlessMotionByCase) {
  struct Case {
    const char* name;
    const char* rotation;
    const char* fields;
    int frames;
    bool removed;
    float expectedY;  // world y when kept
  };
  // One frame moves 6 x 0.02 = 0.12. After 16 frames the box is at 1.92, after 17 at 2.04, the
  // first position past 2, so it turns in frame 17 and is gone in frame 18. Rising without a turn,
  // 500 frames make 60.
  const Case cases[] = {
      {"no turns asked: gone in its first frame", "[0, 0, -90]", R"(, "numberOfMoves": 0)", 1, true, 0},
      {"negative count: gone at once", "[0, 0, -90]", R"(, "numberOfMoves": -3)", 1, true, 0},
      {"one turn: gone the frame after reaching 2", "[0, 0, -90]", R"(, "numberOfMoves": 1)", 18, true, 0},
      {"one turn: still there on the turning frame", "[0, 0, -90]", R"(, "numberOfMoves": 1)", 17, false, 0},
      {"up axis without x: never turns, keeps rising", "[0, 0, 0]", "", 500, false, 60.0f},
  };
  for (const Case& c : cases) {
    SceneFixture f(one_object(fmt::format(R"("rotation": {},)", c.rotation),
                             std::string(R"({"type": "ObjectMovementAndDestroy")") + c.fields + "}"),
                   true);  // the negative count is refused by the validator
    ObjectRef box = &f.object("/Box");
    f.run_frames(c.frames);
    EXPECT_EQ(!box.valid(), c.removed) << c.name;
    // An `expectedY` of 0 also means the height is not checked, as in the kept case that moves
    // along x.
    if (!c.removed && c.expectedY != 0.0f) {
      EXPECT_NEAR(box->position().y, c.expectedY, 1e-2f) << c.name;
    }
  }
}

TEST(ObjectMovementAndDestroy, NegativeCountIsReportedByField) {
  SceneFixture f(one_object("", R"({"type": "ObjectMovementAndDestroy", "numberOfMoves": -1})"), true);
  f.run_frames(1);
  // Matches only up to the field name, so the rest of the message may be reworded; the object path
  // and field must stay.
  EXPECT_EQ(f.log_count("test.json: /Box: ObjectMovementAndDestroy.numberOfMoves"), 1);
}

}  // namespace
}  // namespace mb::test
