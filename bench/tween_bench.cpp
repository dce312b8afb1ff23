// Move tweens advanced by the tween service beside the same easing and
// interpolation written as a plain loop over structs. Both write the new
// position into scene objects; the tweens loop back and forth without end,
// so every frame has the same work. The "allocs_per_frame" counter
// counts heap allocations made while frames run.

// The operator new below allocates with malloc and pairs with the library's
// operator delete, which frees with free(); GCC warns about a mismatch that
// is not there wherever the two meet in inlined code.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "platform/runtime/game_object.h"
#include "platform/runtime/scene.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_service.h"

namespace {

// Counted by the replaced operator new below (the library's operator delete
// frees with free(), so it pairs with it); the benchmarks read it.
std::atomic<long> allocationCount{0};

constexpr double kFrameSeconds = 1.0 / 60.0;

mb::SceneOptions bench_options() {
  mb::SceneOptions o;
  o.settingsDirectory = std::filesystem::temp_directory_path() / "mixblast-bench-settings";
  return o;
}

// Durations spread over 0.5..1.5 s so the tweens do not turn in lockstep.
float duration_of(int i) { return 0.5f + static_cast<float>(i % 101) / 100.0f; }
glm::vec3 target_of(int i) { return {static_cast<float>(i % 17), 1.0f, static_cast<float>(i % 13)}; }

std::vector<mb::GameObject*> make_objects(mb::Scene& scene, int count) {
  std::vector<mb::GameObject*> objects;
  for (int i = 0; i < count; ++i) objects.push_back(&scene.create_object(fmt::format("o{}", i)));
  return objects;
}

void BM_TweenUpdate(benchmark::State& state) {
  mb::Scene scene(bench_options());
  const int count = static_cast<int>(state.range(0));
  std::vector<mb::GameObject*> objects = make_objects(scene, count);
  for (int i = 0; i < count; ++i)
    mb::tween::move(*objects[i], target_of(i), duration_of(i)).loop(-1, mb::LoopMode::PingPong);
  scene.step(kFrameSeconds);  // the tweens start; the clock now holds one frame's time
  // The service's own update, as the frame loop calls it in its timer phase;
  // a whole scene.step adds the runtime's fixed cost per frame.
  mb::TweenService& service = scene.system<mb::TweenService>();
  const long allocationsBefore = allocationCount.load();
  for (auto _ : state) {
    service.update();
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocationCount.load() - allocationsBefore) / static_cast<double>(state.iterations());
  state.counters["active"] = static_cast<double>(scene.system<mb::TweenService>().active_count());
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenUpdate)->Arg(100)->Arg(1000)->Arg(10000);

struct RawTween {
  mb::GameObject* object;
  glm::vec3 from, to;
  float elapsedSeconds, durationSeconds;
  bool backward;
};

void BM_RawTweenLoop(benchmark::State& state) {
  mb::Scene scene(bench_options());
  const int count = static_cast<int>(state.range(0));
  std::vector<mb::GameObject*> objects = make_objects(scene, count);
  std::vector<RawTween> tweens;
  for (int i = 0; i < count; ++i)
    tweens.push_back({objects[i], objects[i]->position(), target_of(i), 0.0f, duration_of(i), false});
  const float deltaSeconds = static_cast<float>(kFrameSeconds);
  const long allocationsBefore = allocationCount.load();
  for (auto _ : state) {
    for (RawTween& t : tweens) {
      t.elapsedSeconds += deltaSeconds;
      if (t.elapsedSeconds >= t.durationSeconds) {
        t.elapsedSeconds -= t.durationSeconds;
        t.backward = !t.backward;
      }
      const float playTime = t.elapsedSeconds / t.durationSeconds;
      const float progress = mb::evaluate_ease(mb::kDefaultEase, t.backward ? 1.0f - playTime : playTime);
      t.object->set_position(glm::mix(t.from, t.to, progress));
    }
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocationCount.load() - allocationsBefore) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RawTweenLoop)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

void* operator new(std::size_t size) {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

BENCHMARK_MAIN();
