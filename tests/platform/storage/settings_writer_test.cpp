// Values handed to the settings writer thread (store_int): a kill at any
// moment leaves the old or the new value, a write still running at exit is
// finished, and a burst of writes ends with the newest value on disk.

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/storage/settings.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

struct Reread {
  int value = -1;
  std::vector<std::string> warnings;
};

Reread reread(const std::filesystem::path& dir) {
  Reread r;
  Settings s(dir, [&r](const std::string& line) { r.warnings.push_back(line); });
  r.value = s.get_int("currentlevel", -1);
  return r;
}

// A child hands alternating values (of different lengths) to the writer as
// fast as it can and is killed at a random moment, often in mid-write.
TEST(SettingsWriter, KilledAtRandomMomentsLeavesTheOldOrTheNewValue) {
  constexpr int kShort = 3, kLong = 1234567;
  constexpr int kTrials = 200;
  test::TempDir dir;
  ASSERT_TRUE(Settings(dir.path()).set_int("currentlevel", kShort));
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> killAfterMicroseconds(0, 3000);
  for (int trial = 0; trial < kTrials; ++trial) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      Settings writer(dir.path(), [](const std::string&) {});
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);  // an orphan stops
      for (int i = 0; std::chrono::steady_clock::now() < deadline; ++i) {
        writer.store_int("currentlevel", i % 2 == 0 ? kLong : kShort);
        if (i == 0) (void)!::write(ready[1], "x", 1);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicroseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "trial " << trial << ": the writer ended before the kill";
    const Reread r = reread(dir.path());
    ASSERT_TRUE(r.warnings.empty()) << "trial " << trial << ": " << r.warnings.front();
    ASSERT_TRUE(r.value == kShort || r.value == kLong) << "trial " << trial << ": " << r.value;
  }
}

// The process ends right after handing over a value: the write is finished
// on the way out, and of a burst only the newest value matters.
TEST(SettingsWriter, AWriteUnderWayAtExitIsFinished) {
  test::TempDir dir;
  ASSERT_TRUE(Settings(dir.path()).set_int("currentlevel", 0));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    {
      Settings writer(dir.path(), [](const std::string&) {});
      for (int level = 1; level <= 50; ++level) writer.store_int("currentlevel", level);
    }
    ::_exit(0);  // no other clean-up: only the destructor above may finish the write
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  const Reread r = reread(dir.path());
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_EQ(r.value, 50);
}

}  // namespace
}  // namespace mb
