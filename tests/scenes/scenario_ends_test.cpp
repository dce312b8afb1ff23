// How each scenario's end reads, on the full-level roads of scenes/scripts
// in the real level scene: once the win panel is up the weapon is put down
// (a finger kept on the screen, dragging, fires no shot, spray or throw and
// the crosshair and hints are gone) and the win celebrates; at a loss nobody
// cheers, where the crowd of a win does.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "platform/runtime/game_object.h"
#include "platform/runtime/scene.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

struct WinRoad {
  const char* script;
  const char* panel;                     // the scenario's win panel
  const char* shot;                      // the template each shot or throw copies
  std::vector<const char*> aimAndStream;  // crosshair, hints, stream: off behind the panel
};

const WinRoad kWinRoads[] = {
    {"level-full-fight.json", "/FightCanvas/WinPanel", "FightBullet", {"/FightCanvas/Aim"}},
    {"level-full-freeze.json", "/FreezeCanvas/WinPanel", "", {"/FreezeStage/SnowGun/Spray", "/FreezeCanvas/Timer/Hint"}},
    {"level-full-fire.json", "/FireCanvas/Win", "FireDroplet", {"/Fire/Play/WaterGun/Nozzle/Spray", "/Aim/Water/Mark"}},
    {"level-full-monkeys.json", "/MonkeysCanvas/Win", "MonkeysBanana",
     {"/Monkeys/Final/Launcher/Aim/Model/Muzzle/Flash", "/Aim/Banana/Mark"}},
};

struct EndsRun : LevelRun {
  explicit EndsRun(const std::string& scriptName) : LevelRun(-1, scriptName) { load(); }

  size_t live_copies(const char* templateName) const {
    return *templateName ? roots_named(templateName).size() : 0;
  }
  // The scripted player goes; from here the test's own pointer plays.
  void take_over_the_pointer() { scene.set_input_source(&pointer); }
};

TEST(ScenarioEnds, NoShotSprayOrThrowBehindAWinPanel) {
  for (const WinRoad& road : kWinRoads) {
    SCOPED_TRACE(road.script);
    EndsRun g(road.script);
    ASSERT_TRUE(g.run_until([&] { return g.on(road.panel); }, 150.0)) << "the road was not won";
    const uint64_t firstFrameAfter = g.scene.frame();
    // A player who keeps the finger down and drags it about, 3 s long.
    g.take_over_the_pointer();
    g.pointer.press_at({270, 600});
    size_t copies = g.live_copies(road.shot);
    int newCopies = 0;
    std::vector<std::string> shownBehind;
    for (int frame = 0; frame < 150; ++frame) {
      if (frame % 10 == 5) g.pointer.move_to({150.0f + 8.0f * static_cast<float>(frame % 40), 520.0f});
      g.run_frames(1);
      const size_t now = g.live_copies(road.shot);
      if (now > copies) newCopies += static_cast<int>(now - copies);
      copies = now;
      for (const char* shown : road.aimAndStream)
        if (g.on(shown) && std::find(shownBehind.begin(), shownBehind.end(), shown) == shownBehind.end())
          shownBehind.push_back(shown);
    }
    EXPECT_EQ(newCopies, 0) << "shots or throws behind the panel";
    EXPECT_TRUE(shownBehind.empty()) << "shown behind the panel: " << testing::PrintToString(shownBehind);
    int weaponSounds = 0;
    for (const auto& e : g.events_of("sound"))
      if (e["frame"].get<uint64_t>() >= firstFrameAfter)
        weaponSounds += e["cue"] == "shot" || (e["cue"] == "spray" && e["action"] == "loop");
    EXPECT_EQ(weaponSounds, 0) << "shot sounds or spray loops behind the panel";
    EXPECT_TRUE(g.on(road.panel));
    // And the win celebrates: confetti, its sound once, the panel brought in.
    EXPECT_TRUE(g.on("/Ends/Confetti"));
    EXPECT_EQ(g.times_of("sound", "cue", "celebrate").size(), 1u);
    EXPECT_FALSE(g.tween_events(road.panel, "scale", "start").empty()) << "the panel did not animate in";
  }
}

// The aim guides tell the truth: the ring stands where the next shot goes.
// At the frame of the road's first shot the ring's place is taken; that
// shot's copy then passes through it.
struct GuideRoad {
  const char* script;
  const char* shot;  // the template each shot copies
  const char* mark;  // the guide's landing ring
};

const GuideRoad kGuideRoads[] = {
    {"level-full-fire.json", "FireDroplet", "/Aim/Water/Mark"},
    {"level-full-monkeys.json", "MonkeysBanana", "/Aim/Banana/Mark"},
};

TEST(ScenarioEnds, TheAimGuideMarksWhereTheShotGoes) {
  for (const GuideRoad& road : kGuideRoads) {
    SCOPED_TRACE(road.script);
    EndsRun g(road.script);
    ASSERT_TRUE(g.run_until([&] { return g.live_copies(road.shot) > 0; }, 150.0)) << "no shot on the road";
    ASSERT_TRUE(g.on(road.mark)) << "no aim guide while shooting";
    const glm::vec3 aimed = g.object(road.mark).position();
    const GameObject* copy = g.roots_named(road.shot).back();
    const uint64_t made = g.scene.destroyed_object_count();
    float closest = glm::distance(copy->position(), aimed);
    // Until it is removed (a hit) or 3 s have gone by.
    for (int frame = 0; frame < 150 && g.scene.destroyed_object_count() == made; ++frame) {
      closest = std::min(closest, glm::distance(copy->position(), aimed));
      g.run_frames(1);
    }
    EXPECT_LT(closest, 0.6f) << "the shot passed the ring at " << closest << " units";
  }
}

// A cheer, in our figures' body language: both hands above the shoulders.
bool hand_raised(const GameObject& arm) { return (arm.rotation() * glm::vec3(0.0f, -1.0f, 0.0f)).y > 0.0f; }
bool cheers(const GameObject& person) {
  const GameObject* left = nullptr;
  const GameObject* right = nullptr;
  std::vector<const GameObject*> open{&person};
  while (!open.empty()) {
    const GameObject* o = open.back();
    open.pop_back();
    if (o->name() == "ArmL") left = o;
    if (o->name() == "ArmR") right = o;
    open.insert(open.end(), o->children().begin(), o->children().end());
  }
  return left && right && hand_raised(*left) && hand_raised(*right);
}

struct CrowdRoad {
  const char* script;
  const char* panel;  // the outcome's panel
  const char* crowd;  // the people's parent, if the scenario has people
  bool won;
};

const CrowdRoad kCrowdRoads[] = {
    {"level-full-fire-lose.json", "/FireCanvas/Fail", "/FireCity/People", false},
    {"level-full-freeze-lose.json", "/FreezeCanvas/FailPanel", "/FreezeCity/People", false},
    {"level-full-fight-lose.json", "/FightCanvas/FailPanel", nullptr, false},
    {"level-full-monkeys-timeout.json", "/MonkeysCanvas/Fail", nullptr, false},
    {"level-full-fire.json", "/FireCanvas/Win", "/FireCity/People", true},
    {"level-full-freeze.json", "/FreezeCanvas/WinPanel", "/FreezeCity/People", true},
};

TEST(ScenarioEnds, AWinIsCheeredALossIsPlain) {
  for (const CrowdRoad& road : kCrowdRoads) {
    SCOPED_TRACE(road.script);
    EndsRun g(road.script);
    ASSERT_TRUE(g.run_until([&] { return g.on(road.panel); }, 150.0)) << "the road did not reach its panel";
    // From the panel on: once the crowd has had time to react, and the
    // fail's frozen game time notwithstanding (frames still draw the pose).
    std::vector<std::string> cheered;
    for (int frame = 0; frame < 150; ++frame) {
      g.run_frames(1);
      if (!road.crowd) continue;
      for (const GameObject* person : g.object(road.crowd).children())
        if (person->active_in_hierarchy() && cheers(*person) &&
            std::find(cheered.begin(), cheered.end(), person->name()) == cheered.end())
          cheered.push_back(person->name());
    }
    if (road.won) {
      EXPECT_FALSE(cheered.empty()) << "nobody cheered the win";
    } else {
      EXPECT_TRUE(cheered.empty()) << "cheering at a loss: " << testing::PrintToString(cheered);
      EXPECT_TRUE(g.times_of("sound", "cue", "scenario_win").empty());
      EXPECT_TRUE(g.times_of("sound", "cue", "celebrate").empty());
      EXPECT_FALSE(g.on("/Ends/Confetti"));
    }
  }
}

}  // namespace
}  // namespace mb::test
