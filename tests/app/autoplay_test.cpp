// Autoplay of the level scene through `mixblast run --autoplay`: every road
// ends as planned, one ctest case per road so they run in parallel; the
// stored level cycles through the completion banner's button; the framing
// on phone and tablet shapes; a watched replay (`play --input` under Xvfb)
// that is the same run as the headless one; and the start-up manners around
// them (no display, another working directory).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

struct Result {
  int status;
  std::string output;  // standard output and standard error
};

Result run_command(const std::string& command) {
  Result r{-1, {}};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.output.append(buffer.data(), n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

std::string mixblast() {
  const char* bin = std::getenv("MIXBLAST_BIN");
  return bin ? bin : "build/app/mixblast";
}

Result mixblast(const std::string& arguments) { return run_command(mixblast() + " " + arguments); }

// True when every milestone shows up in the output, in this order.
::testing::AssertionResult in_order(const std::string& output, const std::vector<std::string>& milestones) {
  size_t from = 0;
  for (const std::string& m : milestones) {
    size_t at = output.find(m, from);
    if (at == std::string::npos) return ::testing::AssertionFailure() << "no \"" << m << "\" after the earlier milestones";
    from = at + m.size();
  }
  return ::testing::AssertionSuccess();
}

struct Road {
  const char* name;
  const char* plan;
  int level;
  std::vector<std::string> milestones;
};

// Each recipe from the level it pairs with in the cycle (its scenario plays the
// same from every level).
const Road kRoads[] = {
    {"Recipe1Wins", "recipe=1", 0,
     {"picked Gun1 from shelf 1", "picked Orange1 from shelf 2", "picked Tnt1 from shelf 3", "stirred", "mixed",
      "verdict: recipe 1 complete", "level index stored: 1", "reveal: pressed TestIt", "scenario won: the fight",
      "next level: the level scene loads again at level index 1"}},
    {"Recipe2Wins", "recipe=2", 1,
     {"picked Gun3", "picked Orange2", "picked Tnt2", "verdict: recipe 2 complete", "level index stored: 2",
      "scenario won: the freeze", "at level index 2"}},
    {"Recipe3Wins", "recipe=3", 2,
     {"picked Gun2", "picked Orange3", "picked Tnt3", "verdict: recipe 3 complete", "level index stored: 3",
      "scenario won: the fire", "at level index 3"}},
    {"Recipe4Wins", "recipe=4", 3,
     {"picked Gun4", "picked Feather", "picked Banana", "verdict: recipe 4 complete", "level index stored: 0",
      "scenario won: the monkeys", "at level index 0"}},
    {"Recipe1Loses", "recipe=1,lose", 0, {"verdict: recipe 1 complete", "scenario lost: the fight", "next level"}},
    {"Recipe2Loses", "recipe=2,lose", 1, {"verdict: recipe 2 complete", "scenario lost: the freeze", "next level"}},
    {"Recipe3Loses", "recipe=3,lose", 2, {"verdict: recipe 3 complete", "scenario lost: the fire", "next level"}},
    {"Recipe4Loses", "recipe=4,lose", 3, {"verdict: recipe 4 complete", "scenario lost: the monkeys", "next level"}},
    {"WrongMixFails", "wrong", 2,
     {"picked Gun1", "picked Orange2", "picked Tnt3", "mixed", "verdict: wrong mix, the fail panel is shown",
      "retry: the level scene loads again at level index 2"}},
};

// Test names show the plan rather than the bytes of the case.
void PrintTo(const Road& road, std::ostream* os) { *os << road.plan; }

std::string road_command(const std::string& plan, const test::TempDir& settings, const std::string& more = "") {
  return "run --scene level.json --autoplay " + plan + " --settings-dir " + settings.path().string() + more;
}

class AutoplayRoad : public ::testing::TestWithParam<Road> {};

TEST_P(AutoplayRoad, EndsAsPlanned) {
  const Road& road = GetParam();
  test::TempDir settings;
  Result r = mixblast(road_command(road.plan, settings, " --level " + std::to_string(road.level)));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(in_order(r.output, road.milestones)) << r.output;
  EXPECT_EQ(r.output.find("missed"), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Plans, AutoplayRoad, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.name); });

// The four levels in a row on one stored setting, each started by the
// previous completion banner's NEXT button.
TEST(Autoplay, StoredLevelCyclesThroughTheCompletionBanner) {
  test::TempDir settings;
  const char* const plans[] = {"recipe=1", "recipe=2", "recipe=3", "recipe=4"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(plans[i]);
    const int next = (i + 1) % 4;
    Result r = mixblast(road_command(plans[i], settings));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(in_order(r.output, {"stored level index " + (i == 0 ? std::string("none") : std::to_string(i)),
                                    "level index stored: " + std::to_string(next),
                                    "next level: the level scene loads again at level index " + std::to_string(next)}))
        << r.output;
  }
}

struct Framing {
  std::string name;
  std::string plan;
  int width, height;
  const char* missedNaming;  // null: the road ends as planned
};

// Every road on phone, tall phone, tablet and landscape shapes: everything
// the road needs is on screen and reachable.
std::vector<Framing> every_road_on_every_shape() {
  struct Road { const char* name; const char* plan; };
  const Road roads[] = {{"Recipe1", "recipe=1"}, {"Recipe2", "recipe=2"}, {"Recipe3", "recipe=3"},
                        {"Recipe4", "recipe=4"}, {"Recipe1Lost", "recipe=1,lose"}, {"Recipe2Lost", "recipe=2,lose"},
                        {"Recipe3Lost", "recipe=3,lose"}, {"Recipe4Lost", "recipe=4,lose"}, {"WrongMix", "wrong"}};
  const std::pair<int, int> shapes[] = {{540, 960}, {540, 1170}, {1080, 2400}, {768, 1024}, {960, 540}};
  std::vector<Framing> out;
  for (const Road& road : roads)
    for (auto [w, h] : shapes)
      out.push_back({std::string(road.name) + "At" + std::to_string(w) + "x" + std::to_string(h), road.plan, w, h, nullptr});
  return out;
}
const std::vector<Framing> kFramings = every_road_on_every_shape();

void PrintTo(const Framing& f, std::ostream* os) { *os << f.plan << " at " << f.width << "x" << f.height; }

class AutoplayFraming : public ::testing::TestWithParam<Framing> {};

TEST_P(AutoplayFraming, PlaysOnTheScreenOrNamesWhatIsOffIt) {
  const Framing& f = GetParam();
  test::TempDir settings;
  Result r = mixblast(road_command(f.plan, settings,
                                   " --width " + std::to_string(f.width) + " --height " + std::to_string(f.height)));
  EXPECT_NE(r.output.find("screen " + std::to_string(f.width) + "x" + std::to_string(f.height)), std::string::npos)
      << r.output;
  if (!f.missedNaming) {
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(f.plan == "wrong" ? "retry" : "next level"), std::string::npos) << r.output;
  } else {
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(f.missedNaming), std::string::npos) << r.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, AutoplayFraming, ::testing::ValuesIn(kFramings),
                         [](const auto& info) { return info.param.name; });

TEST(Autoplay, AnUnknownPlanIsRefusedSayingWhatAPlanLooksLike) {
  test::TempDir settings;
  const struct { const char* plan; const char* why; } kBad[] = {
      {"recipe=5", ""}, {"recipe=1,win", ""}, {"right", ""},
      {"picks=Gun1,Feather", "one item of each of the 3 shelves"},
      {"picks=Gun1,Feather,Tnt1,Banana", "one item of each of the 3 shelves"},
      {"picks=Gun1,Tnt1,Banana", "shelf 2 has no item \"Tnt1\""}};
  for (const auto& bad : kBad) {
    Result r = mixblast(road_command(bad.plan, settings));
    EXPECT_EQ(r.status, 1) << bad.plan;
    EXPECT_NE(r.output.find("recipe=N (N = 1..4), recipe=N,lose, wrong or picks=A,B,C"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(bad.why), std::string::npos) << r.output;
  }
}

TEST(Play, WithoutADisplaySaysWhatToDoAndExits) {
  Result r = run_command("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + mixblast() + " play");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("xvfb-run"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("mixblast run"), std::string::npos) << r.output;
}

TEST(Run, FindsTheScenesAndScriptsFromAnotherWorkingDirectory) {
  test::TempDir dir;
  Result r = run_command("cd " + dir.path().string() + " && " + mixblast() +
                         " run --scene level.json --input scenes/scripts/level-recipe1.json --frames 5 --settings-dir .");
  EXPECT_EQ(r.status, 0) << r.output;
}

// Lines that only drawing or a device writes (after-render passes, UI
// drawing, the sound device's notice) are left out: a headless run draws
// nothing and plays silently.
std::vector<std::string> trace_lines_but_render(const std::filesystem::path& file) {
  static const char* const kRenderOnly[] = {R"("text":"_Distortion)", R"("text":"ui: )", R"("text":"audio: )"};
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (std::none_of(std::begin(kRenderOnly), std::end(kRenderOnly),
                     [&](const char* p) { return line.find(p) != std::string::npos; }))
      lines.push_back(line);
  return lines;
}

// The wrong-mix script watched in a window plays the very run that `run`
// plays: same frames, same trace, the fail panel at the same frame.
TEST(Play, AWatchedScriptIsTheSameRunAsTheHeadlessOne) {
  if (run_command("command -v xvfb-run").status != 0) GTEST_SKIP() << "xvfb-run is not installed";
  test::TempDir dir;
  const std::string script = " --input scenes/scripts/level-full-wrong-mix.json";
  const auto headless = dir.path() / "run.trace";
  const auto watched = dir.path() / "play.trace";
  Result ran = mixblast("run --scene level.json --seconds 40" + script + " --trace " + headless.string() +
                        " --settings-dir " + (dir.path() / "a").string());
  ASSERT_EQ(ran.status, 0) << ran.output;
  Result played = run_command("xvfb-run -a " + mixblast() + " play --linger 2" + script + " --trace " +
                              watched.string() + " --settings-dir " + (dir.path() / "b").string());
  ASSERT_EQ(played.status, 0) << played.output;

  std::vector<std::string> a = trace_lines_but_render(headless), b = trace_lines_but_render(watched);
  const std::string failPanel = R"("object":"/Canvas/LevelFail")";
  auto shows_fail = [&](const std::vector<std::string>& lines) {
    return std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.find(failPanel) != std::string::npos; });
  };
  EXPECT_TRUE(shows_fail(b)) << "the watched run ends after the script with the outcome shown";
  ASSERT_LE(b.size(), a.size());
  a.resize(b.size());  // the headless run went on a little longer
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace mb
