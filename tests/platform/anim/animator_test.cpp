/*
 * Checks how an Animator moves through clips over time, using one small scene whose keys make the
 * expected pose easy to compute. Each test builds its own scene, lets it run, and reads the pose,
 * the current clip or the written blend weights. Some swap the controller or switch the component
 * off on the way, to show which state carries over. The tolerances on moving values leave room for
 * a frame or so of timing difference.
 */
#include <gtest/gtest.h>

#include "platform/anim/animation_library.h"
#include "platform/anim/animator.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

using test::SceneFixture;

// "Walk" slides the object along x by 1 unit per second, for 2 s, then holds
// (no loop). "Wave" turns the child Arm and drives blend shape 3 of Body, in
// a 1 s loop.
constexpr const char* kScene = R"({
  "assets": {"animations": {
    "clips": {
      "Walk": {"tracks": [{"property": "position", "keys": [[0, 0, 0, 0], [2, 2, 0, 0]]}]},
      "Wave": {"loop": true, "tracks": [
        {"path": "Arm", "property": "rotation", "keys": [[0, 0, 0, 0], [0.5, 0, 0, 90], [1, 0, 0, 0]]},
        {"path": "Body", "property": "blendShape", "index": 3, "keys": [[0, 0], [1, 100]]}]}
    },
    "controllers": {"Walker": {"clips": ["Walk"]}, "Waver": {"clips": ["Wave"]}, "WalkThenWave": {"clips": ["Walk", "Wave"]}}
  }},
  "objects": [{"name": "Person", "components": [{"type": "Animator", "controller": "Walker"}],
               "children": [{"name": "Arm"}, {"name": "Body"}]}]
})";

TEST(Animator, PlaysAndHoldsTheEndOfAClipThatDoesNotLoop) {
  SceneFixture t(kScene);
  GameObject& person = t.object("/Person");
  t.run_seconds(1.0);
  EXPECT_NEAR(person.local_position().x, 1.0f, 0.03f);
  // At 3 s in total the 2 s clip is over, so the tolerance can be tight: x rests on the last key.
  t.run_seconds(2.0);
  EXPECT_NEAR(person.local_position().x, 2.0f, 1e-4f);
}

TEST(Animator, ReplacedControllerStartsFromItsFirstClip) {
  SceneFixture t(kScene);
  std::vector<std::pair<int, float>> weights;
  // The writer stands in for a mesh and records the weights sent to Body, so the test can read
  // them without a model.
  t.scene.system<AnimationLibrary>().set_blend_shape_writer([&](GameObject& o, int index, float weight) {
    if (o.name() == "Body") weights.emplace_back(index, weight);
    return true;
  });
  t.run_seconds(0.5);
  Animator* animator = t.object("/Person").get<Animator>();
  animator->set_controller({"Waver"});
  EXPECT_EQ(animator->runtime_controller().name, "Waver");
  t.run_seconds(0.5);
  EXPECT_EQ(animator->current_clip(), "Wave");
  // Half a second into Wave the arm is at its 90 degree key and the weight is halfway, at 50. Had
  // Walk's 0.5 s carried over, Wave would be at its 1 s wrap with the arm near 0.
  EXPECT_NEAR(t.object("/Person/Arm").local_euler_angles().z, 90.0f, 4.0f);
  // Stops here if nothing was written, since back() on an empty vector is undefined.
  ASSERT_FALSE(weights.empty());
  EXPECT_EQ(weights.back().first, 3);
  EXPECT_NEAR(weights.back().second, 50.0f, 2.5f);
  // The walk stopped where it was when the controller was replaced.
  EXPECT_NEAR(t.object("/Person").local_position().x, 0.5f, 0.03f);
}

TEST(Animator, SwitchedOffKeepsThePose) {
  SceneFixture t(kScene);
  t.run_seconds(0.6);
  Animator* animator = t.object("/Person").get<Animator>();
  animator->set_enabled(false);
  float x = t.object("/Person").local_position().x;
  t.run_seconds(1.0);
  // Compared exactly, since a disabled animator must not write the position at all.
  EXPECT_EQ(t.object("/Person").local_position().x, x);
  animator->set_enabled(true);  // resumes from where it stopped
  t.run_seconds(0.2);
  // The second spent switched off must not count: from about 0.6 x reaches 0.8, not 1.8.
  EXPECT_NEAR(t.object("/Person").local_position().x, x + 0.2f, 0.03f);
}

TEST(Animator, PassesIntoTheNextClipAndLoopsTheLast) {
  SceneFixture t(kScene);
  Animator* animator = t.object("/Person").get<Animator>();
  animator->set_controller({"WalkThenWave"});
  // Walk takes the first 2 s, so this is 0.5 s into Wave.
  t.run_seconds(2.5);
  EXPECT_EQ(animator->current_clip(), "Wave");
  t.run_seconds(3.0);
  EXPECT_EQ(animator->current_clip(), "Wave");
  // Wave has run about 3.5 s by now; a time below its 1 s length shows that it wrapped.
  EXPECT_LT(animator->clip_time_seconds(), 1.0);
}

TEST(Animator, UnknownControllerInTheSceneIsALoadError) {
  std::string scene = kScene;
  // The 22 characters replaced are exactly the searched text. It matches the component's field and
  // not the "controllers" section, so the library stays valid and just the reference breaks.
  scene.replace(scene.find("\"controller\": \"Walker\""), 22, "\"controller\": \"Nope\"");
  try {
    SceneFixture t(scene);
    FAIL() << "the scene loaded";
  } catch (const SceneLoadError& e) {
    // The message must name both the unknown controller and the object that asked for it.
    EXPECT_NE(std::string(e.what()).find("Nope"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("/Person"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace mb
