// The mixblast executable end to end: the headless run and its trace, the
// component list, and a broken scene refused with a clear message.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "tests/support/cli_run.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

using Result = test::CliResult;
// The status is a wait status, not an exit code: 0 means a normal exit with code 0, and any other
// code has to be taken out with WEXITSTATUS.
Result run(const std::string& arguments) { return test::run_mixblast(arguments); }

// Keeps just the lines that open with a brace, so other text mixed into the output is skipped. A
// line that opens with one but isn't valid JSON makes parse throw, which fails the calling test.
std::vector<nlohmann::json> trace_lines(const std::string& text) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("{")) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(Cli, ExampleRunTracesTheLevelRoundTripAndRepeatsExactly) {
  test::TempDir dir;
  // --settings-dir has to stay the last option, because the second run is built by cutting this
  // string where that option begins.
  std::string args = "run --scene scenes/example.json --seconds 10 --input scenes/scripts/example-complete.json"
                     " --trace - --watch /Props/Level2 --settings-dir " + dir.path().string();
  Result first = run(args);
  ASSERT_EQ(first.status, 0) << first.output;
  auto lines = trace_lines(first.output);
  // The lines are taken by mutable reference because operator[] adds a null for a missing key;
  // that null then differs from the value sought, so the line doesn't match.
  auto has = [&](const std::string& event, const std::string& key, const nlohmann::json& value) {
    return std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l["event"] == event && l[key] == value; });
  };
  EXPECT_TRUE(has("call", "operation", "level1_gameplay_on"));
  EXPECT_TRUE(has("setting", "key", "currentlevel"));
  EXPECT_TRUE(has("active", "object", "/Canvas/LevelComplete"));
  EXPECT_TRUE(has("reload", "scene", "scenes/example.json"));
  EXPECT_TRUE(has("call", "operation", "level2_gameplay_on")) << "after the reload the next level plays";
  for (const auto& l : lines)
    for (const char* key : {"frame", "time", "unscaled", "event"}) ASSERT_TRUE(l.contains(key)) << l.dump();

  // The first run left its stored level in its own directory, so the repeat needs an empty one to
  // start from the same state.
  test::TempDir dir2;
  std::string args2 = args.substr(0, args.find("--settings-dir")) + "--settings-dir " + dir2.path().string();
  // The whole output is compared, not just the JSON lines, so anything that varies between runs,
  // such as the settings path, would fail here if printed.
  EXPECT_EQ(run(args2).output, first.output) << "same scene, seed and script: same trace";
}

TEST(Cli, ComponentsListsFieldsWithDefaultsAndOperations) {
  Result r = run("components --json");
  ASSERT_EQ(r.status, 0) << r.output;
  auto all = nlohmann::json::parse(r.output);
  auto it = std::find_if(all.begin(), all.end(), [](auto& c) { return c["name"] == "Game_Controller"; });
  // Stops the test here when the component is missing, since the iterator is dereferenced next.
  ASSERT_NE(it, all.end());
  auto& ops = (*it)["operations"];
  EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [](auto& o) { return o["name"] == "LevelComplete"; }));
  auto& fields = (*it)["fields"];
  EXPECT_TRUE(std::any_of(fields.begin(), fields.end(), [](auto& f) { return f["name"] == "uiLC" && f["type"] == "object"; }));
  // A reference to a component names its class, whichever class registered first.
  auto countdown = std::find_if(all.begin(), all.end(), [](auto& c) { return c["name"] == "CountdownTimer"; });
  ASSERT_NE(countdown, all.end());
  auto& countdownFields = (*countdown)["fields"];
  EXPECT_TRUE(std::any_of(countdownFields.begin(), countdownFields.end(),
                          [](auto& f) { return f["name"] == "timerText" && f["type"] == "component<Text>"; }));
}

// F.png's figures go to F.json beside it: a play run whose F.json is a file
// it was given is refused before it starts, and the file is left as it was.
TEST(Cli, PlayRefusesAScreenshotWhoseFiguresWouldOverwriteAGivenFile) {
  test::TempDir dir;
  const std::string d = dir.path().string();
  const std::string script = R"([{"time": 1.0, "pointer": "down", "at": [10, 10]}])";
  // The temporary stream closes at the end of this statement, so the script is on disk before any
  // run starts.
  std::ofstream(dir.path() / "shot.json") << script;
  // Each case pairs the arguments with the role the refusal must name. The second reaches
  // shot.json through a directory that is never created, so the paths must be compared in
  // normalised form. In the last, settings.png leads to settings.json inside the directory every
  // case passes as --settings-dir, and is refused although no such file has been written.
  const std::pair<std::string, std::string> cases[] = {
      {"--input " + d + "/shot.json --screenshot " + d + "/shot.png", "the input script"},
      {"--input " + d + "/shot.json --screenshot " + d + "/elsewhere/../shot.png", "the input script"},
      {"--trace " + d + "/shot.json --screenshot " + d + "/shot.png", "the trace"},
      {"--screenshot " + d + "/shot.json", "the picture itself"},
      {"--screenshot " + d + "/settings.png", "the stored settings"},
  };
  for (const auto& [arguments, named] : cases) {
    Result r = run("play --settings-dir " + d + " " + arguments);
    EXPECT_EQ(WEXITSTATUS(r.status), 2) << arguments << "\n" << r.output;
    EXPECT_NE(r.output.find(".json, which is " + named), std::string::npos) << arguments << "\n" << r.output;
  }
  // One check after all the cases is enough, as they share the file. It also covers the trace
  // case, where opening the trace for writing before the refusal would have emptied the script.
  std::ifstream in(dir.path() / "shot.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), script);
}

TEST(Cli, BrokenSceneIsRefusedNamingFileObjectComponentAndField) {
  test::TempDir dir;
  auto path = dir.path() / "broken.json";
  // The scene's one object is /Game, so the reference to /Nowhere can't resolve.
  std::ofstream(path) << R"({"objects": [{"name": "Game", "components": [{"type": "Game_Controller", "uiLC": "/Nowhere"}]}]})";
  Result r = run("run --scene " + path.string() + " --frames 1 --settings-dir " + dir.path().string());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("broken.json: /Game: Game_Controller.uiLC: no object at path \"/Nowhere\""), std::string::npos)
      << r.output;
}

}  // namespace
}  // namespace mb
