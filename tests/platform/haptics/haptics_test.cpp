// Haptics in headless scenes: which haptic a cue plays, the player's switch,
// and the checks on the scene's entries.

#include <string>

#include <gtest/gtest.h>

#include "platform/audio/sound_cues.h"
#include "platform/haptics/haptics.h"
#include "platform/runtime/scene.h"
#include "platform/storage/preferences.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// There is no sounds section, so a haptic traced here cannot depend on a sound. The AudioSource
// components are there just to be callers.
constexpr const char* kScene = R"({
  "assets": {"haptics": {
    "hit": {"kind": "hit", "pattern": [20]}, "Drones:hit": {"kind": "buzz", "pattern": [10, 20, 10]}}},
  "objects": [
    {"name": "Robot", "components": [{"type": "AudioSource", "playOnEnable": false}]},
    {"name": "Drones", "children": [
      {"name": "Drone1", "components": [{"type": "AudioSource", "playOnEnable": false}]}]}]})";

struct HapticScene : SceneFixture {
  HapticScene() { load(kScene); }
  // Haptics have no call of their own here: the same sound::cue that plays sounds sets them off.
  // The caller is the object's last component, so the object must exist and carry one.
  void cue(const std::string& path, const char* name) { sound::cue(*scene.find(path)->components().back(), name); }
  // Reads the trace rather than a device, one "kind object" text for each haptic in the order they
  // played.
  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (const auto& e : events_of("haptic")) out.push_back(e["kind"].get<std::string>() + " " + e["object"].get<std::string>());
    return out;
  }
};

// A cue plays the haptic of its name (scoped names first, as for sounds),
// whether or not the scene has a sound for it.
TEST(Haptics, ACueFeelsAsItsScopeSays) {
  HapticScene s;
  s.cue("/Robot", "hit");
  s.cue("/Drones/Drone1", "hit");
  s.cue("/Robot", "no_such_cue");
  // The unscoped "hit" serves the robot, and the scoped one wins under Drones. The third cue has
  // no entry and leaves no trace, so two events remain.
  EXPECT_EQ(s.kinds(), (std::vector<std::string>{"hit /Robot", "buzz /Drones/Drone1"}));
}

TEST(Haptics, NothingPlaysWhileTheSwitchIsOff) {
  HapticScene s;
  // The setting is changed after the scene has loaded, so this also shows that it is looked up
  // when a cue comes and not once at load.
  s.scene.settings().set_int(preferences::kHaptics, 0);
  s.cue("/Robot", "hit");
  EXPECT_TRUE(s.events_of("haptic").empty());
  s.scene.settings().set_int(preferences::kHaptics, 1);
  s.cue("/Robot", "hit");
  // The cue sent while the switch was off is dropped, not kept for later: just the second one is
  // counted.
  EXPECT_EQ(s.events_of("haptic").size(), 1u);
}

// Each row breaks one rule. The pattern length is tried on both sides of its range, with 0 and
// with 17 entries, and a duration below 0 and one above 1000.
TEST(Haptics, BadEntriesAreRefusedByName) {
  const struct {
    const char* entry;
    const char* problem;
  } cases[] = {
      {R"({"pattern": [10]})", "needs {\"kind\""},
      {R"({"kind": "hit"})", "\"pattern\" must be 1 to 16"},
      {R"({"kind": "hit", "pattern": []})", "\"pattern\" must be 1 to 16"},
      {R"({"kind": "hit", "pattern": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]})", "\"pattern\" must be 1 to 16"},
      {R"({"kind": "hit", "pattern": [-5]})", "whole milliseconds from 0 to 1000"},
      {R"({"kind": "hit", "pattern": [1e9]})", "whole milliseconds from 0 to 1000"},
      {R"({"kind": "hit", "pattern": [10], "strength": 2})", "\"strength\" must be a number from 0 to 1"},
  };
  for (const auto& c : cases) {
    // A new fixture for each row, so that a refused load leaves nothing behind for the next.
    SceneFixture s;
    const std::string json = std::string(R"({"assets": {"haptics": {"bad": )") + c.entry + "}}, \"objects\": []}";
    try {
      s.load(json);
      ADD_FAILURE() << c.entry << " was accepted";
    } catch (const SceneLoadError& e) {
      EXPECT_NE(std::string(e.what()).find("haptic \"bad\""), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace mb::test
