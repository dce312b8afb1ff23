// Steady frames of the level scene allocate nothing on the heap.
//
// This program replaces malloc and friends with counting versions (the C++
// operator new of the standard library allocates through malloc, and so does
// Bullet), so it is a test binary of its own. Only the main thread counts,
// and only while a frame runs: the settings writer's thread may allocate.
//
// Each full-level script (the four winning roads, their losing ones and the
// wrong mix) is played headless from the first frame after the load to past
// its end panel, in windows that follow one another without a gap (the
// shelves, stirring, the hold-to-mix bar, the weapon reveal and the
// scenario), and no frame of any may allocate.
//
// Frames switching objects on or off and removing them count like any other
// (the scene, physics, sound, UI and render lists keep room for a level), and
// so do frames that copy a template (a shot, a flame, a banana, a puff) or
// build pieces (a crate's cubes, a robot's burst): the load builds each
// template's declared pool of copies ("pool" in the scene file) and the
// pieces' spare objects and meshes, sizes the physics records for them and
// fills Bullet's recycling lists, so every copy and piece in play is a kept
// object made new, joining the world on memory made at load. A copy built
// afresh in a window means a pool is too small. The tween service and its
// callback room, the settings writer's buffer and the overlays' materials are
// made at load too.
//
// MB_ALLOC_BACKTRACE=1 prints the call stack of the first allocation in each
// allocating frame to stderr, to find the site (=all: of every allocation).

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <execinfo.h>
#include <unistd.h>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/input/input_script.h"
#include "platform/runtime/game_object.h"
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
int printBacktraces = 0;  // 1: the first allocation of each frame, 2: every one
double frameStart = 0.0;  // unscaled time at the start of the counted frame
void print_backtrace() {
  counting = false;  // backtrace() and the header may allocate themselves
  void* frames[48];
  const int n = backtrace(frames, 48);
  const std::string header = fmt::format("-- allocation in the frame from {:.2f} s:\n", frameStart);
  write(STDERR_FILENO, header.data(), header.size());
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
  counting = true;
}
inline void count() {
  if (!counting) return;
  if (printBacktraces > 1 || (allocations == 0 && printBacktraces)) print_backtrace();
  ++allocations;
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
  std::vector<Window> windows;  // contiguous, the first from 0
  const char* endPanel;           // on before the last window ends
};

constexpr double kFrameSeconds = 0.02;

// Unscaled run times of the stages, which differ a little per road (the
// fire road stirs later; each weapon reveal and scenario has its own pace).
// Each window starts where the one before ends. The losing roads play the
// same way up to their scenario's end, and the wrong mix ends on its fail
// panel and the report beside it.
const Road kRoads[] = {
    {"fight", {{"shelves", 0.0, 14.52}, {"stirring", 14.52, 28.36}, {"mixing bar", 28.36, 34.7},
               {"weapon reveal", 34.7, 37.5}, {"scenario", 37.5, 60.0}},
     "/FightCanvas/WinPanel"},
    {"freeze", {{"shelves", 0.0, 14.52}, {"stirring", 14.52, 28.36}, {"mixing bar", 28.36, 34.72},
                {"weapon reveal", 34.72, 44.74}, {"scenario", 44.74, 60.0}},
     "/FreezeCanvas/WinPanel"},
    {"fire", {{"shelves", 0.0, 17.46}, {"stirring", 17.46, 31.3}, {"mixing bar", 31.3, 36.7},
              {"weapon reveal", 36.7, 41.5}, {"scenario", 41.5, 60.0}},
     "/FireCanvas/Win"},
    {"monkeys", {{"shelves", 0.0, 14.52}, {"stirring", 14.52, 28.36}, {"mixing bar", 28.36, 34.7},
                 {"weapon reveal", 34.7, 37.5}, {"scenario", 37.5, 60.0}},
     "/MonkeysCanvas/Win"},
    {"fight-lose", {{"shelves", 0.0, 14.52}, {"stirring", 14.52, 28.36}, {"mixing bar", 28.36, 34.7},
                    {"weapon reveal", 34.7, 37.5}, {"scenario", 37.5, 60.0}},
     "/FightCanvas/FailPanel"},
    {"freeze-lose", {{"shelves", 0.0, 14.52}, {"stirring", 14.52, 28.36}, {"mixing bar", 28.36, 34.72},
                     {"weapon reveal", 34.72, 44.74}, {"scenario", 44.74, 62.0}},
     "/FreezeCanvas/FailPanel"},
    {"fire-lose", {{"shelves", 0.0, 17.46}, {"stirring", 17.46, 31.3}, {"mixing bar", 31.3, 36.7},
                   {"weapon reveal", 36.7, 41.5}, {"scenario", 41.5, 72.0}},
     "/FireCanvas/Fail"},
    {"monkeys-timeout", {{"shelves", 0.0, 14.52}, {"stirring", 14.52, 28.36}, {"mixing bar", 28.36, 34.7},
                         {"weapon reveal", 34.7, 37.5}, {"scenario", 37.5, 68.0}},
     "/MonkeysCanvas/Fail"},
    {"wrong-mix", {{"shelves", 0.0, 14.52}, {"stirring", 14.52, 28.36}, {"mixing bar", 28.36, 34.7},
                   {"fail panel", 34.7, 40.0}},
     "/GuideCanvas/MixReport/Note"},
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class FrameAllocations : public ::testing::TestWithParam<Road> {};

TEST_P(FrameAllocations, SteadyFramesOfEveryStageAllocateNothing) {
  const Road& road = GetParam();
  const char* backtraces = std::getenv("MB_ALLOC_BACKTRACE");
  printBacktraces = !backtraces ? 0 : std::string_view(backtraces) == "all" ? 2 : 1;
  if (printBacktraces) {
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder outside the counted frames
  }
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
    ASSERT_LT(scene.unscaled_time(), w.from + kFrameSeconds) << road.name << ", " << w.stage << ": a gap before it";
    int frames = 0;
    const uint64_t madeBefore = scene.copies_made(), builtBefore = scene.copies_built();
    std::string allocating;
    while (scene.unscaled_time() + kFrameSeconds < w.to - 1e-9) {
      allocations = 0;
      frameStart = scene.unscaled_time();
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
  const GameObject* panel = scene.find(road.endPanel);
  EXPECT_TRUE(panel && panel->active_in_hierarchy()) << road.name << ": the windows end before " << road.endPanel;
}

// Test names have no dashes: "fight-lose" is listed as fight_lose.
INSTANTIATE_TEST_SUITE_P(Roads, FrameAllocations, ::testing::ValuesIn(kRoads), [](const auto& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

}  // namespace
}  // namespace mb
