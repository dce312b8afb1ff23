#pragma once
// Shared fixture pieces for scene tests: a fresh settings directory per test,
// a scene built from inline JSON, and a recorder for trace events.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/scene.h"

namespace mb::test {

// A unique directory under the system temp dir, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct SceneFixture {
  TempDir settingsDir;
  std::vector<nlohmann::json> events;  // before the scene: teardown may still trace
  Scene scene;

  explicit SceneFixture(uint64_t seed = 1);
  void load(const std::string& json);
  void run_seconds(double seconds, double dt = 0.02);
  void run_frames(int frames, double dt = 0.02);
  // The events of one kind, in order.
  std::vector<nlohmann::json> events_of(const std::string& kind) const;
};

}  // namespace mb::test
