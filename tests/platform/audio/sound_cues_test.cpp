// Sound cues in headless scenes: which sound a cue plays, how loops end with
// their component, and a window without an audio device.

#include <cstdlib>
#include <string>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/audio/audio_system.h"
#include "platform/audio/sound_cues.h"
#include "platform/runtime/scene.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// Sounds for a cue "hit": a plain one, one for callers under Drones and one
// for the object Drone2 itself; the caller is the AudioSource placeholder
// component every object here carries.
constexpr const char* kScene = R"({
  "assets": {"sounds": {
    "hit": {"tone": 440}, "Drones:hit": {"tone": 660}, "Drone2:hit": {"tone": 880},
    "hum": {"tone": 220, "loop": true}}},
  "objects": [
    {"name": "Robot", "components": [{"type": "AudioSource", "playOnEnable": false}]},
    {"name": "Drones", "children": [
      {"name": "Drone1", "components": [{"type": "AudioSource", "playOnEnable": false}]},
      {"name": "Drone2", "components": [{"type": "AudioSource", "playOnEnable": false}]}]}]})";

struct CueScene : SceneFixture {
  CueScene() { load(kScene); }
  Component& caller(const std::string& path) { return *scene.find(path)->components().back(); }
  SoundCues& cues() { return scene.system<SoundCues>(); }
  std::vector<std::string> actions(const std::string& cue) const {
    std::vector<std::string> out;
    for (const auto& e : events_of("sound"))
      if (e["cue"] == cue) out.push_back(e["action"].get<std::string>() + " " + e["sound"].get<std::string>());
    return out;
  }
};

TEST(SoundCues, TheNearestObjectOnTheCallersPathNamesTheSound) {
  CueScene s;
  const struct {
    const char* caller;
    const char* sound;
  } cases[] = {{"/Robot", "hit"}, {"/Drones/Drone1", "Drones:hit"}, {"/Drones/Drone2", "Drone2:hit"}};
  for (const auto& c : cases) {
    s.events.clear();
    sound::cue(s.caller(c.caller), "hit");
    EXPECT_EQ(s.actions("hit"), std::vector<std::string>{std::string("play ") + c.sound}) << c.caller;
  }
  s.events.clear();
  sound::cue(s.caller("/Robot"), "no_such_cue");
  EXPECT_TRUE(s.events_of("sound").empty()) << "a cue without a sound plays and traces nothing";
}

// However the component goes, its loop ends in the next frame, and it
// starts only once while it runs.
TEST(SoundCues, ALoopEndsWhenItsComponentGoes) {
  const struct {
    const char* how;
    void (*end)(Scene&, Component&);
  } ways[] = {
      {"disabled", [](Scene&, Component& c) { c.set_enabled(false); }},
      {"object off", [](Scene&, Component& c) { c.object().set_active(false); }},
      {"parent off", [](Scene& s, Component&) { s.find("/Drones")->set_active(false); }},
      {"destroyed", [](Scene& s, Component& c) { s.destroy(c); }},
      {"object destroyed", [](Scene& s, Component& c) { s.destroy(c.object()); }},
  };
  for (const auto& way : ways) {
    CueScene s;
    Component& owner = s.caller("/Drones/Drone1");
    sound::start_loop(owner, "hum");
    sound::start_loop(owner, "hum");
    s.run_frames(2);
    ASSERT_TRUE(s.cues().looping(owner, "hum")) << way.how;
    way.end(s.scene, owner);
    s.run_frames(1);
    EXPECT_EQ(s.cues().loop_count(), 0u) << way.how;
    EXPECT_EQ(s.actions("hum"), (std::vector<std::string>{"loop hum", "stop hum"})) << way.how;
  }
}

TEST(SoundCues, StoppingALoopEndsOnlyThatOwnersLoop) {
  CueScene s;
  sound::start_loop(s.caller("/Robot"), "hum");
  sound::start_loop(s.caller("/Drones/Drone1"), "hum");
  sound::stop_loop(s.caller("/Robot"), "hum");
  s.run_frames(1);
  EXPECT_FALSE(s.cues().looping(s.caller("/Robot"), "hum"));
  EXPECT_TRUE(s.cues().looping(s.caller("/Drones/Drone1"), "hum"));
}

// A window (SDL video running) on a machine whose audio cannot start: the
// game plays on silently, says so once however often scenes load, and still
// traces its cues.
TEST(SoundCues, AWindowWithoutAnAudioDevicePlaysOnSilentlyAndSaysSoOnce) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  int notices = 0;
  for (int run = 0; run < 2; ++run) {
    CueScene s;
    sound::cue(s.caller("/Robot"), "hit");
    sound::start_loop(s.caller("/Robot"), "hum");
    s.run_frames(3);
    EXPECT_FALSE(s.scene.system<AudioSystem>().device_open());
    EXPECT_EQ(s.actions("hit").size(), 1u);
    for (const auto& e : s.events_of("log"))
      notices += e["text"].get<std::string>().rfind("audio: no audio", 0) == 0;
  }
  EXPECT_EQ(notices, 1);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace mb::test
