// Hold-to-stir: the stir timer on alternate held frames, pausing, the
// particles' trips, and the hand-over to the shape reversal.

#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "game/mixing/reverse_blend_shapes.h"
#include "game/mixing/reverse_blend_shapes1.h"
#include "game/mixing/sticks_drag.h"
#include "platform/ui/image.h"
#include "platform/anim/animator.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

constexpr double kFrame = 1.0 / 32.0;  // exact in binary, so timer sums are exact

// The sticks with everything they drive; `fields` adds or overrides fields,
// `objects` adds objects.
std::string stir_scene(const std::string& fields = "", const std::string& objects = "") {
  return fmt::format(R"({{
    "assets": {{"meshes": {{"Torso": {{"primitive": "box", "blendShapes": [{{"name": "Open", "inflate": 0.1}}]}}}}}},
    "objects": [
    {{"name": "Vessel", "components": [{{"type": "list_off"}}]}},
    {{"name": "Sticks", "components": [{{"type": "sticks_drag", "reaction": ["/Reaction"], "boiling": "/Boiling",
       "prt": ["/P0", "/P1"], "prt_destination": ["/In0", "/In1", "/Rest0", "/Rest1"],
       "prt_movingDuration": 0.25, "prt_rotatingDuration": 0.125, "LRP": ["/Lrp"], "laser": ["/Laser0", "/Laser1"],
       "holding_Text": "/Hold", "up_down": "/UpDown"{}}}]}},
    {{"name": "Reaction", "active": false}}, {{"name": "Boiling", "active": false}},
    {{"name": "P0"}}, {{"name": "P1"}},
    {{"name": "In0", "position": [1, 0, 0], "rotation": [0, 90, 0]}}, {{"name": "In1", "position": [0, 1, 0]}},
    {{"name": "Rest0", "position": [-1, 0, 0]}}, {{"name": "Rest1", "position": [0, -1, 0], "rotation": [0, 0, 45]}},
    {{"name": "Lrp"}}, {{"name": "Hold", "active": false}}, {{"name": "UpDown", "active": false}},
    {{"name": "Laser0", "components": [{{"type": "Animator"}}]}},
    {{"name": "Laser1", "components": [{{"type": "Animator"}}]}},
    {{"name": "Body0", "components": [{{"type": "SkinnedMeshRenderer", "mesh": "Torso"}},
                                     {{"type": "reverse_blend_shapes", "reversalDuration": 0.5}}]}},
    {{"name": "Body1", "components": [{{"type": "SkinnedMeshRenderer", "mesh": "Torso"}},
                                     {{"type": "reverse_blend_shapes1", "reversalDuration": 0.5}}]}}{}]}})",
                     fields, objects);
}

struct StirScene : SceneFixture {
  explicit StirScene(const std::string& fields = "", const std::string& objects = "")
      : SceneFixture(stir_scene(fields, objects)) {
    frameSeconds = kFrame;
    run_frames(1, kFrame);
  }
  sticks_drag& sticks() { return component<sticks_drag>("/Sticks"); }
  bool on(const char* path) { return object(path).active_self(); }
};

TEST(SticksDrag, SetUpHidesTheEffectsAndShowsThePrompt) {
  StirScene f;
  EXPECT_FALSE(f.on("/Lrp"));
  EXPECT_TRUE(f.on("/Hold"));
  EXPECT_EQ(sticks_drag::velmora(f.scene), &f.sticks());
}

// Holds separated by releases; a stirring step runs on the first held frame
// of each hold and on every second held frame after it.
TEST(SticksDrag, TimerGrowsOnAlternateHeldFramesAndIsKeptAcrossHolds) {
  struct Case {
    std::vector<int> holds;
    int steps;
  };
  const Case cases[] = {{{1}, 1}, {{2}, 1}, {{7}, 4}, {{8}, 4}, {{3, 1}, 3}, {{2, 2, 5}, 5}};
  for (const Case& c : cases) {
    StirScene f;
    for (int frames : c.holds) {
      f.hold(frames);
      f.let_go();
    }
    EXPECT_EQ(f.sticks().timer, static_cast<float>(c.steps * kFrame)) << "case with " << c.holds.size() << " holds";
    EXPECT_TRUE(f.sticks().enabled());
  }
}

TEST(SticksDrag, HoldingStirsAndReleasingPausesUntilTheParticlesAreBack) {
  StirScene f;
  f.hold(1);
  for (const char* path : {"/UpDown", "/Reaction", "/Boiling", "/Lrp"}) EXPECT_TRUE(f.on(path)) << path;
  f.run_frames(20, kFrame);  // each step sends the particles on anew from where they are
  EXPECT_LT(glm::distance(f.object("/P0").position(), f.object("/In0").position()), 0.1f);

  f.let_go();
  EXPECT_FALSE(f.on("/Boiling"));
  EXPECT_TRUE(f.on("/Reaction"));  // never switched off here
  f.run_seconds(0.25, kFrame);     // the last step's trip is over; the return has not begun
  EXPECT_TRUE(f.at("/P0", "/In0"));
  EXPECT_TRUE(f.at("/P1", "/In1"));
  EXPECT_TRUE(f.on("/Lrp"));
  f.run_seconds(0.75, kFrame);
  EXPECT_TRUE(f.at("/P0", "/Rest0"));
  EXPECT_TRUE(f.at("/P1", "/Rest1"));
  EXPECT_FALSE(f.on("/Lrp"));
  EXPECT_EQ(f.sticks().timer, static_cast<float>(11 * kFrame));
}

TEST(SticksDrag, ReachingMaxTimeEndsStirringAndStartsBothReversers) {
  StirScene f(R"(, "maxTime": 0.125)");  // 4 steps of 1/32 s: 7 held frames
  f.hold(6);
  ASSERT_TRUE(f.sticks().enabled());
  EXPECT_FALSE(reverse_blend_shapes::velmora(f.scene)->reversing());
  f.run_frames(1, kFrame);
  EXPECT_FALSE(f.sticks().enabled());
  EXPECT_FALSE(f.on("/Lrp"));  // landed exactly on maxTime: shown and hidden in the same step
  EXPECT_FALSE(f.on("/Hold"));
  EXPECT_FALSE(f.on("/Boiling"));
  EXPECT_FALSE(f.component<Animator>("/Laser0").enabled());
  EXPECT_FALSE(f.component<Animator>("/Laser1").enabled());
  EXPECT_TRUE(reverse_blend_shapes::velmora(f.scene)->reversing());
  EXPECT_TRUE(reverse_blend_shapes1::velmora(f.scene)->reversing());

  f.run_seconds(1.0, kFrame);  // the particles' return after the end is done
  EXPECT_TRUE(f.at("/P1", "/Rest1"));
  EXPECT_EQ(f.scene.pending_delayed_calls(), 0u);
  EXPECT_FALSE(reverse_blend_shapes1::velmora(f.scene)->reversing());  // one shape of 0.5 s

  // Finished for the level: further holds and releases do nothing here.
  f.hold(3);
  f.let_go();
  EXPECT_EQ(f.scene.pending_delayed_calls(), 0u);
  EXPECT_FALSE(f.on("/Hold"));
  EXPECT_EQ(f.sticks().timer, 0.125f);
}

TEST(SticksDrag, PresetTimerAndMaxTimeAreClampedOnTheFirstStep) {
  struct Case {
    const char* fields;
    float timerAfter;
    bool ends;
  };
  const float d = static_cast<float>(kFrame);
  const Case cases[] = {
      {R"(, "timer": -3)", d, false},
      {R"(, "timer": 10, "maxTime": 5)", 5 + d, true},
      {R"(, "maxTime": 0)", d, true},
  };
  for (const Case& c : cases) {
    StirScene f(c.fields);
    f.hold(1);
    EXPECT_EQ(f.sticks().timer, c.timerAfter) << c.fields;
    EXPECT_EQ(f.sticks().enabled(), !c.ends) << c.fields;
  }
}

// ------------------------------------------------------------ StirProgress

// The bar shows the stirring time gathered over the time needed, through
// holds and pauses, and goes when the stirring is done.
TEST(StirProgress, FollowsTheStirringTimeAndGoesWhenItIsDone) {
  StirScene f(R"(, "maxTime": 0.25)", R"(,
    {"name": "Progress", "components": [{"type": "StirProgress", "bar": "/Bar", "fill": "/Bar/Fill"}]},
    {"name": "Bar", "active": false, "children": [{"name": "Fill", "components": [{"type": "Image", "fillAmount": 0}]}]})");
  const Image& fill = *f.object("/Bar/Fill").get<Image>();
  f.run_frames(1, kFrame);
  EXPECT_TRUE(f.on("/Bar")) << "shown from the start: nothing stirred yet";
  EXPECT_FLOAT_EQ(fill.fill_amount(), 0.0f);
  f.hold(3);  // steps on held frames 1 and 3: 2/32 s of 8/32
  f.let_go();
  EXPECT_FLOAT_EQ(fill.fill_amount(), f.sticks().timer / 0.25f);
  EXPECT_FLOAT_EQ(fill.fill_amount(), 0.25f);
  f.run_frames(10, kFrame);
  EXPECT_FLOAT_EQ(fill.fill_amount(), 0.25f) << "a pause keeps the progress";
  f.hold(20);
  EXPECT_FALSE(f.sticks().enabled());
  EXPECT_FALSE(f.on("/Bar"));
}

}  // namespace
}  // namespace mb::test
