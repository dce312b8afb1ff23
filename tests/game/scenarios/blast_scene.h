#pragma once
// Fixture for the blast and enemy scenario tests: inline scenes that share a
// few animation controllers and a face mesh with four blend shapes, real
// physics contacts, and lookups of trace events by game time.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/game/effects/effect_scene.h"

namespace mb::test {

struct BlastScene : EffectScene {
  // `members` are the scene's "objects" (and "templates") entries, e.g.
  // R"("objects": [...])"; the shared assets are added in front.
  explicit BlastScene(const std::string& members);

  // Runs frames until `done()` holds; false if it still does not after `maxSeconds`.
  bool run_until(const std::function<bool()>& done, double maxSeconds);
  // Game times of the trace events of `kind` whose `key` is `value`.
  std::vector<double> times_of(std::string_view kind, std::string_view key, std::string_view value) const;
  // Live top-level objects of that name (copies of templates land there).
  std::vector<GameObject*> roots_named(std::string_view name) const;
};

}  // namespace mb::test
