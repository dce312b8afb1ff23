// The pause menu of the level as a player uses it: paused from its button,
// the Back key or the background, in the shelves, the mixing bar and a
// scenario, it holds game time, sound and haptics and goes on where it was;
// Back from PAUSED asks before leaving; restart starts the level again; the
// settings switch their output off and are kept for the next run.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/audio_system.h"
#include "platform/runtime/scene.h"
#include "platform/storage/preferences.h"
#include "platform/storage/settings.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

constexpr const char* kMenu = "/PauseCanvas/Menu";

glm::vec2 middle_of(LevelRun& g, const std::string& path) {
  return g.object(path).get<RectTransform>()->screen_rect(g.scene.input().screen_size()).center();
}

// A tap in the middle of a UI object, through the fixture's pointer.
void tap_ui(LevelRun& g, const std::string& path) {
  g.pointer.tap_at(middle_of(g, path));
  g.run_pointer();
}

void back(LevelRun& g) {
  g.pointer.back();
  g.run_pointer();
}

struct Moment {
  const char* name;
  const char* script;
  bool (*reached)(LevelRun&);
};

const Moment kMoments[] = {
    {"shelves", "level-full-fight.json", [](LevelRun& g) { return g.on("/Canvas/SelectionBar/Prompt1") && g.scene.time() > 5.0; }},
    {"mixing bar", "level-full-fight.json",
     [](LevelRun& g) { return g.on("/Canvas/HoldToMix") && g.scene.input().pointer_held(); }},
    {"fight", "level-full-fight.json", [](LevelRun& g) { return g.on("/FightCanvas/Countdown") && g.scene.time() > 38.0; }},
};

struct Way {
  const char* name;
  const char* reason;
  void (*pause)(LevelRun&);
};

const Way kWays[] = {
    {"pause button", "button",
     [](LevelRun& g) {
       if (g.scene.input().pointer_held()) {  // a finger mixing lets go to reach the button
         g.pointer.release();
         g.run_pointer();
       }
       tap_ui(g, "/ShellCanvas/PauseButton");
     }},
    {"Back key", "button", [](LevelRun& g) { back(g); }},  // it presses the pause button
    {"background", "background",
     [](LevelRun& g) {
       g.scene.set_in_background(true);
       g.run_frames(20);
       g.scene.set_in_background(false);
     }},
};

TEST(PauseMenu, PausedAnywhereItHoldsEverythingAndGoesOnWhereItWas) {
  for (const Moment& m : kMoments)
    for (const Way& w : kWays) {
      SCOPED_TRACE(std::string(m.name) + ", " + w.name);
      LevelRun g(0, m.script);
      g.load();
      ASSERT_TRUE(g.run_until([&] { return m.reached(g); }));
      const double time = g.scene.time();
      const bool held = g.scene.input().pointer_held();
      g.scene.set_input_source(&g.pointer);
      g.events.clear();
      w.pause(g);
      ASSERT_TRUE(g.scene.paused());
      ASSERT_EQ(g.events_of("pause").size(), 1u);
      EXPECT_EQ(g.events_of("pause")[0]["reason"], w.reason);
      const double pausedAt = g.scene.time(), scale = g.scene.time_scale();
      EXPECT_LE(pausedAt - time, 0.1) << "paused in the frames that asked for it";
      g.events.clear();
      g.run_frames(50);
      EXPECT_TRUE(g.on(kMenu)) << "PAUSED shows";
      EXPECT_DOUBLE_EQ(g.scene.time(), pausedAt);
      EXPECT_DOUBLE_EQ(g.scene.time_scale(), scale);
      EXPECT_TRUE(g.events_of("sound").empty() && g.events_of("haptic").empty()) << "sound and haptics hold";

      tap_ui(g, kMenu + std::string("/GoOn"));
      EXPECT_FALSE(g.scene.paused());
      EXPECT_EQ(g.events_of("resume").size(), 1u);
      EXPECT_DOUBLE_EQ(g.scene.time(), pausedAt);
      g.run_frames(2);
      EXPECT_FALSE(g.scene.input().pointer_held()) << (held ? "the hold is let go" : "nothing is held");
      if (scale > 0) {
        EXPECT_GT(g.scene.time(), time) << "time goes on";
      }
    }
}

TEST(PauseMenu, BackFromPausedAsksBeforeLeaving) {
  LevelRun g(0, "level-full-fight.json");
  g.load();
  g.run_seconds(5);
  g.scene.set_input_source(&g.pointer);
  back(g);
  ASSERT_TRUE(g.scene.paused());
  back(g);
  EXPECT_TRUE(g.on("/PauseCanvas/Leave")) << "Back from PAUSED asks";
  EXPECT_FALSE(g.on(kMenu));
  back(g);
  EXPECT_TRUE(g.on(kMenu)) << "Back again stays";
  EXPECT_FALSE(g.scene.quit_requested());
  back(g);
  tap_ui(g, "/PauseCanvas/Leave/Yes");
  EXPECT_TRUE(g.scene.quit_requested());
  EXPECT_EQ(g.events_of("quit").size(), 1u);
}

TEST(PauseMenu, RestartStartsTheLevelAgain) {
  LevelRun g(0, "level-full-fight.json");
  g.load();
  g.run_seconds(8);
  g.scene.set_input_source(&g.pointer);
  tap_ui(g, "/ShellCanvas/PauseButton");
  tap_ui(g, kMenu + std::string("/Restart"));
  EXPECT_FALSE(g.scene.paused());
  EXPECT_EQ(g.events_of("reload").size(), 1u);
  EXPECT_FALSE(g.on("/Canvas/SelectionBar/Prompt2")) << "back at the start";
}

// Each switch turns its output off; the next run starts with the same switches.
TEST(PauseMenu, SettingsSwitchTheirOutputOffAndAreKept) {
  LevelRun g(0, "level-full-fight.json");
  g.load();
  g.run_seconds(2);
  g.scene.set_input_source(&g.pointer);
  tap_ui(g, "/ShellCanvas/PauseButton");
  tap_ui(g, kMenu + std::string("/Settings"));
  ASSERT_TRUE(g.on("/PauseCanvas/Settings"));
  for (const char* name : {"Sound", "Music", "Haptics"}) tap_ui(g, std::string("/PauseCanvas/Settings/") + name);
  auto label = [&](const char* name) {
    return g.object(std::string("/PauseCanvas/Settings/") + name + "/Label").get<Text>()->text();
  };
  EXPECT_EQ(label("Sound"), "SOUND: OFF");
  EXPECT_EQ(label("Music"), "MUSIC: OFF");
  EXPECT_EQ(label("Haptics"), "VIBRATION: OFF");
  const AudioSystem& audio = g.scene.system<AudioSystem>();
  EXPECT_FALSE(audio.audible(SoundBus::Game));
  EXPECT_FALSE(audio.audible(SoundBus::Ui));
  EXPECT_FALSE(audio.audible(SoundBus::Music));
  std::vector<std::string> keys;
  for (const auto& e : g.events_of("setting")) keys.push_back(e["key"].get<std::string>() + "=" + e["value"].dump());
  EXPECT_EQ(std::vector<std::string>(keys.end() - 3, keys.end()), (std::vector<std::string>{"sound=0", "music=0", "haptics=0"}));

  tap_ui(g, "/PauseCanvas/Settings/Back");
  tap_ui(g, kMenu + std::string("/GoOn"));
  g.script.reset();
  ASSERT_TRUE(g.scene.settings().flush());
  Settings stored(g.settingsDir.path());
  for (auto key : {preferences::kSound, preferences::kMusic, preferences::kHaptics})
    EXPECT_FALSE(preferences::on(stored, key)) << key;
  EXPECT_EQ(stored.get_int("currentlevel", -1), 0) << "progress untouched";
  for (const char* shelf : {"/Selection/Shelf1/Gun1", "/Selection/Shelf2/Orange1"}) {
    g.run_seconds(3);
    g.tap(shelf);
  }
  const auto sounds = g.events_of("sound");
  EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const auto& e) { return e["cue"] == "tap"; }))
      << "the picks were made";
  EXPECT_TRUE(g.events_of("haptic").empty()) << "no vibration once switched off";
}

// With the completion banner along the bottom the pause button stands at the
// top; once the next index is stored RESTART says where it leads.
TEST(PauseMenu, AfterTheVerdictThePauseButtonMovesUpAndRestartSaysNextLevel) {
  LevelRun g(0, "level-full-fight.json");
  g.load();
  EXPECT_TRUE(g.on("/ShellCanvas/PauseButton"));
  EXPECT_EQ(g.object(kMenu + std::string("/Restart/Label")).get<Text>()->text(), "RESTART");
  ASSERT_TRUE(g.run_until([&] { return g.on("/Canvas/LevelComplete"); }));
  g.run_frames(1);
  EXPECT_FALSE(g.on("/ShellCanvas/PauseButton"));
  EXPECT_TRUE(g.on("/ShellCanvas/PauseButtonTop"));
  EXPECT_EQ(g.object(kMenu + std::string("/Restart/Label")).get<Text>()->text(), "NEXT LEVEL");
}

// The pause button acts as it is pressed: the game sees one frame of the
// press, never a hold (the fight fires on a hold).
TEST(PauseMenu, ThePauseButtonPausesOnThePress) {
  LevelRun g(0, "level-full-fight.json");
  g.load();
  g.run_seconds(5);
  g.scene.set_input_source(&g.pointer);
  g.pointer.press_at(middle_of(g, "/ShellCanvas/PauseButton"));
  g.run_pointer();
  EXPECT_TRUE(g.scene.paused());
  g.run_frames(30);
  g.pointer.release();
  g.run_pointer();
  EXPECT_TRUE(g.scene.paused()) << "letting go on the menu's shade does not go on";
}

}  // namespace
}  // namespace mb::test
