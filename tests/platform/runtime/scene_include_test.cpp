// Scene parts listed under "include": merged into the including scene as one
// document, with clear errors for missing parts and clashing assets.

#include <fstream>

#include <gtest/gtest.h>

#include "platform/render/mesh_filter.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// Each test gets a new directory and a new scene, so JSON files are written first and then loaded
// by names relative to that directory.
struct SceneIncludeTest : ::testing::Test {
  TempDir dir;
  SceneFixture f;

  // The name may hold subdirectories, as in "parts/extra.json", so the parent is created first. An
  // existing file is overwritten.
  void write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((dir.path() / name).parent_path());
    std::ofstream(dir.path() / name) << text;
  }
  // Turns a refused load into a list the tests can inspect; an empty list means no SceneLoadError
  // was thrown. Other exceptions escape and fail the test.
  std::vector<std::string> load_problems(const std::string& name) {
    try {
      f.scene.load_file(dir.path() / name);
    } catch (const SceneLoadError& e) {
      return e.problems();
    }
    return {};
  }
};

TEST_F(SceneIncludeTest, PartObjectsAndAssetsJoinTheSceneAndSurviveAReload) {
  write("main.json", R"({"include": ["parts/extra.json"],
    "assets": {"meshes": {"Box": {"primitive": "box"}}},
    "objects": [{"name": "Own"}]})");
  write("parts/extra.json", R"({
    "assets": {"meshes": {"Ball": {"primitive": "sphere"}}},
    "objects": [{"name": "Extra", "children": [{"name": "Ball",
      "components": [{"type": "MeshFilter", "mesh": "Ball"}]}]}]})");
  ASSERT_TRUE(load_problems("main.json").empty());
  ASSERT_NE(f.scene.find("/Own"), nullptr);
  ASSERT_NE(f.scene.find("/Extra/Ball"), nullptr);
  EXPECT_NE(f.scene.find("/Extra/Ball")->get<MeshFilter>(), nullptr);
  // The reload is only requested here, so frames are run before looking the part's object up
  // again.
  f.scene.request_reload();
  f.run_frames(2);
  EXPECT_NE(f.scene.find("/Extra/Ball"), nullptr);
}

TEST_F(SceneIncludeTest, BrokenPartsAreRefusedNamingTheFile) {
  struct Case {
    const char* part;  // null: the part file is missing
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, "part.json: cannot read the scene part: No such file"},
      {"{ not json", "part.json: not valid JSON"},
      {R"({"include": ["other.json"]})", "part.json: (top): \"include\" is not a section a scene part can have"},
      {R"({"assets": {"meshes": {"Box": {"primitive": "box"}}}})", "part.json: assets.meshes.Box: already defined"},
  };
  for (const Case& c : cases) {
    // Box is defined here in every round, which makes the last row's own Box a duplicate.
    write("main.json", R"({"include": ["part.json"], "assets": {"meshes": {"Box": {"primitive": "box"}}}, "objects": []})");
    // Clears the part left by the previous round, so the null row finds no file. Removing an
    // absent file is not an error.
    std::filesystem::remove(dir.path() / "part.json");
    if (c.part) write("part.json", c.part);
    std::vector<std::string> problems = load_problems("main.json");
    // Stops before problems[0] is read from an empty list.
    ASSERT_EQ(problems.size(), 1u) << c.expected;
    EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
  }
}

}  // namespace
}  // namespace mb::test
