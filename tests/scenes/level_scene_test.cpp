// The game's level scene (scenes/level.json) played with the input scripts
// of scenes/scripts: the scene loads clean, the level's props and shelf
// groups follow the stored level, scripted taps (through the main camera and
// the physics ray) lead shelf by shelf into the vessel, and the verdict ends
// the level with its panel and stored progress.

#include <array>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/input/input_script.h"
#include "platform/render/camera.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"
#include "platform/ui/button.h"
#include "tests/support/test_scene.h"

namespace mb::test {
namespace {

const std::string kSceneFile = std::string(MB_SOURCE_DIR) + "/scenes/level.json";
const std::string kScriptDir = std::string(MB_SOURCE_DIR) + "/scenes/scripts/";
constexpr const char* kVessel = "/Character/Hips/Vessel";

// The level scene with an input script that taps objects through the main
// camera, as `mixblast run --input` does.
struct LevelScene : SceneFixture {
  std::optional<InputScript> script;

  explicit LevelScene(int storedLevel = -1) {
    if (storedLevel >= 0) scene.settings().set_int("currentlevel", storedLevel);
  }
  void play(const std::string& scriptName) {
    script = InputScript::from_file(kScriptDir + scriptName);
    script->set_locator([](Scene& s, GameObject& o) -> std::optional<glm::vec2> {
      Camera* camera = Camera::main(s);
      if (!camera) return std::nullopt;
      glm::vec3 p = camera->world_to_screen(o.position());
      if (p.z <= 0.0f) return std::nullopt;
      return glm::vec2(p.x, p.y);
    });
    scene.set_input_source(&*script);
  }
  void load() { scene.load_file(kSceneFile); }
  bool on(const std::string& path) {
    GameObject* o = scene.find(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return o->active_in_hierarchy();
  }
  int field(const std::string& path, const std::string& component, const std::string& name) {
    for (Component* c : scene.find(path)->components())
      if (c->class_name() == component) return c->component_class().find_field(name)->write(*c).get<int>();
    throw std::runtime_error("no " + component + " on " + path);
  }
  void call(const std::string& path, const std::string& component, const std::string& operation) {
    for (Component* c : scene.find(path)->components())
      if (c->class_name() == component) {
        ASSERT_TRUE(scene.call_operation(*c, operation));
        return;
      }
    FAIL() << "no " << component << " on " << path;
  }
  bool press(const std::string& path) { return scene.find(path)->get<Button>()->press(); }
  size_t count(const std::string& kind, const std::string& key, const std::string& value) const {
    size_t n = 0;
    for (const auto& e : events) n += e["event"] == kind && e.value(key, "") == value;
    return n;
  }
  std::vector<std::string> logs() const {
    std::vector<std::string> out;
    for (const auto& e : events_of("log")) out.push_back(e["text"]);
    return out;
  }
  // Runs until game time `seconds` (frames of 0.02 s).
  void run_until(double seconds) {
    while (scene.time() < seconds - 1e-9) scene.step(0.02);
  }
};

// Which shelf and prompt are shown, and whether the selection bar is up.
struct Selection {
  std::array<bool, 3> shelves;
  std::array<bool, 3> prompts;
  bool bar;
  bool operator==(const Selection&) const = default;
};

void PrintTo(const Selection& s, std::ostream* os) {
  *os << "shelves " << s.shelves[0] << s.shelves[1] << s.shelves[2] << " prompts " << s.prompts[0] << s.prompts[1]
      << s.prompts[2] << " bar " << s.bar;
}

Selection selection(LevelScene& g) {
  auto shelf = [&](int i) { return g.on("/Selection/Shelf" + std::to_string(i)); };
  auto prompt = [&](int i) { return g.on("/Canvas/SelectionBar/Prompt" + std::to_string(i)); };
  return {{shelf(1), shelf(2), shelf(3)}, {prompt(1), prompt(2), prompt(3)}, g.on("/Canvas/SelectionBar")};
}

TEST(LevelScene, EveryStoredLevelShowsItsPropsAndShelfGroupWithoutFaults) {
  for (int level = 0; level < 4; ++level) {
    SCOPED_TRACE("stored level " + std::to_string(level));
    LevelScene g(level);
    g.load();
    g.run_until(1.2);
    for (int other = 0; other < 4; ++other) {
      const std::string n = std::to_string(other + 1);
      EXPECT_EQ(g.on("/Props/Level" + n), other == level);
      EXPECT_EQ(g.on("/Selection/Shelf1/LevelGroups/Level" + n), other == level);
    }
    EXPECT_TRUE(g.on("/Props/Stage"));
    EXPECT_NE(Camera::main(g.scene), nullptr);
    EXPECT_EQ(g.logs(), std::vector<std::string>{});
  }
}

// The moments the scripts rely on: each tap finds its shelf in view, and
// each drop into the vessel brings the next shelf and prompt.
struct Moment {
  double seconds;
  Selection expected;
};
const Moment kShelfByShelf[] = {
    {4.28, {{true, false, false}, {true, false, false}, true}},    // before the tap on shelf 1
    {7.18, {{false, true, false}, {false, true, false}, true}},    // before the tap on shelf 2
    {9.98, {{false, false, true}, {false, false, true}, true}},    // before the tap on shelf 3
    {12.5, {{false, false, false}, {false, false, false}, false}}, // the third item is in
};

void play_through_the_shelves(LevelScene& g, const std::string& scriptName) {
  g.play(scriptName);
  g.load();
  for (const Moment& m : kShelfByShelf) {
    g.run_until(m.seconds);
    EXPECT_EQ(selection(g), m.expected) << "at " << m.seconds << " s";
  }
  EXPECT_EQ(g.count("call", "operation", "laser_guns_on"), 1u);
  EXPECT_EQ(g.logs(), std::vector<std::string>{});
}

TEST(LevelScene, RecipeOnePicksGoShelfByShelfAndTheVerdictCompletesTheLevel) {
  LevelScene g;
  play_through_the_shelves(g, "level-recipe1.json");
  EXPECT_EQ(g.field("/Game/Tally", "main_controller", "video_1_index"), 3);

  g.call(kVessel, "list_off", "majic");
  EXPECT_EQ(g.scene.settings().get_int("currentlevel", -1), 1);
  g.run_until(g.scene.time() + 5.1);
  EXPECT_TRUE(g.on("/Canvas/LevelComplete"));
  EXPECT_FALSE(g.on("/Canvas/LevelFail"));
  EXPECT_TRUE(g.press("/Canvas/LevelComplete/Next"));
  g.run_until(g.scene.time() + 0.1);
  EXPECT_EQ(g.events_of("reload").size(), 1u);
}

TEST(LevelScene, AWrongMixFailsTheLevelAndKeepsTheStoredLevel) {
  LevelScene g;
  play_through_the_shelves(g, "level-wrong-mix.json");
  // "Gun4", "Orange2", "Tnt1": one item each of recipes 4, 2 and 1, none complete.
  const std::array<int, 4> expected = {1, 1, 0, 1};
  for (int r = 0; r < 4; ++r) {
    const std::string counter = "video_" + std::to_string(r + 1) + "_index";
    EXPECT_EQ(g.field("/Game/Tally", "main_controller", counter), expected[r]) << counter;
  }

  g.call(kVessel, "list_off", "majic");
  EXPECT_TRUE(g.on("/Canvas/LevelFail"));
  EXPECT_FALSE(g.scene.settings().has_key("currentlevel"));
  g.run_until(g.scene.time() + 5.1);
  EXPECT_FALSE(g.on("/Canvas/LevelComplete"));
  EXPECT_TRUE(g.press("/Canvas/LevelFail/Retry"));
  g.run_until(g.scene.time() + 0.1);
  EXPECT_EQ(g.events_of("reload").size(), 1u);
}

}  // namespace
}  // namespace mb::test
