// The fourth recipe played in the level scene (scenes/level.json) with the
// input scripts of scenes/scripts: the mix reveals the banana blaster, a tap
// on its test button cuts to the monkey camera over the jungle and hands the
// launcher over, and held, dragged pointers throw bananas at the monkeys.
// Bonking every monkey before the countdown runs out wins the scenario;
// monkeys left when it runs out fail it.

#include <algorithm>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"
#include "platform/ui/text.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

constexpr const char* kGroup = "/Monkeys/Arena/monkey";
constexpr int kMonkeys = 5;

struct MonkeysLevel : LevelRun {
  std::vector<ObjectRef> monkeys;  // kept across the detach that takes them out of the group

  explicit MonkeysLevel(const std::string& scriptName) : LevelRun(-1, scriptName) {
    load();
    for (GameObject* m : object(kGroup).children()) monkeys.push_back(m->ref());
  }
  // True when the object stands at the mark's world position.
  bool stands_at(const std::string& path, const std::string& mark) {
    return glm::distance(object(path).position(), object(mark).position()) < 1e-3f;
  }
  size_t monkeys_in_group() { return object(kGroup).children().size(); }
};

bool bonked(GameObject& monkey) {
  const auto* face = monkey.children().at(1)->get<SkinnedMeshRenderer>();
  return monkey.parent() == nullptr && monkey.get<Animator>()->runtime_controller().name == "MonkeysBonked" &&
         face->get_blend_shape_weight(3) == 100.0f;
}

// The verdict of the scripted mix comes at 33.3 s of game time.
TEST(MonkeysScenario, TheBlasterIsStagedAndBananasBonkEveryMonkeyForTheWin) {
  MonkeysLevel g("level-full-monkeys.json");
  ASSERT_EQ(g.monkeys.size(), static_cast<size_t>(kMonkeys));

  // The reveal: the blaster and the bunch have risen, the test button waits.
  g.run_to_game_time(34.5);
  EXPECT_EQ(g.scene.settings().get_int("currentlevel", -1), 1);
  EXPECT_TRUE(g.stands_at("/Monkeys/Showcase", "/Monkeys/Marks/ShowcaseUp"));
  EXPECT_TRUE(g.stands_at("/Monkeys/Bunch", "/Monkeys/Marks/BunchUp"));
  EXPECT_TRUE(g.on("/MonkeysCanvas/TestButton"));
  EXPECT_FALSE(g.on("/Monkeys/MonkeyCam"));
  EXPECT_FALSE(g.on("/MonkeysCanvas/Timer"));

  // The tap on the test button: the monkey camera has come down to the
  // jungle, the launcher is in hand and the countdown runs.
  g.run_to_game_time(36.9);
  EXPECT_FALSE(g.on("/MonkeysCanvas/TestButton"));
  EXPECT_TRUE(g.on("/Monkeys/Final/Launcher/Aim"));
  EXPECT_TRUE(g.stands_at("/Monkeys/MonkeyCam", "/Monkeys/Marks/CamArena"));
  EXPECT_TRUE(g.stands_at("/Monkeys/Final/Launcher", "/Monkeys/Marks/LauncherReady"));
  EXPECT_TRUE(g.on("/MonkeysCanvas/Timer"));
  EXPECT_EQ(g.monkeys_in_group(), static_cast<size_t>(kMonkeys));

  // The scripted drags aim the throws at each monkey in turn.
  ASSERT_TRUE(g.run_until([&] { return g.on("/MonkeysCanvas/Win"); }));
  EXPECT_LT(g.scene.time(), 46.0);
  EXPECT_EQ(g.monkeys_in_group(), 0u);
  for (const ObjectRef& m : g.monkeys) EXPECT_TRUE(bonked(*m.get())) << m.get()->name();
  EXPECT_FALSE(g.on("/MonkeysCanvas/Fail"));
  EXPECT_FALSE(g.on("/MonkeysCanvas/Timer"));
  EXPECT_DOUBLE_EQ(g.scene.time_scale(), 1.0);
  EXPECT_EQ(g.fault_logs(), std::vector<std::string>{});
}

// Two monkeys are bonked, then the player stops throwing. The countdown's
// 30 s run from its first frame, and the fail comes 30 s after it.
TEST(MonkeysScenario, MonkeysLeftWhenTheCountdownRunsOutFailTheScenario) {
  MonkeysLevel g("level-full-monkeys-timeout.json");
  ASSERT_TRUE(g.run_until([&] { return g.on("/MonkeysCanvas/Timer"); }));
  const double clockOn = g.scene.time();
  ASSERT_TRUE(g.run_until([&] { return g.on("/MonkeysCanvas/Fail"); }));
  EXPECT_NEAR(g.scene.time() - clockOn, 30.0, 1e-3);
  g.run_until([&] { return g.scene.time_scale() == 0.0; });
  g.scene.step(0.02);

  EXPECT_EQ(g.monkeys_in_group(), static_cast<size_t>(kMonkeys - 2));
  EXPECT_FALSE(g.on("/MonkeysCanvas/Win"));
  EXPECT_TRUE(g.on("/MonkeysCanvas/Fail"));
  EXPECT_FALSE(g.on("/MonkeysCanvas/Timer"));
  EXPECT_EQ(g.object("/MonkeysCanvas/Timer/Time").get<Text>()->text(), "00:00");
  EXPECT_DOUBLE_EQ(g.scene.time_scale(), 0.0);
  EXPECT_EQ(g.fault_logs(), std::vector<std::string>{});
}

}  // namespace
}  // namespace mb::test
