/*
 * Keeps the list of live voices and adds them up block by block. play() appends a voice, while
 * stop() and stop_all() only aim its gain at zero; mix() then moves gains and positions and drops
 * whatever has finished. There is no locking here, so callers on different threads must serialize
 * their calls.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace mb {

namespace {

// Passes the signal unchanged up to the knee and bends it smoothly towards
// full scale above: many voices at once stay round instead of clipping.
float soft_limit(float x) {
  constexpr float kKnee = 0.5f;
  float a = std::abs(x);
  if (a <= kKnee) return x;
  // At x = 1.0 this gives 0.5 + 0.5 * tanh(1), about 0.88; however large the sum, the result never
  // passes 1.
  return std::copysign(kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee)), x);
}

}  // namespace

// Gain change per sample: 0.05 s is 2205 samples, so 1/2205. The minimum of one sample avoids a
// division by zero.
float Mixer::step_for(double seconds) { return float(1.0 / std::max(1.0, seconds * kSampleRate)); }

int Mixer::play(Samples samples, float volume, bool loop, SoundBus bus) {
  if (!samples || samples->empty()) return -1;
  if (bus == SoundBus::Music) {
    for (Voice& v : voices_) {
      if (v.bus != SoundBus::Music) continue;
      // A copy that is already fading out does not match, so the piece then starts afresh in a new
      // voice.
      if (v.samples == samples && v.target > 0.0f) return v.id;
      v.target = 0.0f;
      v.step = step_for(kMusicFadeSeconds);
    }
    loop = true;
  }
  if (voices_.size() >= kMaxVoices) {
    // Voices are appended as they start and erasing keeps their order, so the first one-shot found
    // is the oldest.
    auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
    if (oldest == voices_.end()) return -1;
    voices_.erase(oldest);
  }
  Voice v{nextId_++, std::move(samples)};
  v.volume = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
  v.loop = loop;
  v.bus = bus;
  if (loop) {
    v.gain = 0.0f;
    v.step = step_for(bus == SoundBus::Music ? kMusicFadeSeconds : kLoopFadeSeconds);
  }
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void Mixer::stop(int voice) {
  for (Voice& v : voices_) {
    if (v.id != voice) continue;
    v.target = 0.0f;
    v.step = step_for(v.bus == SoundBus::Music ? kMusicFadeSeconds : kStopFadeSeconds);
  }
}

void Mixer::stop_all() {
  for (Voice& v : voices_) {
    v.target = 0.0f;
    v.step = step_for(kStopFadeSeconds);
  }
}

bool Mixer::playing(int voice) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice && !finished(v); });
}

void Mixer::set_paused(SoundBus bus, bool paused) { paused_[int(bus)] = paused; }
void Mixer::set_muted(SoundBus bus, bool muted) { muted_[int(bus)] = muted; }

bool Mixer::finished(const Voice& v) const {
  // Gain 0 alone is not the end: a loop that has just started has it too, but with target 1.
  return (v.target == 0.0f && v.gain <= 0.0f) || (!v.loop && v.position >= v.samples->size());
}

void Mixer::mix(float* out, size_t frames) {
  std::fill(out, out + frames, 0.0f);
  for (Voice& v : voices_) {
    if (paused_[int(v.bus)]) {
      if (v.target == 0.0f) v.gain = 0.0f;  // a held voice that is stopped is silent already
      continue;
    }
    const std::vector<float>& s = *v.samples;
    const float level = muted_[int(v.bus)] ? 0.0f : v.volume;
    for (size_t i = 0; i < frames; ++i) {
      if (v.position >= s.size()) {
        if (!v.loop) break;
        v.position = 0;
      }
      if (v.gain != v.target) {
        // min and max land the gain exactly on the target, so the inequality test above ends the
        // fade.
        v.gain = v.gain < v.target ? std::min(v.target, v.gain + v.step) : std::max(v.target, v.gain - v.step);
        if (v.gain <= 0.0f && v.target == 0.0f) break;
      }
      out[i] += s[v.position++] * level * v.gain;
    }
  }
  for (size_t i = 0; i < frames; ++i) out[i] = soft_limit(out[i]);
  std::erase_if(voices_, [this](const Voice& v) { return finished(v); });
}

}  // namespace mb
