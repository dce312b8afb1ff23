/*
 * Gives each fixture its own settings directory and scene, and copies the trace events the scene
 * emits into a list that can be filtered by kind.
 */
#include "tests/support/test_scene.h"

#include <atomic>
#include <unistd.h>

#include <cmath>

namespace mb::test {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("mixblast-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // Process ids get reused, so a directory left by an earlier run may already have this name.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

static SceneOptions options_for(const TempDir& dir, uint64_t seed) {
  SceneOptions o;
  o.settingsDirectory = dir.path();
  o.seed = seed;
  return o;
}

SceneFixture::SceneFixture(uint64_t seed) : scene(options_for(settingsDir, seed)) {
  scene.trace().set_sink([this](const nlohmann::json& e) { events.push_back(e); });
}

void SceneFixture::load(const std::string& json) { scene.load_json(nlohmann::json::parse(json), "test.json"); }

void SceneFixture::run_seconds(double seconds, double dt) {
  // Rounding matters: 0.3 / 0.1 gives 2.9999999999999996, which a plain cast would cut to 2 frames
  // instead of 3.
  run_frames(static_cast<int>(std::llround(seconds / dt)), dt);
}

void SceneFixture::run_frames(int frames, double dt) {
  for (int i = 0; i < frames; ++i) scene.step(dt);
}

std::vector<nlohmann::json> SceneFixture::events_of(const std::string& kind) const {
  std::vector<nlohmann::json> out;
  for (const auto& e : events)
    if (e["event"] == kind) out.push_back(e);
  return out;
}

}  // namespace mb::test
