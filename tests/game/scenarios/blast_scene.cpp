/*
 * Joins the shared assets and a test's own objects into one scene text and loads it, then offers
 * ways to advance and inspect that scene. Running frames fills the event list that the time lookup
 * reads, while the root lookup looks at the scene as it stands now.
 */
#include "tests/game/scenarios/blast_scene.h"

namespace mb::test {

namespace {

// Every controller plays one silent looping clip: the tests only look at
// which controller an animator was given.
constexpr const char* kAssets = R"("assets": {
  "animations": {
    "clips": {"Loop": {"loop": true, "length": 1.0, "tracks": []}},
    "controllers": {"Idle": {"clips": ["Loop"]}, "Fall": {"clips": ["Loop"]}, "Walk": {"clips": ["Loop"]},
                    "Scared": {"clips": ["Loop"]}, "Joy1": {"clips": ["Loop"]}, "Joy2": {"clips": ["Loop"]},
                    "Joy3": {"clips": ["Loop"]}}},
  "meshes": {"Face": {"primitive": "box", "blendShapes": [
    {"name": "Smile", "offset": [0, 0.1, 0]}, {"name": "Frown", "offset": [0, -0.1, 0]},
    {"name": "Blink", "scale": [1, 0.5, 1]}, {"name": "Shock", "inflate": 0.1}]}}})";

}  // namespace

BlastScene::BlastScene(const std::string& members) { load("{" + std::string(kAssets) + ", " + members + "}"); }

// The condition is tested before each frame, so one that already holds costs no frame. The last
// test catches a condition met by the final frame.
bool BlastScene::run_until(const std::function<bool()>& done, double maxSeconds) {
  for (double t = 0.0; t < maxSeconds; t += frameSeconds) {
    if (done()) return true;
    run_frames(1, frameSeconds);
  }
  return done();
}

// The key is checked before it is read, because indexing a const JSON object with an absent key is
// undefined.
std::vector<double> BlastScene::times_of(std::string_view kind, std::string_view key, std::string_view value) const {
  std::vector<double> times;
  for (const auto& e : events)
    if (e["event"] == kind && e.contains(std::string(key)) && e[std::string(key)] == value) times.push_back(e["time"].get<double>());
  return times;
}

std::vector<GameObject*> BlastScene::roots_named(std::string_view name) const {
  std::vector<GameObject*> found;
  for (GameObject* root : scene.roots())
    if (!root->destroyed() && root->name() == name) found.push_back(root);
  return found;
}

}  // namespace mb::test
