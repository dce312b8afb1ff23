#pragma once
// Fixture for the staged shows (mixing, weapon reveals and tests): a scene
// file of tests/game/scenes run with a frame time that is exact in binary,
// so delays and durations land on frames, and trace lookups by game time.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/scene_fixture.h"

namespace mb::test {

struct StagedScene : SceneFixture {
  static constexpr double kFrame = 1.0 / 32.0;

  // Loads the file (or a patched copy of it) and runs the first frame.
  explicit StagedScene(std::string_view file);
  StagedScene(const nlohmann::json& document, std::string_view name);

  void run(double seconds) { run_seconds(seconds); }

  // Game times of matching trace events.
  std::vector<double> tween_times(std::string_view path, std::string_view kind, std::string_view phase) const {
    return times(tween_events(path, kind, phase));
  }
  std::vector<double> active_times(std::string_view path, bool on) const { return times(active_events(path, on)); }
  std::vector<double> call_times(std::string_view operation) const { return times(call_events(operation)); }
  std::vector<double> enabled_times(std::string_view path, std::string_view className, bool on) const {
    return times(enabled_events(path, className, on));
  }

  // Checks that `got` holds exactly the game times `want` (to rounding).
  static void expect_times(const std::vector<double>& got, const std::vector<double>& want, std::string_view what);
  // Sets a field of the component of `type` on the root object `object` of a scene document.
  static void set_field(nlohmann::json& document, std::string_view object, std::string_view type,
                        std::string_view field, nlohmann::json value);
};

}  // namespace mb::test
