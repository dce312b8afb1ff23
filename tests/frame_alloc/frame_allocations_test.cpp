// Steady frames of the level scene allocate nothing on the heap.
//
// This program replaces malloc and friends with counting versions (the C++
// operator new of the standard library allocates through malloc, and so does
// Bullet), so it runs as a test binary of its own. Only the main thread is
// counted while a frame runs: the settings writer's thread may allocate.
//
// Each of the four full-level scripts is played headless; for each stage of
// the level (the shelves, stirring, the hold-to-mix bar, the weapon reveal
// and the scenario in mid-play) a window of frames is checked. A window
// starts a few frames after the stage begins: the first frames of a stage
// switch objects on, start tweens, particle bursts and routines, and grow the
// reused buffers to the stage's size, which may allocate.

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/input/input_script.h"
#include "platform/runtime/scene.h"
#include "platform/ui/script_hooks.h"
#include "tests/support/scene_fixture.h"

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* __libc_memalign(size_t, size_t);

namespace {
thread_local bool counting = false;
thread_local long allocations = 0;
thread_local bool inTrace = false;
bool traceFrame = false;
inline void count() {
  if (counting) {
    ++allocations;
    if (traceFrame && !inTrace) {
      inTrace = true;
      void* frames[24];
      int n = backtrace(frames, 24);
      write(2, "----\n", 5);
      backtrace_symbols_fd(frames, n, 2);
      inTrace = false;
    }
  }
}
}  // namespace

extern "C" {
void* malloc(size_t size) {
  count();
  return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
  count();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
  count();
  return __libc_realloc(p, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  count();
  return __libc_memalign(alignment, size);
}
void* memalign(size_t alignment, size_t size) {
  count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  count();
  *out = __libc_memalign(alignment, size);
  return *out ? 0 : 12;
}
}

namespace mb {
namespace {

// A window of frames by unscaled run time [from, to).
struct Window {
  const char* stage;
  double from, to;
};

struct Road {
  const char* name;
  std::array<Window, 5> windows;
};

constexpr double kFrameSeconds = 0.02;

// Stage times differ a little per road: the fire road stirs later.
const Road kRoads[] = {
    {"fight", {{{"shelves", 1.5, 4.2}, {"stirring", 15.0, 24.0}, {"mixing bar", 28.7, 31.9},
                {"weapon reveal", 35.0, 37.5}, {"scenario", 45.0, 50.0}}}},
    {"freeze", {{{"shelves", 1.5, 4.2}, {"stirring", 15.0, 24.0}, {"mixing bar", 28.7, 31.9},
                 {"weapon reveal", 34.8, 36.9}, {"scenario", 44.0, 50.0}}}},
    {"fire", {{{"shelves", 1.5, 4.2}, {"stirring", 18.0, 27.0}, {"mixing bar", 31.6, 33.9},
               {"weapon reveal", 36.8, 41.5}, {"scenario", 48.0, 53.0}}}},
    {"monkeys", {{{"shelves", 1.5, 4.2}, {"stirring", 15.0, 24.0}, {"mixing bar", 28.7, 31.9},
                  {"weapon reveal", 32.1, 35.9}, {"scenario", 40.0, 44.0}}}},
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class FrameAllocations : public ::testing::TestWithParam<Road> {};

TEST_P(FrameAllocations, SteadyFramesOfEveryStageAllocateNothing) {
  const Road& road = GetParam();
  test::TempDir settingsDir;
  SceneOptions options;
  options.settingsDirectory = settingsDir.path();
  Scene scene(options);
  InputScript script = InputScript::from_file(std::string(MB_SOURCE_DIR) + "/scenes/scripts/level-full-" +
                                              road.name + ".json");
  install_script_hooks(script);
  scene.set_input_source(&script);
  scene.load_file(std::string(MB_SOURCE_DIR) + "/scenes/level.json");

  for (const Window& w : road.windows) {
    while (scene.unscaled_time() + kFrameSeconds < w.from - 1e-9) scene.step(kFrameSeconds);
    int frames = 0;
    std::string allocating;
    while (scene.unscaled_time() + kFrameSeconds < w.to - 1e-9) {
      allocations = 0;
      const char* at = getenv("MB_ALLOC_TRACE");
      traceFrame = at && std::abs(std::atof(at) - (scene.unscaled_time() + kFrameSeconds)) < 1e-6;
      counting = true;
      scene.step(kFrameSeconds);
      counting = false;
      ++frames;
      if (allocations > 0) allocating += fmt::format(" {:.2f}s:{}", scene.unscaled_time(), allocations);
    }
    EXPECT_TRUE(allocating.empty()) << road.name << ", " << w.stage << ": frames that allocated (time:count)"
                                    << allocating;
    EXPECT_GE(frames, 100) << road.name << ", " << w.stage;
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, FrameAllocations, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mb
