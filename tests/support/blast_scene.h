#pragma once
// Fixture for the blast and enemy scenario tests: inline scenes that share a
// few animation controllers and a face mesh with four blend shapes, real
// physics contacts.

#include <string>

#include "tests/support/scene_fixture.h"

namespace mb::test {

struct BlastScene : SceneFixture {
  // `members` are the scene's "objects" (and "templates") entries, e.g.
  // R"("objects": [...])"; the shared assets are added in front.
  explicit BlastScene(const std::string& members);
};

}  // namespace mb::test
