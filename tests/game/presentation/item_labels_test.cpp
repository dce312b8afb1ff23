// The item labels' settings: a share they cannot shrink to refuses the scene
// with the file and the field named.

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/runtime/scene.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

nlohmann::json labels_scene(nlohmann::json fields) {
  nlohmann::json labels = nlohmann::json::array(), shelves = {"/S", "/S", "/S"};
  for (int i = 0; i < 12; ++i) labels.push_back("/S");
  nlohmann::json component = {{"type", "ItemLabels"}, {"shelves", shelves}, {"labels", labels}};
  component.update(fields);
  return {{"objects", {{{"name", "S"}}, {{"name", "Labels"}, {"components", {component}}}}}};
}

TEST(ItemLabels, AShareOutsideZeroToOneIsALoadErrorNamingTheFileAndTheField) {
  for (double share : {0.0, -0.5, 1.5}) {
    SceneFixture bad;
    try {
      bad.scene.load_json(labels_scene({{"minFit", share}}), "hints.json");
      ADD_FAILURE() << share << ": loaded";
    } catch (const SceneLoadError& e) {
      ASSERT_EQ(e.problems().size(), 1u) << e.what();
      EXPECT_TRUE(e.problems()[0].starts_with("hints.json: /Labels: ItemLabels.minFit: ")) << e.what();
    }
  }
}

}  // namespace
}  // namespace mb::test
