/*
 * Puts a scene into a known state for timing tests: the frame time is set before loading, and one
 * frame has already run when a constructor returns.
 */
#include "tests/support/staged_scene.h"

#include <gtest/gtest.h>

namespace mb::test {

StagedScene::StagedScene(std::string_view file) {
  frameSeconds = kFrame;
  load_scene(file);
  run_frames(1);
}

StagedScene::StagedScene(const nlohmann::json& document, std::string_view name) {
  frameSeconds = kFrame;
  load_document(document, name);
  run_frames(1);
}

void StagedScene::expect_times(const std::vector<double>& got, const std::vector<double>& want,
                               std::string_view what) {
  // A size mismatch returns from here before the loop can index past the shorter list; the calling
  // test itself continues.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " #" << i;
}

void StagedScene::set_field(nlohmann::json& document, std::string_view object, std::string_view type,
                            std::string_view field, nlohmann::json value) {
  for (auto& o : document["objects"])
    if (o["name"] == object)
      for (auto& c : o["components"])
        if (c["type"] == type) {
          // Only the first match is changed, and the field is added if absent.
          c[std::string(field)] = std::move(value);
          return;
        }
  throw std::runtime_error("no " + std::string(type) + " on " + std::string(object));
}

}  // namespace mb::test
