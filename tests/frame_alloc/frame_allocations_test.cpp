// Steady frames of the level scene allocate nothing on the heap.
//
// This program replaces malloc and friends with counting versions (the C++
// operator new of the standard library allocates through malloc, and so does
// Bullet), so it is a test binary of its own. Only the main thread counts,
// and only while a frame runs: the settings writer's thread may allocate.
//
// Each of the four full-level scripts is played headless, and in each stage
// (the shelves, stirring, the hold-to-mix bar, the weapon reveal and the
// scenario from its start to its end panel) a window of at least 100 frames
// is checked.
//
// Frames switching objects on or off and removing them count like any other
// (the scene, physics, sound, UI and render lists keep room for a level), and
// so do frames that copy a template (a shot, a flame, a banana, a puff) or
// build pieces (a crate's cubes, a robot's burst): the load builds each
// template's declared pool of copies ("pool" in the scene file) and the
// pieces' spare objects and meshes, sizes the physics records for them and
// fills Bullet's recycling lists, so every copy and piece in play is a kept
// object made new, joining the world on memory made at load. A copy built
// afresh in a window means a pool is too small.
// What still may allocate, and is left out of the windows:
//  - the opening frames before the shelves window (up to 2.2 s): the tween
//    service is made by the first tween of the run and the first tweens take
//    their callbacks;
//  - a few frames of the selection and of the mixing show: the shelves'
//    hand-overs (4.3-14.5 s; fire 15.42, 17.44 s) and the end of the
//    stirring (28.34 s; fire 31.28 s);
//  - the verdict frame (34.68 s; fire 36.68 s: the reveal starts its tweens
//    and the level index is handed to the writer) and the frost overlay
//    that makes its material anew at each switch-on (freeze, 44.72 s).

#include <array>
#include <cstddef>
#include <cstdlib>
#include <ostream>
#include <string>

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
inline void count() {
  if (counting) ++allocations;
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

// Unscaled run times of the stages, which differ a little per road (the
// fire road stirs later; each weapon reveal and scenario has its own pace).
const Road kRoads[] = {
    {"fight", {{{"shelves", 2.2, 4.3}, {"stirring", 14.52, 28.3}, {"mixing bar", 28.36, 34.6},
                {"weapon reveal", 34.7, 37.5}, {"scenario", 37.5, 58.0}}}},
    {"freeze", {{{"shelves", 2.2, 4.3}, {"stirring", 14.52, 28.3}, {"mixing bar", 28.36, 34.6},
                 {"weapon reveal", 34.72, 44.7}, {"scenario", 44.74, 58.0}}}},
    {"fire", {{{"shelves", 2.2, 4.3}, {"stirring", 17.46, 31.26}, {"mixing bar", 31.3, 36.6},
               {"weapon reveal", 36.7, 41.5}, {"scenario", 41.5, 58.0}}}},
    {"monkeys", {{{"shelves", 2.2, 4.3}, {"stirring", 14.52, 28.3}, {"mixing bar", 28.36, 34.6},
                  {"weapon reveal", 34.7, 37.5}, {"scenario", 37.5, 58.0}}}},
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
    const uint64_t madeBefore = scene.copies_made(), builtBefore = scene.copies_built();
    std::string allocating;
    while (scene.unscaled_time() + kFrameSeconds < w.to - 1e-9) {
      allocations = 0;
      counting = true;
      scene.step(kFrameSeconds);
      counting = false;
      ++frames;
      if (allocations > 0) allocating += fmt::format(" {:.2f}s:{}", scene.unscaled_time(), allocations);
    }
    EXPECT_TRUE(allocating.empty()) << road.name << ", " << w.stage << ": frames that allocated (time:count)"
                                    << allocating;
    EXPECT_GE(frames, 100) << road.name << ", " << w.stage;
    EXPECT_EQ(scene.copies_built(), builtBefore) << road.name << ", " << w.stage << ": copies built afresh of "
                                                 << scene.copies_made() - madeBefore << " made";
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, FrameAllocations, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mb
