// Frame-step dispatch through the runtime beside a plain loop of virtual
// calls doing the same work, the cost of named delayed calls, and copying
// an object: a template (its removed copies are reused) beside a live
// object (built from its scene-file form each time).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

#include <nlohmann/json.hpp>

namespace {

// The per-component work: a little arithmetic on a member, kept by the compiler.
class Counter : public mb::Component {
 public:
  void on_update() override { value = value * 1.0001f + 1.0f; }
  void bump() { value += 1.0f; }
  float value = 0.0f;
};
MB_REGISTER_COMPONENT(Counter, [](mb::ClassBuilder<Counter>& c) { c.operation("bump", &Counter::bump); });

}  // namespace

// Outside the anonymous namespace and with two overriders, so the compiler
// cannot prove the target and must make real virtual calls, as the runtime does.
struct RawBase {
  virtual ~RawBase() = default;
  virtual void update() = 0;
};
struct RawCounter : RawBase {
  void update() override { value = value * 1.0001f + 1.0f; }
  float value = 0.0f;
};
struct RawTwin : RawBase {
  void update() override { value = value * 0.9999f + 1.0f; }
  float value = 0.0f;
};

namespace {

mb::SceneOptions bench_options() {
  mb::SceneOptions o;
  o.settingsDirectory = std::filesystem::temp_directory_path() / "mixblast-bench-settings";
  return o;
}

// Components spread over objects as in a scene: a few per object, some nesting.
void fill_scene(mb::Scene& scene, int count) {
  mb::GameObject* parent = nullptr;
  for (int i = 0; i < count; ++i) {
    if (i % 4 == 0) parent = &scene.create_object(std::to_string(i), (i % 64 == 0) ? nullptr : parent);
    parent->add<Counter>();
  }
}

void BM_ComponentFrameStep(benchmark::State& state) {
  mb::Scene scene(bench_options());
  fill_scene(scene, static_cast<int>(state.range(0)));
  scene.step(0.0);  // start steps
  for (auto _ : state) scene.step(0.0);  // zero time: no fixed steps, only the frame dispatch
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ComponentFrameStep)->Arg(10000);

void BM_RawVirtualCall(benchmark::State& state) {
  std::vector<std::unique_ptr<RawBase>> items;
  const bool twins = state.range(0) < 0;  // never: keeps RawTwin reachable
  for (int i = 0; i < state.range(0); ++i)
    items.push_back(twins ? std::unique_ptr<RawBase>(new RawTwin) : std::unique_ptr<RawBase>(new RawCounter));
  for (auto _ : state) {
    for (auto& item : items) item->update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawVirtualCall)->Arg(10000);

void BM_DelayedCalls(benchmark::State& state) {
  mb::Scene scene(bench_options());
  fill_scene(scene, 64);
  scene.step(0.0);
  std::vector<Counter*> counters = scene.find_components<Counter>();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) counters[static_cast<size_t>(i) % counters.size()]->invoke("bump", 0.01 * (i % 7));
    scene.step(0.1);  // all due within one frame
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DelayedCalls)->Arg(10000);

// A shot-sized tree: a root and three children, a component on each.
constexpr const char* kCopyScene = R"({
  "templates": [{"name": "Shot", "components": [{"type": "Counter"}],
                 "children": [{"name": "A", "components": [{"type": "Counter"}]},
                              {"name": "B", "components": [{"type": "Counter"}]},
                              {"name": "C", "components": [{"type": "Counter"}]}]}],
  "objects": [{"name": "Live", "components": [{"type": "Counter"}],
               "children": [{"name": "A", "components": [{"type": "Counter"}]},
                            {"name": "B", "components": [{"type": "Counter"}]},
                            {"name": "C", "components": [{"type": "Counter"}]}]}]})";

// One copy made and removed per iteration, with the frame that frees it.
void copy_and_remove(benchmark::State& state, bool ofTemplate) {
  mb::Scene scene(bench_options());
  scene.load_json(nlohmann::json::parse(kCopyScene), "copy-bench.json");
  const mb::GameObject& original = ofTemplate ? *scene.find_template("Shot") : *scene.find("/Live");
  for (auto _ : state) {
    scene.destroy(scene.instantiate(original, {0, 1, 0}, glm::quat(1, 0, 0, 0)));
    scene.step(0.0);
  }
}
void BM_CopyTemplate(benchmark::State& state) { copy_and_remove(state, true); }
void BM_CopyLiveObject(benchmark::State& state) { copy_and_remove(state, false); }
BENCHMARK(BM_CopyTemplate);
BENCHMARK(BM_CopyLiveObject);

}  // namespace

BENCHMARK_MAIN();
