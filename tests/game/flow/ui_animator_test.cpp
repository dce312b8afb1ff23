// UI elements animated when switched on: start state, tweens after a delay,
// flashes, pops, repeats, paused time, and the scene's UI events.

#include <optional>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "game/flow/ui_animator.h"
#include "platform/tween/easing.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// The events and look() find the panel by this path, so it must match the names in ui_scene.
constexpr const char* kPanel = "/Canvas/Panel";

// A panel that is off, with a rectangle, an image, a text and the animator
// with `fields`; a second element `label` for tests that need two; a target
// for OnCompleteDisable.
std::string ui_scene(const std::string& fields, const std::string& label = "") {
  return fmt::format(R"({{"objects": [{{"name": "Canvas", "components": [{{"type": "Canvas"}}], "children": [
    {{"name": "Panel", "active": false, "components": [
      {{"type": "RectTransform", "anchoredPosition": [10, 40]}},
      {{"type": "Image", "color": [0.2, 0.4, 0.6, 0.8]}},
      {{"type": "Text", "color": [0, 0, 0, 1]}},
      {{"type": "UIAnimator"{}}}]}},
    {{"name": "Label", "active": false, "components": [
      {{"type": "RectTransform"}}, {{"type": "Text", "color": [0, 0, 0, 1]}}, {{"type": "UIAnimator"{}}}]}},
    {{"name": "Target"}}]}}]}})",
                     fields, label);
}

// Holds all the values an animator can change, so each test also notices a change to something
// that should have stayed put.
struct Look {
  glm::vec2 position;
  Color image;
  Color text;
  float scale;
};

// Repeats the values authored for the panel in ui_scene; the two must be changed together.
const Look kUntouched{{10, 40}, {0.2f, 0.4f, 0.6f, 0.8f}, {0, 0, 0, 1}, 1.0f};

// Reads the element's present state. The image is optional because the label has none, and a
// default colour then fills the field. The rectangle and the text are used without a check, so the
// path must lead to an element with both.
Look look(const SceneFixture& f, const char* path = kPanel) {
  const GameObject& o = f.object(path);
  const Image* image = o.get<Image>();
  const glm::vec3 scale = o.local_scale();
  // Only x is returned as the scale, so the three axes must agree for that one number to be the
  // truth.
  EXPECT_TRUE(scale.x == scale.y && scale.x == scale.z) << path << ": the scale is not uniform";
  return {o.get<RectTransform>()->anchored_position(), image ? image->color() : Color(), o.get<Text>()->color(),
          scale.x};
}

void expect_color(const Color& a, const Color& b, const std::string& what) {
  // Measures one distance over red, green, blue and alpha together, so small errors in several
  // channels add up.
  EXPECT_NEAR(glm::distance(a.vec(), b.vec()), 0.0f, 1e-4f) << what << ": (" << a.r << ", " << a.g << ", " << a.b
                                                            << ", " << a.a << ")";
}

void expect_look(const Look& actual, const Look& expected, const std::string& what) {
  EXPECT_NEAR(glm::distance(actual.position, expected.position), 0.0f, 1e-3f) << what << ": position";
  expect_color(actual.image, expected.image, what + ": image");
  expect_color(actual.text, expected.text, what + ": text");
  EXPECT_NEAR(actual.scale, expected.scale, 1e-4f) << what << ": scale";
}

// Game time at which the panel's first tween of `kind` started.
double tween_start(const SceneFixture& f, std::string_view kind) {
  // Events are searched in the order they were recorded, so the first match is the earliest start.
  for (const auto& e : f.events)
    if (e["event"] == "tween" && e["object"] == kPanel && e["kind"] == kind && e["phase"] == "start")
      return e["time"].get<double>();
  // Marks the test as failed but does not stop it; the 0 only lets the caller go on.
  ADD_FAILURE() << "no " << kind << " tween started";
  return 0.0;
}

// Counts starts on every object in the scene, not just on the panel, so 0 means that nothing moved
// at all.
int tween_starts(const SceneFixture& f) {
  int n = 0;
  for (const auto& e : f.events) n += e["event"] == "tween" && e["phase"] == "start" ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------- start and end states

TEST(UIAnimator, SwitchingOnSetsTheStartStateAtOnceAndTweensToTheEndState) {
  struct Case {
    const char* name;
    const char* fields;
    Look start;
    std::optional<Look> end;  // after 3 s; unset where tweens share a value
  };
  // A colour tween without a StartColor begins at fully transparent white, which is what white0
  // expects.
  const Color white0(1, 1, 1, 0), red(1, 0, 0, 1);
  // Two cases end where a plain tween would not: the fade flash rises and falls again, so its
  // alpha ends at 0 and not at the 0.3 it began with, and the pop returns from 1.2 to its start
  // scale 0.3.
  const Case cases[] = {
      {"defaults", "", kUntouched, kUntouched},
      {"x only", R"("MoveInX": true, "StartX": -300, "EndX": 100)", {{-300, 40}, kUntouched.image, kUntouched.text, 1},
       Look{{100, 40}, kUntouched.image, kUntouched.text, 1}},
      {"y only", R"("MoveInY": true, "StartY": -50, "EndY": 200)", {{10, -50}, kUntouched.image, kUntouched.text, 1},
       Look{{10, 200}, kUntouched.image, kUntouched.text, 1}},
      {"x and y", R"("MoveInX": true, "StartX": -300, "EndX": 100, "MoveInY": true, "StartY": -50, "EndY": 200)",
       {{-300, -50}, kUntouched.image, kUntouched.text, 1}, Look{{100, 200}, kUntouched.image, kUntouched.text, 1}},
      {"fade flash", R"("DoFade": true, "StartAlpha": 0.3)", {{10, 40}, {0.2f, 0.4f, 0.6f, 0.3f}, kUntouched.text, 1},
       Look{{10, 40}, {0.2f, 0.4f, 0.6f, 0}, kUntouched.text, 1}},
      {"colour of image and text", R"("DoColorTween": true, "isText": true, "EndColor": [1, 0, 0, 1])",
       {{10, 40}, white0, white0, 1}, Look{{10, 40}, red, red, 1}},
      {"colour of the text only", R"("DoColorTween": true, "isImage": false, "isText": true, "EndColor": [1, 0, 0, 1])",
       {{10, 40}, kUntouched.image, white0, 1}, Look{{10, 40}, kUntouched.image, red, 1}},
      {"start colour replaces the fade's alpha",
       R"("DoFade": true, "StartAlpha": 0.3, "DoColorTween": true, "StartColor": [0, 0, 1, 0.9])",
       {{10, 40}, {0, 0, 1, 0.9f}, kUntouched.text, 1}, std::nullopt},
      {"scale once", R"("ScaleXY": true, "StartScale": 0.5, "EndScale": 2)",
       {{10, 40}, kUntouched.image, kUntouched.text, 0.5f}, Look{{10, 40}, kUntouched.image, kUntouched.text, 2}},
      {"pop", R"("ScaleXY": true, "PopingEffect": true, "StartScale": 0.3, "EndScale": 1.2)",
       {{10, 40}, kUntouched.image, kUntouched.text, 0.3f}, Look{{10, 40}, kUntouched.image, kUntouched.text, 0.3f}},
  };
  for (const Case& c : cases) {
    // The fields are pasted straight after the component's type, so they need a leading comma; the
    // empty default case must add none, or the JSON would not parse.
    SceneFixture f(ui_scene(*c.fields ? std::string(", ") + c.fields : ""));
    f.run_frames(1);
    f.object(kPanel).set_active(true);
    // No frame has run since the switch-on, so the start state must be set during set_active,
    // before the element could be drawn in its old place.
    expect_look(look(f), c.start, std::string(c.name) + " at once");
    f.run_seconds(3.0);
    // The case without an end has a fade and a colour tween both writing the image's alpha, so
    // only its start is fixed here.
    if (c.end) expect_look(look(f), *c.end, std::string(c.name) + " at the end");
    // After three seconds no routine may be left waiting, even in the cases with two stages.
    EXPECT_EQ(f.scene.running_routines(), 0u) << c.name;
  }
}

// ---------------------------------------------------------------- timing

TEST(UIAnimator, FadeFlashRisesInHalfTheTimeAndFallsInTheOtherHalf) {
  // A time of 1 is split into a rise of 0.5 s and a fall of 0.5 s, both after the 0.2 s delay.
  SceneFixture f(ui_scene(R"(, "DoFade": true, "time": 1, "delay": 0.2)"));
  f.object(kPanel).set_active(true);
  EXPECT_EQ(look(f).image.a, 0.0f);
  const double on = f.scene.time();
  f.run_to_game_time(on + 0.1);
  EXPECT_EQ(look(f).image.a, 0.0f);  // still waiting out the delay
  f.run_to_game_time(on + 0.2);
  const double t0 = tween_start(f, "fade");
  // The tween can begin only on a frame, so its start may be up to one 0.02 s frame off. The
  // samples below count from the real start to keep that out of the curve.
  EXPECT_NEAR(t0 - on, 0.2, 0.021);
  // Here u is the share of one half, so 0.4 is read 0.2 s after the start and must give alpha 0.4.
  for (double u : {0.2, 0.4, 0.8}) {  // fade-in, linear
    f.run_to_game_time(t0 + 0.5 * u);
    EXPECT_NEAR(look(f).image.a, u, 1e-3) << "in at " << u;
  }
  for (double u : {0.2, 0.4, 1.0}) {  // fade-out, default easing
    // The first 0.5 skips the rise. At u = 1 the whole second is over and alpha is 0.
    f.run_to_game_time(t0 + 0.5 + 0.5 * u);
    EXPECT_NEAR(look(f).image.a, 1.0 - evaluate_ease(kDefaultEase, float(u)), 1e-3) << "out at " << u;
  }
  expect_color(look(f).image, Color(0.2f, 0.4f, 0.6f, 0.0f), "rgb kept");
}

TEST(UIAnimator, PopGrowsWithTheScaleEasingAndShrinksBackInHalfTheTimeEach) {
  // The scale goes from 0 to 1 and back, so the scale read is the eased value itself and can be
  // compared directly with evaluate_ease.
  SceneFixture f(ui_scene(R"(, "ScaleXY": true, "PopingEffect": true, "StartScale": 0, "EndScale": 1, "ScaleTime": 1)"));
  f.object(kPanel).set_active(true);
  EXPECT_EQ(f.object(kPanel).local_scale(), glm::vec3(0.0f));
  // The tween's start must be in the event list before tween_start looks for it.
  f.run_frames(2);
  const double t0 = tween_start(f, "scale");
  // Growing follows the scale's own easing, a bounce by default, while shrinking back below uses
  // the general default easing.
  for (double u : {0.2, 0.4, 0.8, 1.0}) {
    f.run_to_game_time(t0 + 0.5 * u);
    EXPECT_NEAR(look(f).scale, evaluate_ease(Ease::InOutBounce, float(u)), 1e-3) << "out at " << u;
  }
  for (double u : {0.4, 1.0}) {
    f.run_to_game_time(t0 + 0.5 + 0.5 * u);
    EXPECT_NEAR(look(f).scale, 1.0 - evaluate_ease(kDefaultEase, float(u)), 1e-3) << "back at " << u;
  }
  // The pop must land on exactly 0, not merely near it, or a speck of the element would stay.
  EXPECT_EQ(f.object(kPanel).local_scale(), glm::vec3(0.0f));
}

// At time scale 0 the unscaled tweens run; a delay, the fade-out and scaled
// tweens wait for time to run again.
TEST(UIAnimator, PausedTimeHoldsOnlyWhatRunsOnGameTime) {
  struct Case {
    const char* name;
    const char* fields;
    bool animatesWhilePaused;
  };
  // With a delay even the unscaled tweens stay put, because the delay itself waits on game time
  // and they are never started during the pause.
  const Case cases[] = {{"unscaled", "", true},
                        {"unscaled after a delay", R"(, "delay": 0.5)", false},
                        {"scaled", R"(, "IgnoreTimescale": false)", false}};
  const std::string panel = R"(, "MoveInX": true, "StartX": -300, "EndX": 100, "DoFade": true, "StartAlpha": 0,
                                "ScaleXY": true, "StartScale": 0, "EndScale": 2)";
  // The colour tween sits on a second element, since on the panel it would write the same image
  // alpha as the fade.
  const std::string label = R"(, "isImage": false, "isText": true, "DoColorTween": true, "EndColor": [1, 0, 0, 1])";
  for (const Case& c : cases) {
    SceneFixture f(ui_scene(panel + c.fields, label + c.fields));
    // Time stops before either element is switched on, so everything they start begins during the
    // pause.
    f.scene.set_time_scale(0.0);
    f.run_frames(1);
    f.object(kPanel).set_active(true);
    f.object("/Canvas/Label").set_active(true);
    // Three seconds of frames pass while game time stands still, enough for the unscaled tweens to
    // finish.
    f.run_seconds(3.0);
    const Look paused = look(f), pausedLabel = look(f, "/Canvas/Label");
    EXPECT_EQ(paused.position.x, c.animatesWhilePaused ? 100.0f : -300.0f) << c.name;
    EXPECT_EQ(paused.image.a, c.animatesWhilePaused ? 1.0f : 0.0f) << c.name;  // risen, not falling
    EXPECT_EQ(paused.scale, c.animatesWhilePaused ? 2.0f : 0.0f) << c.name;
    expect_color(pausedLabel.text, c.animatesWhilePaused ? Color(1, 0, 0, 1) : Color(1, 1, 1, 0), c.name);

    f.scene.set_time_scale(1.0);
    f.run_seconds(3.0);
    const Look resumed = look(f);
    EXPECT_EQ(resumed.position.x, 100.0f) << c.name;
    // In the unscaled case the rise was already done, and only now can the fade-out run. In the
    // other two both halves run after the pause. All end at 0.
    EXPECT_EQ(resumed.image.a, 0.0f) << c.name;
    EXPECT_EQ(resumed.scale, 2.0f) << c.name;
    expect_color(look(f, "/Canvas/Label").text, Color(1, 0, 0, 1), c.name);
  }
}

// ---------------------------------------------------------------- repeats and switching off

TEST(UIAnimator, RepeatsEveryIntervalWhileOnAndStopsWhenSwitchedOff) {
  // Each slide is over well within the five-second interval, so the panel rests at 100 until a
  // repeat puts it back to 0.
  SceneFixture f(ui_scene(R"(, "MoveInX": true, "StartX": 0, "EndX": 100, "Repeating": true, "RepeatingTime": 5)"));
  f.run_frames(1);
  const double on = f.scene.time();
  f.object(kPanel).set_active(true);
  for (int repeat = 1; repeat <= 3; ++repeat) {
    f.run_to_game_time(on + 5.0 * repeat - 0.02);  // the frame before the repeat
    EXPECT_EQ(look(f).position.x, 100.0f) << "before repeat " << repeat;
    f.run_frames(1);
    EXPECT_EQ(look(f).position.x, 0.0f) << "repeat " << repeat << " jumps back to the start";
  }
  std::vector<double> times;
  // The repeats are recorded as calls to RepeatMethod. Their times are taken from the switch-on,
  // giving 5, 10 and 15 s, so the interval must not drift.
  for (const auto& e : f.events_of("call"))
    if (e["operation"] == "RepeatMethod") times.push_back(e["time"].get<double>() - on);
  ASSERT_EQ(times.size(), 3u);
  for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 5.0 * double(i + 1), 1e-6);

  // Switches the panel off in the middle of the third repeat's slide.
  f.run_seconds(0.5);
  f.object(kPanel).set_active(false);
  f.run_seconds(12.0);
  // Twelve more seconds would have held two further repeats, at 20 and 25 s, so the count staying
  // at 3 shows that switching off ended them.
  EXPECT_EQ(f.events_of("call").size(), 3u);
  EXPECT_EQ(look(f).position.x, 100.0f);  // the running slide played on while off
}

TEST(UIAnimator, SwitchedOffDuringTheDelayNoTweenStarts) {
  SceneFixture f(ui_scene(R"(, "MoveInX": true, "StartX": -300, "EndX": 100, "delay": 1)"));
  f.object(kPanel).set_active(true);
  // Half of the one-second delay has passed, so the slide is still pending when the panel goes
  // off.
  f.run_seconds(0.5);
  f.object(kPanel).set_active(false);
  f.run_seconds(2.0);
  f.object(kPanel).set_active(true);  // a new run starts from the start state
  // Off again with no frame in between, so the second run is cancelled before its delay has even
  // begun to count.
  f.object(kPanel).set_active(false);
  f.run_seconds(2.0);
  EXPECT_EQ(tween_starts(f), 0);
  // Switching on put the panel at its start position, and with no tween started it stays there.
  EXPECT_EQ(look(f).position.x, -300.0f);
  EXPECT_EQ(f.scene.running_routines(), 0u);
}

// ---------------------------------------------------------------- UI events

// Buttons and scenes start an animator that does not start itself by name.
TEST(UIAnimator, DoAnimateCalledByNameRunsTheAnimation) {
  // StartOnEnable is off, so switching the panel on must leave even the start position alone; only
  // the call by name sets the animation going.
  SceneFixture f(ui_scene(R"(, "StartOnEnable": false, "MoveInX": true, "StartX": -300, "EndX": 100, "time": 0.5)"));
  f.object(kPanel).set_active(true);
  f.run_frames(2);
  expect_look(look(f), kUntouched, "before the call");
  ASSERT_TRUE(f.scene.call_operation(f.component<UIAnimator>(kPanel), "DoAnimate"));
  f.run_seconds(1.0);
  EXPECT_EQ(look(f).position, glm::vec2(100, 40));
}

// True jumps to StartX and slides to EndX; false jumps to EndX and slides back to StartX. MoveInX
// is left unset, so switching the panel on does not move it first.
TEST(UIAnimator, MoveXInOutSlidesInOrOutFromTheMatchingEnd) {
  struct Case {
    bool status;
    float jumpTo, endAt;
  };
  for (const Case& c : {Case{true, -300, 100}, Case{false, 100, -300}}) {
    SceneFixture f(ui_scene(R"(, "StartX": -300, "EndX": 100, "time": 0.5)"));
    f.object(kPanel).set_active(true);
    f.run_frames(2);
    // The argument is handed over by pointer, so it needs a named JSON value to point to.
    const nlohmann::json status = c.status;
    ASSERT_TRUE(f.scene.call_operation(f.component<UIAnimator>(kPanel), "MoveXInOut", &status));
    EXPECT_EQ(look(f).position, glm::vec2(c.jumpTo, 40)) << c.status;
    f.run_seconds(0.3);
    // At 0.3 s of the 0.5 s slide the panel must have left its jump position; at 0.6 s it must be
    // exactly at the other end, with y still 40.
    EXPECT_GT(std::abs(look(f).position.x - c.jumpTo), 1.0f) << c.status;
    f.run_seconds(0.3);
    EXPECT_EQ(look(f).position, glm::vec2(c.endAt, 40)) << c.status;
  }
}

TEST(UIAnimator, OnCompleteDisableSwitchesTheChosenObjectOffOnlyWhenAllowed) {
  struct Case {
    const char* fields;
    bool targetOn;
    int faults;
  };
  // The object goes off only when the flag and the object are both set. An object without the flag
  // is quietly left alone, while the flag without an object is reported.
  const Case cases[] = {{R"(, "DisableOnComplete": true, "DisableObject": "/Canvas/Target")", false, 0},
                        {R"(, "DisableObject": "/Canvas/Target")", true, 0},
                        {R"(, "DisableOnComplete": true)", true, 1}};
  for (const Case& c : cases) {
    SceneFixture f(ui_scene(c.fields));
    f.run_frames(1);
    // The panel is still off here, so the call by name must reach an animator on an inactive
    // element.
    ASSERT_TRUE(f.scene.call_operation(f.component<UIAnimator>(kPanel), "OnCompleteDisable"));
    EXPECT_EQ(f.object("/Canvas/Target").active_self(), c.targetOn) << c.fields;
    EXPECT_EQ(f.log_count("UIAnimator.DisableObject"), c.faults) << c.fields;
  }
}

// ---------------------------------------------------------------- faults

TEST(UIAnimator, SceneFaultsAreReportedByFieldAndSkipped) {
  // Each element lacks something its animator asks for or holds a value it cannot use, and the
  // field is the name the message must carry.
  struct Case {
    const char* components;  // of an element that is off
    const char* field;
  };
  const Case cases[] = {
      {R"({"type": "RectTransform"}, {"type": "UIAnimator", "MoveInX": true, "XEasy": 99})", "XEasy"},
      {R"({"type": "RectTransform"}, {"type": "Image"}, {"type": "UIAnimator", "DoFade": true, "isImage": false})",
       "DoFade"},
      {R"({"type": "UIAnimator", "MoveInX": true, "EndX": 50})", "_thisRect"},
      {R"({"type": "RectTransform"}, {"type": "UIAnimator", "DoColorTween": true})", "isImage"},
      {R"({"type": "RectTransform"}, {"type": "Image"}, {"type": "UIAnimator", "DoColorTween": true, "isText": true})",
       "isText"},
      {R"({"type": "RectTransform"}, {"type": "UIAnimator", "Repeating": true, "RepeatingTime": 0})",
       "RepeatingTime"},
  };
  for (const Case& c : cases) {
    // Only this outer text needs doubled braces; the components are pasted in as they are, so
    // theirs stay single.
    SceneFixture f(fmt::format(R"({{"objects": [{{"name": "Canvas", "components": [{{"type": "Canvas"}}],
        "children": [{{"name": "Bad", "active": false, "components": [{}]}}]}}]}})",
                              c.components));
    for (int i = 0; i < 3; ++i) {  // reported once, however often it is switched on
      f.object("/Canvas/Bad").set_active(true);
      // A second on each time lets tweens or repeats that should have been skipped run into the
      // fault again.
      f.run_seconds(1.0);
      f.object("/Canvas/Bad").set_active(false);
    }
    EXPECT_EQ(f.log_count(fmt::format("test.json: /Canvas/Bad: UIAnimator.{}", c.field)), 1) << c.field;
  }
}

// The pop's way back and the fade-out are second stages that start when the first tween ends, so
// they depend on the animator still being there.
TEST(UIAnimator, ARemovedAnimatorIsNotCalledBackByItsRunningTweens) {
  SceneFixture f(ui_scene(R"(, "ScaleXY": true, "PopingEffect": true, "StartScale": 0, "EndScale": 1, "DoFade": true)"));
  f.object(kPanel).set_active(true);
  f.run_seconds(0.1);
  // Removes only the component, during the first stage. The panel and its image stay, so the
  // tweens already running can finish on them.
  f.scene.destroy(f.component<UIAnimator>(kPanel));
  f.run_seconds(2.0);
  EXPECT_EQ(look(f).scale, 1.0f);       // grew, never popped back
  EXPECT_EQ(look(f).image.a, 1.0f);     // rose, never faded out
  EXPECT_TRUE(f.events_of("call").empty());
}

}  // namespace
}  // namespace mb::test
