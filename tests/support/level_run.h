#pragma once
// The level scene (scenes/level.json) played with an input script of
// scenes/scripts, as `mixblast run --input` plays it: object taps go through
// the main camera and button steps press the UI buttons.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_script.h"
#include "platform/render/camera.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {

struct LevelRun : SceneFixture {
  static constexpr double kFrameSeconds = 0.02;

  std::optional<InputScript> script;

  // A stored level index (or none) and a script; `load` starts the level.
  explicit LevelRun(int storedLevel = -1, const std::string& scriptName = "");
  void play(const std::string& scriptName);
  void load();

  bool on(std::string_view path) const { return object(path).active_in_hierarchy(); }
  bool exists(std::string_view path) const { return scene.find(path) != nullptr; }
  // Log lines that report a fault: all but the SDK stand-in's set-up notice
  // and lines starting with one of `alsoIgnored`.
  std::vector<std::string> fault_logs(std::initializer_list<std::string_view> alsoIgnored = {}) const;
};

// The camera whose picture is on top (the highest depth among those on): the
// one the player sees.
const Camera* drawn_camera(const Scene& scene);

}  // namespace mb::test
