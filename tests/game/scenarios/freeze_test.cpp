// The freeze scenario on a small scene: holding the pointer dims the light,
// moves the sun, sinks the temperature bar and thickens the fog until the
// freeze brings frost, success animations and the win panel; a countdown
// running out first ends it with fail animations.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/flow/countdown_timer.h"
#include "game/scenarios/fog_controller.h"
#include "game/scenarios/frost_effect.h"
#include "game/scenarios/sun_move.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/render/light.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_system.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

using nlohmann::json;

// Keeps what every image pass was asked to draw with.
class OverlayRecorder : public RenderBackend {
 public:
  // Numbers are copied while the pass is being drawn, so the first and last pass can be compared
  // although the material's values change between them.
  struct Pass {
    ShaderKind shader;
    float blendAmount, edgeSharpness, seeThroughness, distortion;
    TexturePtr blendTex, bumpMap;
  };
  // Kept in drawing order and not cleared between frames, so its size is the number of overlay
  // frames so far.
  std::vector<Pass> passes;

  void begin_frame(RenderSystem&) override {}
  void draw_camera(RenderSystem&, Camera&) override {}
  // The values are matched to Pass by position. Four neighbours are floats, so a swapped pair
  // would still compile and only show up as wrong numbers in the tests.
  void image_pass(RenderSystem&, const Material& m) override {
    passes.push_back({m.shader().kind(), m.get_float("_BlendAmount"), m.get_float("_EdgeSharpness"),
                      m.get_float("_SeeThroughness"), m.get_float("_Distortion"), m.get_texture("_BlendTex"),
                      m.get_texture("_BumpMap")});
  }
  void end_frame(RenderSystem&) override {}
};

// The object at `path` in a scene document.
json& object_in(json& document, const std::string& path) {
  // Walks the path one name at a time. For "/Lighting/Key", start 1 and end 9 give "Lighting",
  // then start 10 and end 13 give "Key"; start becomes 14, past the size of 13, and the loop ends.
  json* objects = &document["objects"];
  json* found = nullptr;
  for (size_t start = 1; start <= path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string name = path.substr(start, end - start);
    // The first name is looked up among the top-level objects, each later one among the children
    // of the object just found. at() throws if there is no "children" key, where operator[] would
    // add one to the document.
    if (found) objects = &found->at("children");
    found = nullptr;
    // There is no early exit, so among siblings of the same name the last one wins.
    for (json& o : *objects)
      if (o["name"] == name) found = &o;
    if (!found) throw std::runtime_error("no object " + path);
    start = end + 1;
  }
  // A reference into the document, not a copy: writing through it is how the patches take effect.
  return *found;
}

// The component of `type` on the object at `path` in a scene document.
json& component_in(json& document, const std::string& path, const std::string& type) {
  // Gives the first component of that type. A missing one throws, so a patch that no longer fits
  // the scene file stops the test instead of silently changing nothing.
  for (json& c : object_in(document, path)["components"])
    if (c["type"] == type) return c;
  throw std::runtime_error("no " + type + " on " + path);
}

using Patch = std::function<void(json&)>;

// Patches that set one field of one component.
Patch set_field(std::string path, std::string type, std::string field, json value) {
  // Captures by value because the patch runs later, inside the Freeze constructor, when these
  // parameters are gone. A field the component lacks is added by the assignment.
  return [=](json& doc) { component_in(doc, path, type)[field] = value; };
}
// The starting light decides how soon the freeze comes: 0.901 is still too bright and 0.89 is dark
// enough, so 0.9 freezes in the first held frame and 5.0 stays far away from it.
Patch light_intensity(float value) { return set_field("/Lighting/Key", "Light", "intensity", value); }
Patch starting_time(float seconds) { return set_field("/Canvas/Timer", "CountdownTimer", "startingTime", seconds); }

// The order matters: entry i here belongs with entry i of kSuccess and kFail, and controllers()
// reports in this order.
const std::vector<std::string> kPeople = {"/People/P0", "/People/P1", "/People/P2",
                                          "/People/P3", "/People/P4", "/People/P5"};
const std::vector<std::string> kSuccess = {"Cheer", "Dance", "Clap", "Cheer", "Dance", "Clap"};
const std::vector<std::string> kFail = {"Cry", "Sob", "Cry", "Sob", "Cry", "Sob"};

struct Freeze : SceneFixture {
  OverlayRecorder overlay;

  // `lenient`: patches may add faults the validator refuses.
  explicit Freeze(const std::vector<Patch>& patches = {}, bool lenient = false) {
    // Has to be set before load_document, as it decides whether a faulty document is accepted at
    // all.
    scene.set_lenient_load(lenient);
    json doc = scene_document("freeze.json");
    // Patches change the document before anything is built from it, in the order given, so a later
    // one sees the result of the earlier ones.
    for (const Patch& p : patches) p(doc);
    load_document(doc, "freeze.json");
    scene.system<RenderSystem>().set_backend(&overlay);
  }
  // The recorder is a member of this struct and dies before the scene in the base, so the render
  // system must let go of the pointer first.
  ~Freeze() { scene.system<RenderSystem>().set_backend(nullptr); }

  // The pointer goes down in the next frame and stays held for `frames` frames.
  void hold(int frames) {
    // With 0 frames the pointer is pressed but no frame sees it yet; the next keep_holding(1) is
    // then the first held frame.
    pointer.press_at({270, 480});
    run_frames(frames);
  }
  void keep_holding(int frames) { run_frames(frames); }

  bool on(std::string_view path) const { return object(path).active_self(); }
  float light() const { return component<Light>("/Lighting/Key").intensity; }
  CountdownTimer& countdown() const { return component<CountdownTimer>("/Canvas/Timer"); }
  FrostEffect& frost() const { return component<FrostEffect>("/Camera"); }
  RenderSettings& fog() { return scene.system<RenderSystem>().settings(); }
  // Looks for the component, not the object: after a failure the logic is removed while
  // "/Scenario" itself stays in the scene.
  bool logic_alive() const { return object("/Scenario").get_by_class("snow") != nullptr; }
  std::vector<std::string> controllers() const {
    std::vector<std::string> names;
    for (const std::string& p : kPeople) names.push_back(component<Animator>(p).runtime_controller().name);
    return names;
  }
  // Counts log events that contain the text anywhere, one per event, so a message can be matched
  // by its telling part.
  int log_count(std::string_view text) const {
    int n = 0;
    for (const json& e : events_of("log"))
      if (e["text"].get<std::string>().find(text) != std::string::npos) ++n;
    return n;
  }
  // All three effects must be present together; a freeze that reached only some of the people, or
  // left the fog off, counts as not frozen.
  bool frozen() { return fog().fog && frost().enabled() && controllers() == kSuccess; }
};

void expect_color_near(const Color& actual, const Color& expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f);
  EXPECT_NEAR(actual.g, expected.g, 1e-5f);
  EXPECT_NEAR(actual.b, expected.b, 1e-5f);
  EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

// ---------------------------------------------------------------- snow

TEST(FreezeScenario, StartSwitchesTheScenarioOnInOrderAndTheSnowOff) {
  Freeze f;
  f.run_frames(1);
  std::vector<std::string> switchedOn;
  // Switch-offs are left out. Comparing the whole list then checks the order and also that nothing
  // else was switched on.
  for (const json& e : f.events_of("active"))
    if (e["value"] == true) switchedOn.push_back(e["object"]);
  const std::vector<std::string> expected = {"/Canvas/Timer", "/Canvas/Temperature", "/Canvas/Hot", "/Canvas/Cold",
                                             "/People/P0",    "/People/P1",          "/People/P2",  "/People/P3",
                                             "/People/P4",    "/People/P5"};
  EXPECT_EQ(switchedOn, expected);
  EXPECT_FALSE(f.on("/Snow"));
  EXPECT_FALSE(f.on("/SnowFalling"));
  // The countdown already runs in the start frame, so one step of 0.02 s is gone from its 60 s.
  EXPECT_NEAR(f.countdown().currentTime, 60.0f - 0.02f, 1e-4f);
  EXPECT_FALSE(f.fog().fog);
  EXPECT_FLOAT_EQ(f.fog().fogDensity, 0.0025f);
  expect_color_near(f.fog().fogColor, Color(0.8f, 0.8f, 0.8f, 1.0f));
  EXPECT_FALSE(f.frost().enabled());
  EXPECT_FALSE(f.component<sun_move>("/Sun").enabled());
  EXPECT_EQ(f.controllers(), std::vector<std::string>(6, "Idle"));
  // Compares addresses: the lookup by scene must give the very component on "/Fog".
  EXPECT_EQ(FogController::velmora(f.scene), &f.component<FogController>("/Fog"));
}

TEST(FreezeScenario, HoldingDimsTheLightToTheFreezeAndTheWinPanelFollowsFourSecondsLater) {
  const struct {
    float intensity;
    int heldFramesToFreeze;  // 0.55 per second: 0.011 per frame
  } cases[] = {{1.0f, 10}, {0.9f, 1}, {0.3f, 1}};
  // From 1.0, nine held frames leave 1.0 - 9 * 0.011 = 0.901 and the tenth 0.89, which freezes.
  // The 0.3 row starts well below that, yet still needs a held frame.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.intensity);
    Freeze f({light_intensity(c.intensity)});
    f.run_frames(2);
    // For the rows with 1 this is hold(0), so the two checks below look at unheld frames only: a
    // dark light alone does not freeze.
    f.hold(c.heldFramesToFreeze - 1);
    EXPECT_FALSE(f.fog().fog);
    EXPECT_FALSE(f.frost().enabled());
    f.keep_holding(1);
    // Stops the test here on failure, since every time below is counted from this frame.
    ASSERT_TRUE(f.frozen());
    EXPECT_FLOAT_EQ(f.fog().fogDensity, 0.0025f);  // set after the fog controller's step
    EXPECT_FALSE(f.countdown().fail);
    EXPECT_TRUE(f.on("/Snow"));
    EXPECT_TRUE(f.on("/SnowFalling"));

    // Letting go stops the freeze steps; the win panel already due still comes.
    f.keep_holding(4);
    f.let_go();
    EXPECT_FALSE(f.on("/Snow"));
    EXPECT_TRUE(f.on("/SnowFalling"));
    EXPECT_FALSE(f.component<sun_move>("/Sun").enabled());
    // The four held frames and the release frame make 0.1 s, and 3.8 s more give 3.9 s. The next
    // 0.2 s carry the clock over the 4 s mark.
    f.run_seconds(3.8);  // 3.9 s after the freeze frame
    EXPECT_FALSE(f.on("/Canvas/WinPanel"));
    EXPECT_TRUE(f.on("/Canvas/Timer"));
    f.run_seconds(0.2);
    EXPECT_TRUE(f.on("/Canvas/WinPanel"));
    EXPECT_FALSE(f.on("/Canvas/Timer"));
    EXPECT_FALSE(f.countdown().fail);
    // The win stops the countdown for good, so the value is compared exactly after another second.
    const float stoppedAt = f.countdown().currentTime;
    f.run_seconds(1.0);
    EXPECT_EQ(f.countdown().currentTime, stoppedAt);
    // Unlike running out of time, winning leaves the logic in place.
    EXPECT_TRUE(f.logic_alive());
  }
}

TEST(FreezeScenario, DimmingAndTheSunFollowHeldTimeOnlyAndResumeAfterARelease) {
  Freeze f;
  f.run_frames(1);
  const glm::vec3 sunStart = f.object("/Sun").position();
  f.hold(5);
  // Five steps of 0.011 take the light from 1.0 to 0.945.
  EXPECT_NEAR(f.light(), 1.0f - 5 * 0.011f, 1e-5f);
  const glm::vec3 moved = f.object("/Sun").position() - sunStart;
  EXPECT_GT(glm::length(moved), 0.0f);
  // The dot product of two unit vectors is 1 only if they point the same way, so this checks the
  // sun's direction and leaves its speed open.
  EXPECT_NEAR(glm::dot(glm::normalize(moved), f.object("/Sun").forward()), 1.0f, 1e-5f);
  f.let_go();
  const float dimmed = f.light();
  const glm::vec3 sunStopped = f.object("/Sun").position();
  f.run_seconds(1.0);
  EXPECT_EQ(f.light(), dimmed);  // not restored, not dimmed further
  EXPECT_EQ(f.object("/Sun").position(), sunStopped);
  // Five frames before the release and four now make nine, light 0.901: one short of the freeze. A
  // counter or light reset by the release would fail two lines further on.
  f.hold(4);
  EXPECT_FALSE(f.frozen());
  f.keep_holding(1);  // the tenth held frame
  EXPECT_TRUE(f.frozen());
  // Dimming goes on while held after the freeze, but a light does not go negative.
  f.keep_holding(150);
  // 150 more steps would take off 1.65 from 0.89, so the clamp at zero is surely reached.
  EXPECT_EQ(f.light(), 0.0f);
  EXPECT_TRUE(f.frozen());
}

TEST(FreezeScenario, TimeRunningOutGivesFailAnimationsAndRemovesTheLogicTwoSecondsLater) {
  Freeze f({starting_time(1.0f)});
  while (!f.countdown().fail) f.run_frames(1);
  f.run_frames(1);  // the logic sits above the countdown: it sees the flag a frame later
  EXPECT_EQ(f.controllers(), kFail);
  EXPECT_TRUE(f.on("/Canvas/FailPanel"));
  // 1.9 s and then 0.2 s put the two checks on either side of the removal at 2 s.
  f.run_seconds(1.9);
  EXPECT_TRUE(f.logic_alive());
  f.run_seconds(0.2);
  EXPECT_FALSE(f.logic_alive());
  // Only the component goes; its object stays.
  EXPECT_TRUE(f.scene.find("/Scenario") != nullptr);
  EXPECT_FALSE(f.on("/Canvas/WinPanel"));
}

TEST(FreezeScenario, TimeRunningOutAfterTheFreezeWhileHoldingCancelsTheWinPanel) {
  Freeze f({light_intensity(0.9f), starting_time(1.0f)});
  // At 0.9 the first held frame freezes, which leaves nearly the whole second of the countdown to
  // play in.
  f.hold(1);
  ASSERT_TRUE(f.frozen());
  // 0.8 s, still inside the countdown. The freeze steps repeat in each of these frames, so a clip
  // time above 0.5 shows that giving a person the controller already in use does not restart the
  // clip.
  f.keep_holding(40);
  // Only the success controller is given: it plays on.
  EXPECT_GT(f.component<Animator>("/People/P0").clip_time_seconds(), 0.5);
  while (!f.countdown().fail) f.keep_holding(1);
  // The first frame lets the logic see the flag, the second repeats the fail and success steps.
  f.keep_holding(2);
  // Every frame now gives the fail and then the success controller, so the
  // success clip restarts each frame.
  EXPECT_EQ(f.controllers(), kSuccess);
  // At most one frame of play, with a little room for rounding.
  EXPECT_LE(f.component<Animator>("/People/P0").clip_time_seconds(), 0.02 + 1e-6);
  f.keep_holding(150);  // 3 s: past the removal, past when the win was due
  EXPECT_FALSE(f.logic_alive());
  f.let_go();
  f.run_seconds(2.0);
  EXPECT_FALSE(f.on("/Canvas/WinPanel"));
  // The pending win call went with the removed logic, so it must not have run even once.
  EXPECT_TRUE(f.call_events("win_penal_on").empty());
  // The fail steps ran in many frames but may schedule only one removal.
  EXPECT_EQ(f.call_events("this_destroy").size(), 1u);
}

// ---------------------------------------------------------------- FrostEffect

TEST(FrostEffect, FadesInOnceAfterHalfASecondWithItsSoundAndIsDrawnAfterTheCamera) {
  Freeze f({light_intensity(0.9f)});
  f.run_frames(1);
  EXPECT_TRUE(f.overlay.passes.empty());
  f.hold(1);  // freezes: the overlay is on from this frame
  // The overlay is drawn in the very frame that switches it on, not one later.
  ASSERT_EQ(f.overlay.passes.size(), 1u);
  EXPECT_FLOAT_EQ(f.overlay.passes[0].blendAmount, 0.2f);  // minFrost at frost amount 0
  // 24 frames since the freeze are just under the half second of delay: no frost yet and no sound.
  // The next three frames cross it.
  f.keep_holding(23);
  EXPECT_EQ(f.frost().FrostAmount, 0.0f);
  EXPECT_FALSE(f.component<AudioSource>("/Camera").enabled());
  f.keep_holding(3);
  EXPECT_TRUE(f.component<AudioSource>("/Camera").enabled());
  f.keep_holding(30);
  EXPECT_FLOAT_EQ(f.frost().FrostAmount, 0.5f);
  // Switched on in every freeze frame, faded in once.
  EXPECT_EQ(f.tween_events("/Camera", "value", "start").size(), 1u);

  const OverlayRecorder::Pass& last = f.overlay.passes.back();
  // 1 + 23 + 3 + 30 frames.
  EXPECT_EQ(f.overlay.passes.size(), 57u);  // one per frame since the freeze
  EXPECT_EQ(last.shader, ShaderKind::FrostOverlay);
  EXPECT_FLOAT_EQ(last.blendAmount, 0.5f);  // 0.2 + 0.5 * (0.8 - 0.2)
  EXPECT_FLOAT_EQ(last.edgeSharpness, 3.0f);
  EXPECT_FLOAT_EQ(last.seeThroughness, 0.4f);
  EXPECT_FLOAT_EQ(last.distortion, 0.25f);
  EXPECT_EQ(last.blendTex, f.frost().Frost);
  EXPECT_EQ(last.bumpMap, f.frost().FrostNormals);
  ASSERT_TRUE(last.blendTex && last.bumpMap);
  // The drawing logs its distortion value once per pass, hence the same 57.
  EXPECT_EQ(f.log_count("_Distortion: 0.25"), 57);
}

TEST(FrostEffect, EachSwitchOnSetsTheMaterialUpAfreshAndRunsTheFadeAgain) {
  Freeze f;
  f.run_frames(1);
  FrostEffect& frost = f.frost();
  // Switched on directly, without the pointer, so the scenario's own steps play no part here.
  frost.set_enabled(true);
  // Long enough for the half second of delay and the whole fade after it.
  f.run_seconds(1.2);
  EXPECT_FLOAT_EQ(frost.FrostAmount, 0.5f);
  const MaterialPtr first = frost.overlay_material();

  frost.TargetFrost = 0.8f;  // read at the next switch-on
  frost.set_enabled(false);
  // With the component off no pass may be added, so the count must stand still over the three
  // frames.
  const size_t drawn = f.overlay.passes.size();
  f.run_frames(3);
  EXPECT_EQ(f.overlay.passes.size(), drawn);
  // Both slots should now hold the same picture; a "_BlendTex" left from the first switch-on would
  // be noticed.
  frost.Frost = frost.FrostNormals;  // read at the next switch-on too
  frost.set_enabled(true);
  // As a new material: only the two pictures, the current ones, and nothing left of the last switch-on.
  ASSERT_TRUE(first && frost.overlay_material());
  // Looked at before a frame is run, because drawing writes the float values into the material.
  const Material& again = *frost.overlay_material();
  EXPECT_TRUE(again.floats().empty());
  EXPECT_TRUE(again.colors().empty());
  EXPECT_EQ(again.textures().size(), 2u);
  EXPECT_EQ(again.get_texture("_BlendTex"), frost.FrostNormals);
  EXPECT_EQ(again.get_texture("_BumpMap"), frost.FrostNormals);
  // The earlier fade ended at 0.5, so the switch-on itself must set the amount back.
  EXPECT_EQ(frost.FrostAmount, 0.0f);
  f.run_seconds(1.2);
  EXPECT_FLOAT_EQ(frost.FrostAmount, 0.8f);

  // Switched off during the delay: the fade is dropped, and with it the sound.
  f.component<AudioSource>("/Camera").set_enabled(false);
  // Off and on again starts a new delay. The sound was switched off just above because the earlier
  // fades had turned it on, which would hide the result.
  frost.set_enabled(false);
  frost.set_enabled(true);
  // Well inside the delay of half a second, so the fade has not begun when the component goes off.
  f.run_seconds(0.2);
  frost.set_enabled(false);
  f.run_seconds(1.0);
  EXPECT_EQ(frost.FrostAmount, 0.0f);
  EXPECT_FALSE(f.component<AudioSource>("/Camera").enabled());
}

// ---------------------------------------------------------------- temprature

TEST(TemperatureBar, SinksWhileHeldShowsTheColdPictureAtPointSixAndStopsAtTheFloor) {
  // Two rows need their arithmetic. 0.03 held for three frames would pass 0.01 and go below zero,
  // but stops at the floor of 0.02. 0.015 is lifted to the floor and turns cold without any
  // holding, so neither the floor nor the picture depends on the pointer. An empty newSprite
  // leaves the warm picture even below 0.6.
  const struct {
    float start;
    int heldFrames;  // 1 per second: 0.02 per frame
    const char* newSprite;
    float expected;
    const char* picture;
  } cases[] = {
      {0.61f, 1, "ThermometerCold", 0.59f, "ThermometerCold"},
      {0.70f, 1, "ThermometerCold", 0.68f, "ThermometerWarm"},
      {0.61f, 0, "ThermometerCold", 0.61f, "ThermometerWarm"},
      {0.50f, 1, "", 0.48f, "ThermometerWarm"},
      {0.015f, 0, "ThermometerCold", 0.02f, "ThermometerCold"},
      {0.03f, 3, "ThermometerCold", 0.02f, "ThermometerCold"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    // A speed of 1 makes the steps easy to count: 0.61 less one step of 0.02 is 0.59.
    Freeze f({set_field("/Canvas/Temperature", "temprature", "speed", 1.0),
              set_field("/Canvas/Temperature", "temprature", "newSprite", c.newSprite)});
    // The start frame switches "/Canvas/Temperature" on; the bar is set afterwards so the row's
    // value is what the next step works on.
    f.run_frames(1);
    Slider& bar = f.component<Slider>("/Canvas/Temperature/Bar");
    bar.set_value(c.start);
    // Rows without holding still need one frame, or the bar's step would not run at all.
    if (c.heldFrames > 0) f.hold(c.heldFrames);
    else f.run_frames(1);
    EXPECT_NEAR(bar.value(), c.expected, 1e-5f);
    EXPECT_EQ(f.component<Image>("/Canvas/Temperature/Icon").picture(), c.picture);
  }
}

// ---------------------------------------------------------------- FogController

TEST(FogController, HeldFramesStepTheDensityAndCoverHalfTheColourWayEach) {
  Freeze f({light_intensity(5.0f)});  // no freeze: the fog is the controller's alone
  f.run_frames(3);
  EXPECT_FLOAT_EQ(f.fog().fogDensity, 0.0025f);
  const Color start(0.8f, 0.8f, 0.8f, 1.0f), end(0.4f, 0.6f, 1.0f, 0.6f);
  // Each step adds 0.001 to 0.0025; the third would give 0.0055 and is cut to the limit of 0.005.
  const float densities[] = {0.0035f, 0.0045f, 0.005f, 0.005f};
  float way = 0.0f;
  for (float density : densities) {
    f.hold(1);
    // Each step covers half of what is left, so the way goes 0.5, 0.75, 0.875, 0.9375 and the red
    // channel 0.6, 0.5, 0.45, 0.425.
    way += (1.0f - way) * 0.5f;
    EXPECT_NEAR(f.fog().fogDensity, density, 1e-7f);
    expect_color_near(f.fog().fogColor, Color::lerp(start, end, way));
  }
  f.let_go();
  const Color released = f.fog().fogColor;
  f.run_frames(5);
  EXPECT_EQ(f.fog().fogColor, released);
  EXPECT_FLOAT_EQ(f.fog().fogDensity, 0.005f);
  // The controller changes density and colour only; switching the fog on belongs to the freeze.
  EXPECT_FALSE(f.fog().fog);
}

// ---------------------------------------------------------------- faulty scenes

TEST(FreezeScenario, FaultyScenesAreReportedOnceAndPlayOnWithoutThePiece) {
  // Empties the list instead of dropping the key, so the object itself stays and can still be
  // referred to.
  const auto remove_light = [](json& doc) { object_in(doc, "/Lighting/Key")["components"] = json::array(); };
  const auto remove_sun = [](json& doc) { object_in(doc, "/Sun")["components"] = json::array(); };
  const struct {
    // Part of the expected message. The first row also checks the file name and object path in
    // front of it.
    Patch patch;
    const char* logged;
  } cases[] = {
      {set_field("/Scenario", "snow", "sad", json::array({"/People/P0", "/People/P1", "/People/P2"})),
       "freeze.json: /Scenario: snow.sad: needs an entry 3 but has 3 entries"},
      {set_field("/Scenario", "snow", "newController", json::array({"Cry", "Sob"})),
       "snow.newController: needs an entry 2 but has 2 entries"},
      {set_field("/Scenario", "snow", "directional_light", nullptr), "snow.directional_light: the object is not set"},
      {remove_light, "snow.directional_light: no Light on the object or below it"},
      {remove_sun, "snow.sun_move: no sun_move"},
      {set_field("/Fog", "FogController", "fog_time", -1.0), "FogController.fog_time: -1 is not a density step"},
      {set_field("/Camera", "FrostEffect", "Shader", "Standard"), "FrostEffect.Shader: \"Standard\" is not"},
      {set_field("/Canvas/Temperature", "temprature", "bar", "/Canvas/Hot"), "temprature.bar: no Slider"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    // The light patch comes first: after remove_light there would be no Light to patch and
    // component_in would throw.
    Freeze f({light_intensity(0.9f), c.patch}, true);
    f.run_frames(1);
    // Twenty held frames pass the faulty place again and again, which is what makes the count of
    // exactly 1 meaningful.
    f.hold(20);
    f.let_go();
    // Longer than the 4 s from a freeze to its win panel.
    f.run_seconds(5.0);
    EXPECT_EQ(f.log_count(c.logged), 1);
    // Either outcome is accepted: a run that reached the win has swapped the timer for the panel,
    // any other must still show its timer.
    EXPECT_TRUE(f.on("/Canvas/Timer") || f.on("/Canvas/WinPanel"));
  }
}

}  // namespace
}  // namespace mb::test
