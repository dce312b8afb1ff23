// Scenario models and sounds that come after the level has loaded (the
// browser's scenario packs): with every model the scenario scene files name
// on objects switched off at load, and the fight's own sounds, held back
// until the middle of the mixing show, the fight's whole road runs exactly
// as with every file there (the same trace, event for event, time for time,
// and every object where it was at the end);
// nothing built from a held-back model is switched on before its file is
// released, and once released every mesh in the scene has its data.

#include <fstream>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/audio/audio_system.h"
#include "platform/model/model_library.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/runtime/asset_arrivals.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

using nlohmann::json;
const std::string kScenes = std::string(MB_SOURCE_DIR) + "/scenes/";

// Models named by objects (or templates) under `node`: `on` those of
// objects switched on at load, `off` the others.
void model_names(const json& node, bool active, std::set<std::string>& on, std::set<std::string>& off) {
  if (node.is_array()) {
    for (const json& v : node) model_names(v, active, on, off);
    return;
  }
  if (!node.is_object()) return;
  active = active && node.value("active", true);
  if (node.contains("model") && node["model"].is_string()) {
    const std::string model = node["model"].get<std::string>();
    (active ? on : off).insert(model.substr(0, model.find('/')));
  }
  for (const char* below : {"children", "objects"})
    if (node.contains(below)) model_names(node[below], active, on, off);
  if (node.contains("templates"))
    for (const auto& [name, t] : node["templates"].items()) model_names(t, false, on, off);
}

// The files of the models only the scenario scene files name, on objects
// switched off at load: what the browser's scenario packs bring.
std::vector<std::string> scenario_model_files() {
  const json level = json::parse(std::ifstream(kScenes + "level.json"));
  std::set<std::string> on, off, scenario, elsewhere;
  for (const char* part : {"fight", "freeze", "fire", "monkeys"})
    model_names(json::parse(std::ifstream(kScenes + "level/" + part + ".json")), true, on, scenario);
  for (const char* part : {"level.json", "level/props.json", "level/guide.json", "level/shell.json", "level/sounds.json"})
    model_names(json::parse(std::ifstream(kScenes + part)), true, elsewhere, elsewhere);
  std::vector<std::string> files;
  for (const std::string& name : scenario)
    if (!on.contains(name) && !elsewhere.contains(name))
      files.push_back(level["assets"]["models"][name]["file"].get<std::string>());
  return files;
}

// The trace without the publisher SDK's set-up, which runs once per process.
std::vector<json> without_sdk(std::vector<json> events) {
  std::erase_if(events, [](const json& e) {
    return e["event"] == "sdk.initialize" || (e["event"] == "log" && e["text"].get<std::string>().starts_with("sdk: "));
  });
  return events;
}

size_t empty_meshes(const Scene& scene) {
  size_t empty = 0;
  scene.for_each_object([&](const GameObject& o) {
    if (auto* f = o.get<MeshFilter>(); f && f->sharedMesh) empty += f->sharedMesh->vertex_count() == 0;
    if (auto* r = o.get<SkinnedMeshRenderer>(); r && r->sharedMesh) empty += r->sharedMesh->vertex_count() == 0;
  });
  return empty;
}

// Where every object stands and whether it is on, at the end of the road.
std::vector<json> final_states(const Scene& scene) {
  std::vector<json> out;
  scene.for_each_object([&](const GameObject& o) {
    const glm::vec3 p = o.position();
    const glm::quat r = o.rotation();
    out.push_back({o.name(), o.active_in_hierarchy(), p.x, p.y, p.z, r.w, r.x, r.y, r.z});
  });
  return out;
}

bool done(const LevelRun& g) { return g.on("/FightCanvas/WinPanel") || g.on("/FightCanvas/FailPanel"); }

TEST(DeferredAssets, TheRoadDoesNotDependOnWhenTheScenarioModelsArrive) {
  double verdictTime = 0.0;
  std::vector<json> whole, wholeEnd;
  {
    LevelRun g(-1, "level-full-fight.json");
    g.load();
    EXPECT_EQ(g.scene.system<ModelLibrary>().waiting_count(), 0u);
    g.run_until([&] {
      if (verdictTime == 0.0 && g.scene.settings().has_key("currentlevel")) verdictTime = g.scene.time();
      return done(g);
    }, 150.0);
    ASSERT_TRUE(done(g));
    whole = without_sdk(g.events);
    wholeEnd = final_states(g.scene);
  }
  ASSERT_GT(verdictTime, 0.0);

  std::vector<std::string> held = scenario_model_files();
  ASSERT_GT(held.size(), 30u);
  const size_t heldModels = held.size();
  held.push_back("sounds/shot_gun.ogg");  // FightGun:shot
  held.push_back("sounds/hit_drone.ogg");  // Drones:hit
  AssetArrivals::hold_back(held);
  LevelRun g(-1, "level-full-fight.json");
  g.load();
  ModelLibrary& models = g.scene.system<ModelLibrary>();
  AudioSystem& audio = g.scene.system<AudioSystem>();
  EXPECT_EQ(models.waiting_count(), heldModels);
  EXPECT_EQ(audio.waiting_count(), 2u);
  EXPECT_TRUE(audio.has_clip("FightGun:shot"));
  EXPECT_EQ(audio.clip_seconds("FightGun:shot"), 0.0);
  EXPECT_GT(empty_meshes(g.scene), 100u);
  // Switched on only after the verdict, so the files have the whole show to come.
  bool neededEarly = false;
  g.run_until([&] {
    neededEarly = neededEarly || models.needed_now();
    return g.scene.time() >= verdictTime / 2;
  });
  EXPECT_FALSE(neededEarly);
  AssetArrivals::release();
  g.run_until([&] { return models.waiting_count() == 0; }, 5.0);  // a model a frame
  EXPECT_EQ(models.waiting_count(), 0u);
  EXPECT_EQ(empty_meshes(g.scene), 0u);
  EXPECT_EQ(audio.waiting_count(), 0u);
  EXPECT_GT(audio.clip_seconds("FightGun:shot"), 0.05);
  g.run_until([&] { return done(g); }, 150.0);
  ASSERT_TRUE(done(g));
  EXPECT_EQ(without_sdk(g.events), whole);
  EXPECT_EQ(final_states(g.scene), wholeEnd);
  EXPECT_TRUE(g.fault_logs().empty());
}

// A stage switched on before its files came needs them now (the browser then
// holds the game); once they come, it needs nothing and every mesh is whole.
TEST(DeferredAssets, AStageOnBeforeItsFilesNeedsThemNow) {
  AssetArrivals::hold_back(scenario_model_files());
  LevelRun g;
  g.load();
  ModelLibrary& models = g.scene.system<ModelLibrary>();
  EXPECT_FALSE(models.needed_now());
  g.object("/Fight").set_active(true);
  EXPECT_TRUE(models.needed_now());
  EXPECT_GT(models.waiting_count(), 0u);
  AssetArrivals::release();
  EXPECT_FALSE(models.needed_now()) << "it takes what came at once";
  EXPECT_EQ(models.waiting_count(), 0u);
  EXPECT_EQ(empty_meshes(g.scene), 0u);
}

}  // namespace
}  // namespace mb::test
