// The audio layer's two costs: mixing one device buffer (1024 samples, the
// size the device asks for about 43 times a second) with a given number of
// voices, half of them looping; and decoding every sound in assets/sounds,
// which loading the level scene does.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_file.h"

namespace {

void BM_MixBuffer(benchmark::State& state) {
  mb::Mixer mixer;
  auto samples = std::make_shared<const std::vector<float>>(mb::Mixer::kSampleRate * 2, 0.01f);
  for (int i = 0; i < state.range(0); ++i) mixer.play(samples, 0.5f, i % 2 == 0, mb::SoundBus::Game);
  std::vector<float> out(1024);
  for (auto _ : state) {
    mixer.mix(out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(out.size()));
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(8)->Arg(32);

void BM_DecodeLevelSounds(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::path(MB_SOURCE_DIR) / "assets" / "sounds";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
  size_t samples = 0;
  for (auto _ : state) {
    samples = 0;
    for (const auto& f : files) {
      std::string error;
      samples += mb::read_sound_file(f, error).size();
    }
    benchmark::DoNotOptimize(samples);
  }
  state.counters["files"] = double(files.size());
  state.counters["seconds_of_sound"] = double(samples) / mb::Mixer::kSampleRate;
}
BENCHMARK(BM_DecodeLevelSounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
