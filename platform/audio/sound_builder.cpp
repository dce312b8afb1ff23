#include "platform/audio/sound_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_file.h"

namespace mb {

namespace {

constexpr size_t kMaxSamples = size_t(SoundLimits::kMaxSeconds) * Mixer::kSampleRate;
static_assert(kMaxSamples * sizeof(float) == SoundLimits::kMaxDecodedBytes);

// Damaged data may decode to anything: the mixer gets finite samples in range.
float sane(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

}  // namespace

SoundBuilder::SoundBuilder(int rate, int channels, size_t expectedFrames) : rate_(rate), channels_(channels) {
  const double outFrames = double(expectedFrames) * Mixer::kSampleRate / rate + 1.0;
  out_.reserve(size_t(std::min(outFrames, double(kMaxSamples))));
}

bool SoundBuilder::emit(float sample) {
  if (out_.size() >= kMaxSamples) {
    tooLong_ = true;
    return false;
  }
  out_.push_back(sample);
  return true;
}

// Output sample i sits at input position x = i * rate / mixer rate, between
// input frames floor(x) and floor(x) + 1; it is made once the later one is in.
bool SoundBuilder::add_mono(float sample) {
  if (tooLong_) return false;
  sample = sane(sample);
  const size_t index = inputFrames_++;
  if (rate_ == Mixer::kSampleRate) return emit(sample);
  if (index > 0) {
    for (double x; (x = double(out_.size()) * rate_ / Mixer::kSampleRate) < double(index);)
      if (!emit(float(previous_ + (sample - previous_) * (x - double(index - 1))))) return false;
  }
  previous_ = sample;
  return true;
}

std::vector<float> SoundBuilder::finish() {
  if (rate_ != Mixer::kSampleRate && inputFrames_ > 0) {
    // The last input frame holds to the end of the sound's length.
    const size_t total = inputFrames_ < 2 ? 1 : size_t(double(inputFrames_) * Mixer::kSampleRate / rate_);
    while (out_.size() < total && emit(previous_)) {
    }
  }
  return std::move(out_);
}

}  // namespace mb
