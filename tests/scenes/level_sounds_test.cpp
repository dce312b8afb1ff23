// The sounds of the level scene: each cue sounds at its moment on the
// full-level scripts (the frame of the trace event that shows that moment),
// and every sound the scene names is there and decodes cleanly.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/audio/audio_system.h"
#include "platform/audio/sound_file.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

using nlohmann::json;

// A sound event, and the trace event (object switched on or off, tween start,
// operation call...) that marks its moment: both in the same frame. Without
// a mark the cue only has to sound.
struct Cue {
  const char* action;
  const char* cue;
  // Compared exactly with the event's "sound" value, apart from the cue: the cue "shot" is
  // expected as "FightGun:shot" on one road and "Launcher:shot" on another.
  const char* sound;
  // A partial pattern: an event matches when it carries these keys with equal values, whatever
  // else it holds. The first match in the run counts, so a mark has to describe the moment closely
  // enough that no earlier event fits it.
  json mark;
};

// Pass false for a cue tied to an object going off, such as the end of "stir" when
// /Canvas/HoldToStir is hidden.
json on(const char* path, bool value = true) { return {{"event", "active"}, {"object", path}, {"value", value}}; }
json move_of(const char* path) { return {{"event", "tween"}, {"kind", "move"}, {"object", path}, {"phase", "start"}}; }
// The json library turns a braced list into an object when each element is a pair that starts with
// a string, which is why these nested braces give keys and values instead of arrays.
json call(const char* operation) { return {{"event", "call"}, {"operation", operation}}; }

struct Road {
  const char* script;
  std::vector<Cue> cues;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Road;
// a failure then shows the script's name instead of the parameter's raw bytes.
void PrintTo(const Road& road, std::ostream* out) { *out << road.script; }

// Built once, on the first call. The order of cues within a road does not matter, because each one
// is searched for from the start of the event list.
const std::vector<Road>& roads() {
  static const std::vector<Road> kRoads = {
      {"level-full-fight.json",
       {{"music", "music_shelves", "music_shelves", {{"event", "sdk.initialize"}}},
        {"play", "shelf_in", "shelf_in", move_of("/Selection/Shelf1")},
        {"play", "tap", "tap", move_of("/Character/Hips/Contents/Box1/Gun1")},
        {"play", "fly", "fly", move_of("/Character/Hips/Contents/Box1/Gun1")},
        {"play", "drop", "drop", on("/Selection/Shelf2")},
        {"loop", "stir", "stir", on("/Mixing/Boiling")},
        {"stop", "stir", "stir", on("/Canvas/HoldToStir", false)},
        {"loop", "mix", "mix", on("/Mixing/Wobble")},
        {"stop", "mix", "mix", {{"event", "removed"}, {"component", "loading_bar"}}},
        {"play", "verdict_win", "verdict_win", call("majic")},
        {"music", "music_scenario", "music_scenario", call("majic")},
        {"play", "reveal", "reveal", move_of("/Mixing/MixedGun")},
        {"play", "button", "button", {{"event", "ui.button"}, {"button", "/FightTest/Panel/TestIt"}}},
        {"play", "shot", "FightGun:shot", nullptr},
        {"play", "explode", "explode", nullptr},
        // The robot's model draws it, so the burst no longer switches a renderer off in the trace.
        {"play", "hit", "hit", nullptr},
        {"play", "scenario_win", "scenario_win", on("/FightCanvas/WinPanel")}}},
      {"level-full-fight-lose.json",
       {{"play", "hit", "Drones:hit", nullptr}, {"play", "scenario_fail", "scenario_fail", on("/FightCanvas/FailPanel")}}},
      {"level-full-wrong-mix.json", {{"play", "fizzle", "fizzle", on("/Canvas/LevelFail")}}},
      {"level-full-freeze.json",
       {{"play", "reveal", "FreezeStage:reveal", move_of("/FreezeStage/ShowGun")},
        {"loop", "spray", "SnowGun:spray", on("/FreezeStage/SnowGun/Spray")},
        {"stop", "spray", "SnowGun:spray", {{"event", "enabled"}, {"component", "sun_move"}, {"value", false}}},
        {"play", "scenario_win", "scenario_win", on("/FreezeCanvas/WinPanel")}}},
      {"level-full-freeze-lose.json", {{"play", "scenario_fail", "scenario_fail", on("/FreezeCanvas/FailPanel")}}},
      {"level-full-fire.json",
       {{"play", "reveal", "Fire:reveal", move_of("/Fire/Reveal/Gun")},
        {"loop", "spray", "Fire:spray", on("/Fire/Play/WaterGun/Nozzle/Spray")},
        {"play", "hit", "Fires:hit", nullptr},
        {"play", "scenario_win", "scenario_win", on("/FireCanvas/Win")}}},
      {"level-full-fire-lose.json",
       {{"loop", "fuse", "fuse", on("/FireCity/Bomb/Fuse")},
        {"stop", "fuse", "fuse", call("bomb_blast")},
        {"play", "blast", "blast", call("bomb_blast")},
        {"play", "scenario_fail", "scenario_fail", on("/FireCanvas/Fail")}}},
      {"level-full-monkeys.json",
       {{"play", "reveal", "Monkeys:reveal", move_of("/Monkeys/Showcase")},
        {"play", "shot", "Launcher:shot", on("/Monkeys/Final/Launcher/Aim/Model/Loaded", false)},
        {"play", "hit", "MonkeysBanana:hit", nullptr},
        {"play", "scenario_win", "scenario_win", on("/MonkeysCanvas/Win")}}},
      {"level-full-monkeys-timeout.json", {{"play", "scenario_fail", "scenario_fail", on("/MonkeysCanvas/Fail")}}},
  };
  return kRoads;
}

// The frame of the first event that has every key of `pattern`.
std::optional<uint64_t> first_frame(const std::vector<json>& events, const json& pattern) {
  for (const json& e : events) {
    bool match = true;
    // The contains() check has to come first: indexing a const json object with a missing key is
    // undefined behaviour.
    for (const auto& [key, value] : pattern.items()) match = match && e.contains(key) && e[key] == value;
    if (match) return e["frame"].get<uint64_t>();
  }
  return std::nullopt;
}

class LevelSounds : public ::testing::TestWithParam<Road> {};

TEST_P(LevelSounds, EachCueSoundsAtItsMoment) {
  const Road& road = GetParam();
  LevelRun g(-1, road.script);
  g.load();
  // Searches the whole event list again on each call, so it picks up what was logged since the
  // last one. An optional keeps a sound in frame 0 distinct from one that never came.
  auto heard = [&](const Cue& c) {
    return first_frame(g.events, {{"event", "sound"}, {"action", c.action}, {"cue", c.cue}, {"sound", c.sound}});
  };
  // Stops as soon as each cue has been heard. The result is not checked here, because the loop
  // below names the cue that is missing.
  g.run_until([&] { return std::all_of(road.cues.begin(), road.cues.end(), [&](const Cue& c) { return heard(c); }); },
              90.0);
  for (const Cue& c : road.cues) {
    std::optional<uint64_t> frame = heard(c);
    ASSERT_TRUE(frame) << c.action << " " << c.cue << " (" << c.sound << ") never sounded";
    // A null mark has no keys, so first_frame would match the very first event and compare the cue
    // with an unrelated frame.
    if (c.mark.is_null()) continue;
    // Both sides are first occurrences and must be equal: a sound in frame 501 for a mark in frame
    // 500 fails, and so does a mark that has not occurred by the time the run stops.
    EXPECT_EQ(frame, first_frame(g.events, c.mark)) << c.action << " " << c.cue << " not at " << c.mark.dump();
  }
}

// Test names may hold only letters, digits and underscores, so "level-full-fight.json" becomes
// "level_full_fight". They must also be unique, so a script can head just one road.
INSTANTIATE_TEST_SUITE_P(Scripts, LevelSounds, ::testing::ValuesIn(roads()), [](const auto& info) {
  std::string name = info.param.script;
  name = name.substr(0, name.find('.'));
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

// A click sounds once, however many bindings its button has: TEST IT! both
// starts the test and ends its own pop.
TEST(LevelSounds, EachClickSoundsOnce) {
  LevelRun g(-1, "level-full-fight.json");
  g.load();
  g.run_until([&] { return g.on("/FightCanvas/WinPanel"); }, 90.0);
  std::vector<std::pair<uint64_t, std::string>> clicks;
  size_t sounds = 0;
  for (const json& e : g.events) {
    if (e["event"] == "ui.button") {
      std::pair<uint64_t, std::string> click{e["frame"].get<uint64_t>(), e["button"].get<std::string>()};
      if (std::find(clicks.begin(), clicks.end(), click) == clicks.end()) clicks.push_back(click);
    }
    if (e["event"] == "sound" && e["cue"] == "button") ++sounds;
  }
  ASSERT_TRUE(std::any_of(clicks.begin(), clicks.end(), [](const auto& c) { return c.second == "/FightTest/Panel/TestIt"; }));
  EXPECT_EQ(sounds, clicks.size());
}

// Every sound of the scene and its parts decodes; one-shots start and end
// near silence (no click at either end) and nothing reaches full scale.
TEST(LevelSoundFiles, EverySoundTheSceneNamesDecodesCleanly) {
  // Relative to the working directory, so the test has to run from the folder that holds scenes.
  const std::filesystem::path scenes = "scenes";
  json level = json::parse(std::ifstream(scenes / "level.json"));
  std::vector<std::filesystem::path> files = {scenes / "level.json"};
  // Goes one level deep: an "include" list inside a part is not followed.
  for (const json& part : level["include"]) files.push_back(scenes / part.get<std::string>());
  LevelRun g;
  g.load();
  AudioSystem& audio = g.scene.system<AudioSystem>();
  size_t named = 0;
  for (const auto& file : files) {
    json doc = json::parse(std::ifstream(file));
    if (!doc.contains("assets") || !doc["assets"].contains("sounds")) continue;
    for (const auto& [name, desc] : doc["assets"]["sounds"].items()) {
      ++named;
      EXPECT_GT(audio.clip_seconds(name), 0.02) << file << ": " << name;
      // A sound without a file has no samples to read here; the length check above is its whole
      // test.
      if (!desc.contains("file")) continue;
      std::string error;
      std::vector<float> s = read_sound_file(scenes / desc["file"].get<std::string>(), error);
      ASSERT_TRUE(error.empty()) << name << ": " << error;
      float peak = 0.0f;
      // Absolute values make negative swings count too: a sample of -0.995 gives a peak of 0.995
      // and fails.
      for (float v : s) peak = std::max(peak, std::abs(v));
      EXPECT_LT(peak, 0.99f) << name;
      // A loop runs from its end straight back into its start, so its ends need not be near
      // silence.
      if (!audio.clip_loops(name)) {
        EXPECT_LT(std::abs(s.front()), 0.02f) << name << " starts with a click";
        EXPECT_LT(std::abs(s.back()), 0.02f) << name << " ends with a click";
      }
    }
  }
  // Keeps the test from passing with little or nothing checked, for example if the "sounds"
  // sections were no longer found. A name listed in two files counts twice.
  EXPECT_GE(named, 25u);
}

}  // namespace
}  // namespace mb::test
