// A screenshot run (`play --screenshot`) steps the frames before its shot
// without drawing them; however long it runs, it needs no more memory than a
// short one. The fire road that loses ends on the fail panel over a burning
// street, a picture that stays the same, so a shot at 72 s and one at 150 s
// show the same frame after runs twice as long. Frames that issued GL work
// without ever being shown once piled up in the driver: 300 MB against 648 MB.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

// The peak resident size in KiB of a shell command and everything it ran
// (the largest of them), or -1 when it failed.
long peak_kib(const std::string& command) {
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

TEST(Play, ALongScreenshotRunNeedsNoMoreMemoryThanAShortOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's quarantine grows with the run; its figures are not the game's";
#endif
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const char* bin = std::getenv("MIXBLAST_BIN");
  test::TempDir dir;
  auto shot = [&](double seconds) {
    const std::string name = std::to_string(static_cast<int>(seconds));
    return peak_kib("xvfb-run -a -s '-screen 0 640x1024x24' '" + std::string(bin ? bin : "build/app/mixblast") +
                    "' play --input scenes/scripts/level-full-fire-lose.json --settings-dir '" +
                    (dir.path() / name).string() + "' --screenshot '" + (dir.path() / (name + ".png")).string() +
                    "' --at " + std::to_string(seconds) + " >/dev/null 2>&1");
  };
  const long shortRun = shot(72.0), longRun = shot(150.0);
  ASSERT_GT(shortRun, 0) << "the short screenshot run failed";
  ASSERT_GT(longRun, 0) << "the long screenshot run failed";
  // A few MiB of slack for the allocator's and the driver's own rounding.
  EXPECT_LE(longRun, shortRun + 24 * 1024) << "KiB at 72 s: " << shortRun << ", at 150 s: " << longRun;
}

}  // namespace
}  // namespace mb
