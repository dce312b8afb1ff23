// The busy frames of every stage of the level, drawn by the real renderer
// under Xvfb, stay within the draw-call budget of a phone (150 per frame).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

constexpr int kDrawCallBudget = 150;

struct Shot {
  const char* script;
  double seconds;
  const char* stage;
};

// The opening, the shelves, stirring, the mixing bar, the reveals and each
// scenario mid-play (the busiest times of each).
const Shot kShots[] = {
    {"fight", 2.0, "opening"},          {"fight", 9.7, "third shelf"},   {"fight", 18, "stirring"},
    {"fight", 31, "mixing bar"},        {"fight", 36, "gun reveal"},     {"fight", 44, "fight"},
    {"freeze", 36.5, "snow gun reveal"}, {"freeze", 45, "freeze"},       {"fire", 39, "water gun reveal"},
    {"fire", 46, "fire"},               {"monkeys", 35, "blaster reveal"}, {"monkeys", 44, "monkeys"},
};

bool on_path(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(DrawCalls, EveryStageStaysWithinTheBudget) {
  const char* bin = std::getenv("MIXBLAST_BIN");
  if (!bin || !on_path("xvfb-run")) GTEST_SKIP() << "needs MIXBLAST_BIN and xvfb-run";
  test::TempDir dir;
  for (const Shot& shot : kShots) {
    std::filesystem::path png = dir.path() / "shot.png", figures = dir.path() / "shot.json";
    std::filesystem::remove(figures);
    std::string command = std::string("xvfb-run -a -s '-screen 0 640x1024x24' '") + bin +
                          "' play --input scenes/scripts/level-full-" + shot.script + ".json --screenshot '" +
                          png.string() + "' --at " + std::to_string(shot.seconds) + " --settings-dir '" +
                          dir.path().string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << shot.stage;
    std::ifstream in(figures);
    ASSERT_TRUE(in) << shot.stage << ": no figures beside the screenshot";
    nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_LE(j["draw_calls"].get<int>(), kDrawCallBudget) << shot.stage << " at " << shot.seconds << " s";
    EXPECT_GT(j["triangles"].get<int>(), 0) << shot.stage;
  }
}

}  // namespace
}  // namespace mb
