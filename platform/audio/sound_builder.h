#pragma once
// Collects a decoder's frames into a sound: mixed down to mono, resampled
// linearly to the mixer's rate as they come (nothing at the file's rate is
// kept), and never longer than SoundLimits::kMaxSeconds.

#include <cstddef>
#include <vector>

namespace mb {

class SoundBuilder {
 public:
  // `expectedFrames` (at `rate`) only sizes the first allocation.
  SoundBuilder(int rate, int channels, size_t expectedFrames);

  // Adds `frames` frames of `channels` samples, each read as at(frame, channel);
  // false (adding nothing more) once the sound would pass the length limit.
  template <typename At>
  bool add(size_t frames, At at) {
    for (size_t i = 0; i < frames; ++i) {
      float sum = 0.0f;
      for (int c = 0; c < channels_; ++c) sum += at(i, c);
      if (!add_mono(sum / float(channels_))) return false;
    }
    return true;
  }
  // The samples, with the tail the resampling still held.
  std::vector<float> finish();
  // Frames were refused: the sound is longer than the limit.
  bool too_long() const { return tooLong_; }

 private:
  bool add_mono(float sample);
  bool emit(float sample);

  int rate_;
  int channels_;
  size_t inputFrames_ = 0;
  float previous_ = 0.0f;
  bool tooLong_ = false;
  std::vector<float> out_;
};

}  // namespace mb
