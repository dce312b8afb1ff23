// The fourth recipe played in the level scene (scenes/level.json) with the
// input scripts of scenes/scripts: the mix reveals the banana blaster, a tap
// on its test button swings the monkey camera to the jungle and hands the
// launcher over, and held, dragged pointers throw bananas at the monkeys.
// Bonking every monkey before the countdown runs out wins the scenario;
// monkeys left when it runs out fail it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/input/input_script.h"
#include "platform/render/camera.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"
#include "platform/ui/text.h"
#include "tests/support/test_scene.h"

namespace mb::test {
namespace {

const std::string kSceneFile = std::string(MB_SOURCE_DIR) + "/scenes/level.json";
const std::string kScriptDir = std::string(MB_SOURCE_DIR) + "/scenes/scripts/";
constexpr const char* kSdkNotice = "sdk: ";
constexpr const char* kGroup = "/Monkeys/Arena/monkey";
constexpr int kMonkeys = 5;

// The level scene driven by an input script whose object taps go through
// the main camera, as `mixblast run --input` does.
struct MonkeysLevel : SceneFixture {
  std::optional<InputScript> script;
  std::vector<ObjectRef> monkeys;  // kept across the detach that takes them out of the group

  explicit MonkeysLevel(const std::string& scriptName) {
    script = InputScript::from_file(kScriptDir + scriptName);
    script->set_locator([](Scene& s, GameObject& o) -> std::optional<glm::vec2> {
      Camera* camera = Camera::main(s);
      if (!camera) return std::nullopt;
      const glm::vec3 p = camera->world_to_screen(o.position());
      if (p.z <= 0.0f) return std::nullopt;
      return glm::vec2(p.x, p.y);
    });
    scene.set_input_source(&*script);
    scene.load_file(kSceneFile);
    for (GameObject* m : object(kGroup).children()) monkeys.push_back(m->ref());
  }
  GameObject& object(const std::string& path) {
    GameObject* o = scene.find(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }
  bool on(const std::string& path) { return object(path).active_in_hierarchy(); }
  // True when the object stands at the mark's world position.
  bool at(const std::string& path, const std::string& mark) {
    return glm::distance(object(path).position(), object(mark).position()) < 1e-3f;
  }
  // Steps frames of 0.02 s until `done` holds or two minutes of run time
  // have passed (game time stands still while the hold-to-mix bar or a
  // failed scenario holds the time scale at 0).
  bool run_until(const std::function<bool()>& done) {
    const double giveUp = scene.unscaled_time() + 120.0;
    while (!done() && scene.unscaled_time() < giveUp) scene.step(0.02);
    return done();
  }
  void run_to(double gameSeconds) {
    run_until([&] { return scene.time() >= gameSeconds - 1e-9; });
  }
  size_t monkeys_in_group() { return object(kGroup).children().size(); }
  std::vector<std::string> fault_logs() const {
    std::vector<std::string> out;
    for (const auto& e : events_of("log"))
      if (!e["text"].get<std::string>().starts_with(kSdkNotice)) out.push_back(e["text"]);
    return out;
  }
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
  g.run_to(34.5);
  EXPECT_EQ(g.scene.settings().get_int("currentlevel", -1), 1);
  EXPECT_TRUE(g.at("/Monkeys/Showcase", "/Monkeys/Marks/ShowcaseUp"));
  EXPECT_TRUE(g.at("/Monkeys/Bunch", "/Monkeys/Marks/BunchUp"));
  EXPECT_TRUE(g.on("/MonkeysCanvas/TestButton"));
  EXPECT_FALSE(g.on("/Monkeys/MonkeyCam"));
  EXPECT_FALSE(g.on("/MonkeysCanvas/Timer"));

  // The tap on the test button: the monkey camera has swung to the jungle,
  // the launcher is in hand and the countdown runs; every monkey is in view.
  g.run_to(36.9);
  EXPECT_FALSE(g.on("/MonkeysCanvas/TestButton"));
  EXPECT_TRUE(g.on("/Monkeys/Final/Launcher/Aim"));
  EXPECT_TRUE(g.at("/Monkeys/MonkeyCam", "/Monkeys/Marks/CamArena"));
  EXPECT_TRUE(g.at("/Monkeys/Final/Launcher", "/Monkeys/Marks/LauncherReady"));
  EXPECT_TRUE(g.on("/MonkeysCanvas/Timer"));
  EXPECT_EQ(g.monkeys_in_group(), static_cast<size_t>(kMonkeys));
  const Camera* monkeyCam = g.object("/Monkeys/MonkeyCam").get<Camera>();
  for (const ObjectRef& m : g.monkeys) {
    const glm::vec3 p = monkeyCam->world_to_screen(m.get()->position());
    const glm::vec2 screen = monkeyCam->screen_size();
    EXPECT_TRUE(p.z > 0.0f && p.x > 0.0f && p.x < screen.x && p.y > 0.0f && p.y < screen.y) << m.get()->name();
  }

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

// Two monkeys are bonked, then the player stops throwing.
TEST(MonkeysScenario, MonkeysLeftWhenTheCountdownRunsOutFailTheScenario) {
  MonkeysLevel g("level-full-monkeys-timeout.json");
  ASSERT_TRUE(g.run_until([&] { return g.on("/MonkeysCanvas/Fail"); }));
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
