// How a run ends: a store that fails as the scene closes is reported in the
// trace (which outlives the scene), and SIGTERM or SIGINT end a headless run
// the way closing the window ends `play`, finishing the store under way.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/cli_run.h"
#include "tests/support/scene_fixture.h"

extern char** environ;

namespace mb::test {
namespace {

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The example level stores its completion at frame 99 and flushes it at the
// reload at frame 375; ending at frame 150 leaves the scene's teardown to
// report the failed write.
TEST(RunExit, AStoreThatFailsAtTheEndIsWarnedInTheTrace) {
  TempDir dir;
  std::ofstream(dir.path() / "file") << "not a directory";
  const std::filesystem::path trace = dir.path() / "trace.jsonl";
  CliResult r = run_mixblast("run --scene scenes/example.json --input scenes/scripts/example-complete.json --frames 150"
                             " --settings-dir " + (dir.path() / "file" / "settings").string() + " --trace " + trace.string());
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string text = read_text(trace);
  EXPECT_NE(text.find(R"("event":"log")"), std::string::npos) << text;
  EXPECT_NE(text.find("could not save currentlevel=1"), std::string::npos) << text;
}

class RunSignal : public ::testing::TestWithParam<int> {};

TEST_P(RunSignal, FinishesTheStoreAndExitsAsAtItsEnd) {
  TempDir dir;
  const std::filesystem::path trace = dir.path() / "trace.jsonl";
  const char* bin = std::getenv("MIXBLAST_BIN");
  std::vector<std::string> args = {bin ? bin : "build/app/mixblast", "run", "--scene", "scenes/example.json",
                                   "--input", "scenes/scripts/example-complete.json", "--seconds", "1000000",
                                   "--settings-dir", dir.path().string(), "--trace", trace.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  // Once the level has stored its completion, the run is signalled.
  using Clock = std::chrono::steady_clock;
  const auto until = [](Clock::time_point deadline, auto done) {
    bool met = false;
    while (!(met = done()) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return met;
  };
  const std::filesystem::path settings = dir.path() / "settings.json";
  EXPECT_TRUE(until(Clock::now() + std::chrono::seconds(60),
                    [&] { return read_text(settings).find(R"("currentlevel": 1)") != std::string::npos; }));
  kill(child, GetParam());
  int status = 0;
  // A run that ignores the signal would go on for days; it is ended here.
  if (!until(Clock::now() + std::chrono::seconds(60), [&] { return waitpid(child, &status, WNOHANG) == child; })) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the run did not stop";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_NE(read_text(settings).find(R"("currentlevel": 1)"), std::string::npos) << read_text(settings);
  // The trace was closed properly: it ends with a whole line.
  const std::string text = read_text(trace);
  EXPECT_TRUE(text.ends_with("}\n")) << text.substr(text.size() > 200 ? text.size() - 200 : 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, RunSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(info.param == SIGTERM ? "Term" : "Int"); });

}  // namespace
}  // namespace mb::test
