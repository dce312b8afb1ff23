// Checking an input script of N steps, from its bytes (the work of
// `mixblast check --input`): reading the JSON and checking every step. The
// fitted complexity shows whether the cost grows with N alone.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

#include "platform/input/input_script.h"
#include "platform/storage/json_file.h"

namespace {

std::string script_of(long steps) {
  std::string text = "[";
  for (long i = 0; i < steps; ++i)
    text += fmt::format("{}{{\"frame\": {}, \"pointer\": \"down\", \"at\": [{}, 20]}}", i ? ", " : "", i, i % 500);
  return text + "]";
}

void BM_CheckInputScript(benchmark::State& state) {
  const std::string text = script_of(state.range(0));
  for (auto _ : state) {
    mb::InputScript script = mb::InputScript::from_json(mb::parse_json_document(text, "bench.json"), "bench.json");
    benchmark::DoNotOptimize(script);
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_CheckInputScript)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->Complexity();

// Reading the same bytes as JSON alone, for scale.
void BM_ReadScriptJson(benchmark::State& state) {
  const std::string text = script_of(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(mb::parse_json_document(text, "bench.json"));
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_ReadScriptJson)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
