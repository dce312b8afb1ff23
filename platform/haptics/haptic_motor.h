#pragma once
// The device that vibrates: SDL's haptic rumble in a windowed run where the
// device has one, the browser's navigator.vibrate where it exists (Android),
// nothing elsewhere (headless runs never open a device). A pattern is
// milliseconds on, off, on, ...; a new pattern replaces one still playing.

#include <cstddef>
#include <vector>

struct _SDL_Haptic;

namespace mb {

class HapticMotor {
 public:
  HapticMotor() = default;
  ~HapticMotor();
  HapticMotor(const HapticMotor&) = delete;
  HapticMotor& operator=(const HapticMotor&) = delete;

  void play(const std::vector<int>& pattern, float strength);
  void stop();
  // Plays the pattern's next pulses; `nowSeconds` is real (unscaled) time.
  void tick(double nowSeconds);

 private:
  bool open();

  _SDL_Haptic* device_ = nullptr;
  bool triedOpening_ = false;
  bool ownsSubsystem_ = false;
  std::vector<int> pattern_;  // what is left of the native pattern
  std::size_t next_ = 0;
  double nextAt_ = -1.0;      // when pattern_[next_] begins; -1: start at the next tick
  float strength_ = 1.0f;
};

}  // namespace mb
