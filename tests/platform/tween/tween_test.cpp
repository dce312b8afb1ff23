// Tween timing, start-time targets, chains, loops, stopping, destroyed
// objects, the kinds' values and the trace events.

#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/runtime/game_object.h"
#include "platform/tween/tween_service.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

// Frames of 1/16 s add up exactly, so positions can be checked tightly.
constexpr double kFrameSeconds = 0.0625;
constexpr float kTolerance = 1e-4f;

// The base class builds its scene before the initializer of `a` runs, so `a` can come straight
// from it. The reference is not cleared when a test destroys the object, so x() may be called only
// while it still exists.
struct TweenFixture : test::SceneFixture {
  GameObject& a = scene.create_object("A");
  // Pass multiples of 1/16 s: 0.5 is exactly 8 frames, and sums of such times stay exact.
  void run(double seconds) { run_seconds(seconds, kFrameSeconds); }
  float x() const { return a.position().x; }
  // Joins each trace event into "kind:phase" in the order it was recorded, so one vector
  // comparison checks order, number and absence together.
  std::vector<std::string> phases() const {
    std::vector<std::string> out;
    for (const auto& e : events_of("tween")) out.push_back(e["kind"].get<std::string>() + ":" +
                                                           e["phase"].get<std::string>());
    return out;
  }
};

// A time scale of 0 holds game time still. After 0.5 s the unscaled tween is half way to 4, at 2,
// and the scaled one is still at 0. The second run passes the 1 s duration, so only the unscaled
// one completes.
TEST(Tween, RunsOnGameTimeUnlessUnscaled) {
  for (bool unscaled : {false, true}) {
    TweenFixture f;
    f.scene.set_time_scale(0.0);
    int completions = 0;
    tween::move(f.a, {4, 0, 0}, 1.0f).ease(Ease::Linear).unscaled(unscaled).on_complete([&] { ++completions; });
    f.run(0.5);
    EXPECT_NEAR(f.x(), unscaled ? 2.0f : 0.0f, kTolerance) << "unscaled=" << unscaled;
    f.run(1.0);
    EXPECT_EQ(completions, unscaled ? 1 : 0);
  }
}

TEST(Tween, ReadsItsTargetsWhenItStartsAfterTheDelay) {
  TweenFixture f;
  GameObject& destination = f.scene.create_object("D");
  bool started = false;
  tween::move(f.a, destination, 1.0f).delay(0.5f).ease(Ease::Linear).on_start([&] { started = true; });
  f.run(0.25);
  f.a.set_position({2, 0, 0});  // both moved while the tween waits
  destination.set_position({6, 0, 0});
  EXPECT_FALSE(started);
  // 0.25 + 0.75 is 1 s: the 0.5 s delay and half of the 1 s play. Midway between the moved
  // positions 2 and 6 is 4; targets read at creation would give another value.
  f.run(0.75);  // half way
  EXPECT_TRUE(started);
  EXPECT_NEAR(f.x(), 4.0f, kTolerance);
  destination.set_position({100, 0, 0});  // no longer followed
  f.run(0.5);
  EXPECT_NEAR(f.x(), 6.0f, kTolerance);
}

TEST(Tween, CompletionStepsChainOnTheSameObject) {
  TweenFixture f;
  TweenHandle second;
  float endY = 0.0f;
  tween::move(f.a, {1, 0, 0}, 1.0f).on_complete([&] {
    second = tween::move(f.a, {1, 2, 0}, 0.5f).on_complete([&] {
      // Read inside the step, before the destroy on the next line, because the object cannot be
      // asked for its position afterwards.
      endY = f.a.position().y;
      f.scene.destroy(f.a);
    });
  });
  tween::scale(f.a, 3.0f, 2.0f);  // side by side: not stopped by the others
  // The first move completes at exactly 1 s and its step fills `second`, so the handle refers to a
  // playing tween by the check below. Its 0.5 s then end at 1.5 s, while the 2 s scale is still
  // under way.
  f.run(1.0);
  EXPECT_TRUE(second.running());
  EXPECT_NEAR(f.x(), 1.0f, kTolerance);
  f.run(0.5);
  EXPECT_FALSE(second.running());
  EXPECT_NEAR(endY, 2.0f, kTolerance);
  f.run(1.0);  // the scale tween loses its object: no crash, no completion
  const auto tweens = f.events_of("tween");
  ASSERT_EQ(tweens.size(), 6u);
  // The chained tween starts in the frame the first one completes, and ends
  // its full duration later.
  EXPECT_EQ(tweens[2]["phase"], "complete");
  EXPECT_EQ(tweens[3]["phase"], "start");
  EXPECT_EQ(tweens[2]["frame"], tweens[3]["frame"]);
  // The first move ends at 1.0 s and the chained one lasts 0.5 s. A chained tween that waited for
  // the next frame to start would end 0.0625 s later and fail here.
  EXPECT_NEAR(tweens[4]["time"].get<double>(), 1.5, 1e-9);
  EXPECT_EQ(f.phases(), (std::vector<std::string>{"move:start", "scale:start", "move:complete", "move:start",
                                                  "move:complete", "scale:stop"}));
}

// Both tweens on `a` write its position, so whichever writes last in a frame decides the result.
// The newer one sits in the lower slot, so a walk in plain slot order would let the 10 s tween
// overwrite it and leave x above 0.
TEST(Tween, TheTweenMadeLaterWinsEvenInAReusedSlot) {
  TweenFixture f;
  GameObject& other = f.scene.create_object("B");
  tween::move(other, {1, 0, 0}, 0.0625f);  // ends first and frees the lower slot
  tween::move(f.a, {100, 0, 0}, 10.0f);
  f.run(0.25);
  tween::move(f.a, {0, 5, 0}, 0.0625f);  // made later, placed in the freed slot
  f.run(0.0625);
  EXPECT_EQ(f.a.position(), glm::vec3(0, 5, 0));
}

// One row of the loop table. An `expectedCompletions` of 0 also means that the handle must still
// be running at `atSeconds`.
struct LoopCase {
  const char* name;
  int count;
  LoopMode mode;
  double atSeconds;
  float expectedX;
  int expectedCompletions;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in failure
// messages in place of its raw bytes.
void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }

class TweenLoops : public ::testing::TestWithParam<LoopCase> {};

TEST_P(TweenLoops, PlaysAndEndsWhereTheModeSays) {
  const LoopCase c = GetParam();
  TweenFixture f;
  int completions = 0;
  TweenHandle h = tween::move(f.a, {8, 0, 0}, 1.0f).ease(Ease::Linear).loop(c.count, c.mode).on_complete([&] {
    ++completions;
  });
  f.run(c.atSeconds);
  EXPECT_NEAR(f.x(), c.expectedX, kTolerance);
  EXPECT_EQ(completions, c.expectedCompletions);
  // A looped tween completes once, after its last play and not after each one, so the handle runs
  // exactly as long as no completion has been counted.
  EXPECT_EQ(h.running(), c.expectedCompletions == 0);
}

// Each play covers 8 units in 1 s, linearly. At 1.25 s the second play is a quarter through:
// Restart gives 8 * 0.25 = 2, PingPong on its way back gives 8 * 0.75 = 6. The count is the number
// of plays, so two ping-pong plays end at 0 and three end at 8. At 9.25 s nine plays are over and
// the tenth runs backwards, again giving 6. A count of -1 does not end.
INSTANTIATE_TEST_SUITE_P(Modes, TweenLoops,
                         ::testing::Values(LoopCase{"RestartSecondPlay", 2, LoopMode::Restart, 1.25, 2.0f, 0},
                                           LoopCase{"RestartEnd", 2, LoopMode::Restart, 3.0, 8.0f, 1},
                                           LoopCase{"PingPongWayBack", 2, LoopMode::PingPong, 1.25, 6.0f, 0},
                                           LoopCase{"PingPongEvenEndsAtStart", 2, LoopMode::PingPong, 3.0, 0.0f, 1},
                                           LoopCase{"PingPongOddEndsAtTarget", 3, LoopMode::PingPong, 3.0, 8.0f, 1},
                                           LoopCase{"PingPongEndless", -1, LoopMode::PingPong, 9.25, 6.0f, 0},
                                           LoopCase{"RestartEndless", -1, LoopMode::Restart, 9.25, 2.0f, 0}),
                         [](const ::testing::TestParamInfo<LoopCase>& info) { return info.param.name; });

TEST(Tween, StopEndsWithoutCompletion) {
  TweenFixture f;
  int completions = 0;
  TweenHandle playing = tween::move(f.a, {4, 0, 0}, 1.0f).ease(Ease::Linear).on_complete([&] { ++completions; });
  TweenHandle waiting = tween::move(f.a, {0, 4, 0}, 1.0f).delay(5.0f).on_complete([&] { ++completions; });
  f.run(0.5);
  playing.stop();
  waiting.stop();
  playing.stop();  // stale handles are harmless
  EXPECT_FALSE(playing.running());
  EXPECT_FALSE(waiting.running());
  // Reaches 6.5 s, past the 5 s delay and 1 s play of the waiting tween. Had its stop been lost, y
  // and the completion count would show it.
  f.run(6.0);
  EXPECT_EQ(completions, 0);
  EXPECT_NEAR(f.x(), 2.0f, kTolerance);
  EXPECT_EQ(f.a.position().y, 0.0f);
  EXPECT_EQ(f.phases(), (std::vector<std::string>{"move:start", "move:stop"}));  // the waiting one never started
}

// Covers three losses: the object of a playing move, the destination of a move still in its delay,
// and the object that a value tween is bound to.
TEST(Tween, EndsQuietlyWhenItsObjectsAreGone) {
  TweenFixture f;
  GameObject& b = f.scene.create_object("B");
  GameObject& destination = f.scene.create_object("D");
  int completions = 0;
  TweenHandle onA = tween::move(f.a, {4, 0, 0}, 1.0f).on_complete([&] { ++completions; });
  tween::move(b, destination, 1.0f).delay(0.5f).on_complete([&] { ++completions; });
  tween::value(f.a, 0.0f, 1.0f, 2.0f, [](float) {}).on_complete([&] { ++completions; });
  f.run(0.25);
  f.scene.destroy(f.a);
  f.scene.destroy(destination);
  // Checked before another frame runs: the handle must report the loss as soon as the object is
  // destroyed.
  EXPECT_FALSE(onA.running());
  f.run(2.0);
  EXPECT_EQ(completions, 0);
  // Zero active tweens shows that all three were removed, not merely left idle in the service.
  EXPECT_EQ(f.scene.system<TweenService>().active_count(), 0u);
  EXPECT_EQ(f.events_of("log").size(), 1u);  // the missing destination is reported
}

// The steady path keeps object pointers between frames: an object that a
// step destroys in the middle of the walk must still stop its tweens there.
TEST(Tween, StopsInTheFrameAStepDestroysItsObject) {
  TweenFixture f;
  GameObject& b = f.scene.create_object("B");
  tween::move(f.a, {1, 0, 0}, 0.25f).on_complete([&] { f.scene.destroy(b); });
  // Made after the tween on `a`, so it is still in the same frame's walk when that one's
  // completion step destroys `b` at 0.25 s. Running on to 0.5 s would reveal a stop that came a
  // frame late.
  tween::move(b, {0, 4, 0}, 1.0f);
  f.run(0.5);
  ASSERT_EQ(f.tween_events("/B", "move", "stop").size(), 1u);
  EXPECT_EQ(f.tween_events("/B", "move", "stop")[0]["frame"], f.tween_events("/A", "move", "complete")[0]["frame"]);
}

TEST(Tween, TurnsTheShortWayAndScalesUniformly) {
  TweenFixture f;
  f.a.set_local_euler_angles({350, 0, 0});
  tween::rotate_local(f.a, {10, 0, 0}, 1.0f).ease(Ease::Linear);
  f.a.set_local_scale({1, 2, 3});
  tween::scale(f.a, 5.0f, 1.0f);
  f.run(0.5);
  const float pitch = f.a.local_euler_angles().x;
  // The turn from 350 to 10 degrees is 20 degrees the short way, so half way is 0, which may read
  // as 0.001 or 359.999. Taking the smaller of the angle and 360 minus it accepts both.
  EXPECT_LT(std::min(pitch, 360.0f - pitch), 0.01f);  // through 0, not through 180
  f.run(0.5);
  EXPECT_NEAR(f.a.local_euler_angles().x, 10.0f, 0.01f);
  EXPECT_EQ(f.a.local_scale(), glm::vec3(5.0f));
}

// The parent's 90 degree turn makes the destination's world orientation differ from its local one,
// so a tween that copied the local angles would fail.
TEST(Tween, RotatesToTheDestinationsWorldOrientation) {
  TweenFixture f;
  GameObject& parent = f.scene.create_object("P");
  GameObject& destination = f.scene.create_object("D", &parent);
  parent.set_euler_angles({0, 90, 0});
  destination.set_local_euler_angles({30, 0, 0});
  tween::rotate(f.a, destination, 0.5f);
  f.run(0.5);
  const glm::quat target = destination.rotation();
  // A quaternion and its negation are the same rotation, so the dot product may be near 1 or -1;
  // its absolute value accepts either.
  EXPECT_GT(std::fabs(glm::dot(f.a.rotation(), target)), 0.99999f);
}

TEST(Tween, AccessorKindsChangeOnlyTheirPart) {
  TweenFixture f;
  glm::vec2 anchored{1, 1};
  Color color{0.2f, 0.4f, 0.6f, 0.0f};
  // The accessors capture locals by reference, so those variables must outlive the tweens that use
  // them.
  TweenAccess<glm::vec2> rect{[&] { return anchored; }, [&](const glm::vec2& v) { anchored = v; }};
  TweenAccess<Color> image{[&] { return color; }, [&](const Color& c) { color = c; }};
  // Only x is selected: (1, 1) goes to (9, 1) although the target's y is 9. The fade likewise
  // raises alpha from 0 to 1 and leaves the other three channels as they were.
  tween::anchored_position(f.a, rect, {9, 9}, 1.0f, TweenAxes::X);
  tween::fade(f.a, image, 1.0f, 1.0f).unscaled();
  f.run(1.0);
  EXPECT_EQ(anchored, glm::vec2(9, 1));
  EXPECT_EQ(color, Color(0.2f, 0.4f, 0.6f, 1.0f));
  tween::color(f.a, image, Color(1, 0, 0, 0.5f), 0.5f);
  f.run(0.5);
  EXPECT_EQ(color, Color(1, 0, 0, 0.5f));
}

TEST(Tween, FloatTweenCallsUpdateAfterEveryValue) {
  TweenFixture f;
  // -1 lies outside the tween's range of 0 to 2, so a value or update step that ran during the
  // delay would be noticed.
  float fade = -1.0f, copied = -1.0f;
  tween::value(f.a, 0.0f, 2.0f, 0.5f, [&](float v) { fade = v; }).delay(0.5f).on_update([&] { copied = fade; });
  f.run(0.375);
  EXPECT_EQ(copied, -1.0f);  // nothing during the delay
  f.run(0.625);
  // The delay and the duration end together at 1 s. An update step called before the value was set
  // would have copied the previous frame's value, below 2.
  EXPECT_EQ(copied, 2.0f);
}

TEST(Tween, TracesStartAndCompleteWithItsFields) {
  TweenFixture f;
  tween::move(f.a, {1, 0, 0}, 0.25f);
  f.run(0.5);
  const auto tweens = f.events_of("tween");
  ASSERT_EQ(tweens.size(), 2u);
  for (const auto& e : tweens) {
    EXPECT_EQ(e["object"], "/A");
    EXPECT_EQ(e["kind"], "move");
    EXPECT_EQ(e["duration"], 0.25);
  }
  EXPECT_EQ(tweens[0]["phase"], "start");
  EXPECT_EQ(tweens[1]["phase"], "complete");
  // Exact comparison works because 0.25 s is four frames of 1/16 s, with no rounding in the sum.
  EXPECT_EQ(tweens[1]["time"], 0.25);
}

// A negative duration and a NaN delay both count as zero, so the tween starts and completes within
// a single frame. Each bad time is logged separately, hence two events. NaN needs its own care,
// since a test such as `delay < 0` is false for it.
TEST(Tween, BadTimesAreReportedAndTakeNone) {
  TweenFixture f;
  int completions = 0;
  tween::move(f.a, {1, 0, 0}, -3.0f).delay(std::nanf("")).on_complete([&] { ++completions; });
  f.run(kFrameSeconds);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(f.x(), 1.0f);
  EXPECT_EQ(f.events_of("log").size(), 2u);
}

}  // namespace
}  // namespace mb

namespace mb {
namespace {

// Frame times that do not add up exactly in binary (0.02 s) must still end a
// tween on the frame its duration is reached, not one frame late.
TEST(TweenTiming, EndsOnTheFrameItsDurationIsReached) {
  for (float seconds : {0.1f, 0.2f, 0.3f, 0.5f, 0.6f, 1.0f}) {
    test::SceneFixture f;
    GameObject& a = f.scene.create_object("A");
    // Moves the clock off zero first, so the duration has to be measured from the time the tween
    // was made.
    f.scene.step(0.02);
    const double madeAt = f.scene.time();
    double completedAt = -1.0;
    tween::move(a, {1, 0, 0}, seconds).on_complete([&] { completedAt = f.scene.time(); });
    // 100 frames are 2 s, longer than the longest duration. Ending one frame late would miss by
    // 0.02 s, far beyond the tolerance, and a tween that did not complete would leave -1.
    f.run_frames(100);
    EXPECT_NEAR(completedAt - madeAt, seconds, 1e-4) << seconds << " s";
  }
}

}  // namespace
}  // namespace mb
