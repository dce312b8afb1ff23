// The shell around the levels, played headless through `mixblast run
// --autoplay`: the level number counting on across the four-level cycle, and
// the haptics of a road with the player's switch on and off.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/cli_run.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

const char* const kPlans[] = {"recipe=1", "recipe=2", "recipe=3", "recipe=4"};

nlohmann::json stored(const TempDir& dir) {
  std::ifstream in(dir.path() / "settings.json");
  return nlohmann::json::parse(in, nullptr, false);
}

std::vector<nlohmann::json> trace_lines(const std::string& output, const std::string& event) {
  std::vector<nlohmann::json> out;
  std::string line;
  for (size_t at = 0; at < output.size();) {
    const size_t end = output.find('\n', at);
    line = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? output.size() : end + 1;
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.value("event", "") == event) out.push_back(j);
  }
  return out;
}

// Five levels in a row: the shelves show LEVEL 1 ... LEVEL 5 while the index
// cycles 0, 1, 2, 3, 0, and the number stored for the next run counts on.
TEST(Shell, TheLevelNumberCountsOnPastTheCycle) {
  TempDir settings;
  for (int played = 0; played < 5; ++played) {
    const CliResult r = run_mixblast("run --scene level.json --autoplay " + std::string(kPlans[played % 4]) +
                                     " --settings-dir " + settings.path().string() +
                                     " --watch '/Canvas/SelectionBar/Level#Text.text' --trace -");
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> shown;  // before its start step a label holds the scene's "LEVEL #"
    for (const auto& w : trace_lines(r.output, "watch"))
      if (w["value"] != "LEVEL #") shown.push_back(w["value"]);
    EXPECT_EQ(shown, (std::vector<std::string>{"LEVEL " + std::to_string(played + 1), "LEVEL " + std::to_string(played + 2)}))
        << "this level, then the next one once it loads";
    const nlohmann::json values = stored(settings);
    EXPECT_EQ(values["levelnumber"], played + 2);
    EXPECT_EQ(values["currentlevel"], (played + 1) % 4);
  }
}

// One road's haptics, by kind and in order of first appearance; none at all
// once the player has switched them off.
TEST(Shell, ARoadFeelsItsMomentsUnlessSwitchedOff) {
  TempDir settings;
  const std::string run = "run --scene level.json --autoplay recipe=1 --trace - --settings-dir " + settings.path().string();
  CliResult r = run_mixblast(run);
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<std::string> kinds;
  for (const auto& e : trace_lines(r.output, "haptic"))
    if (std::find(kinds.begin(), kinds.end(), e["kind"]) == kinds.end()) kinds.push_back(e["kind"]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"pick", "win", "hit", "explosion", "scenario_win"}));

  std::ofstream(settings.path() / "settings.json") << R"({"haptics": 0})";
  r = run_mixblast(run);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(trace_lines(r.output, "haptic").empty());
}

TEST(Shell, AWrongMixFeelsDifferentFromARightOne) {
  TempDir settings;
  const CliResult r =
      run_mixblast("run --scene level.json --autoplay wrong --trace - --settings-dir " + settings.path().string());
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<std::string> kinds;
  for (const auto& e : trace_lines(r.output, "haptic")) kinds.push_back(e["kind"]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"pick", "pick", "pick", "fail"}));
}

}  // namespace
}  // namespace mb::test
