/*
 * Plays vibration patterns given in milliseconds. The browser build hands the whole pattern to the
 * page at once; elsewhere play() only stores it and tick() starts each pulse when its time comes,
 * so a pattern advances only while ticks keep arriving. The first native play() opens the device.
 */
#include "platform/haptics/haptic_motor.h"

#include <algorithm>

#include <SDL2/SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// navigator.vibrate takes the pattern whole; pages without it (iOS, desktop) do nothing.
EM_JS(void, mb_vibrate, (const int* pattern, int count), {
  if (!navigator.vibrate) return;
  const ms = [];
  for (let i = 0; i < count; ++i) ms.push(HEAP32[(pattern >> 2) + i]);
  try { navigator.vibrate(ms.length ? ms : 0); } catch (e) {}
});
#endif

namespace mb {

// The rumble stops while the handle is still open, and the device closes before its subsystem,
// which is shut down only if this object started it.
HapticMotor::~HapticMotor() {
  stop();
  if (device_) SDL_HapticClose(device_);
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

// Opens the first rumble device once, and only in a windowed run.
bool HapticMotor::open() {
  // A failed attempt is remembered as well, so later cues do not probe for hardware again.
  if (triedOpening_) return device_ != nullptr;
  triedOpening_ = true;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  if (SDL_WasInit(SDL_INIT_HAPTIC) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return false;
    ownsSubsystem_ = true;
  }
  if (SDL_NumHaptics() < 1) return false;
  device_ = SDL_HapticOpen(0);
  if (device_ && (SDL_HapticRumbleSupported(device_) != SDL_TRUE || SDL_HapticRumbleInit(device_) != 0)) {
    SDL_HapticClose(device_);
    device_ = nullptr;
  }
  return device_ != nullptr;
}

void HapticMotor::play(const std::vector<int>& pattern, float strength) {
#ifdef __EMSCRIPTEN__
  (void)strength;
  mb_vibrate(pattern.data(), static_cast<int>(pattern.size()));
#else
  if (!open()) return;
  pattern_ = pattern;
  next_ = 0;
  nextAt_ = -1.0;
  strength_ = std::clamp(strength, 0.0f, 1.0f);
#endif
}

void HapticMotor::stop() {
#ifdef __EMSCRIPTEN__
  mb_vibrate(nullptr, 0);
#else
  pattern_.clear();
  if (device_) SDL_HapticRumbleStop(device_);
#endif
}

// Even entries are pulses, odd ones the pauses between them.
void HapticMotor::tick(double nowSeconds) {
  if (!device_ || next_ >= pattern_.size()) return;
  if (nextAt_ < 0.0) nextAt_ = nowSeconds;
  // For {40, 60, 90} first ticked at 10.0 s, pulses fall due at 10.0 and 10.1. Adding to nextAt_
  // rather than to the current time keeps late ticks from stretching the pattern; a late tick runs
  // through every entry already due.
  while (next_ < pattern_.size() && nowSeconds >= nextAt_) {
    const int ms = std::max(0, pattern_[next_]);
    if (next_ % 2 == 0 && ms > 0) SDL_HapticRumblePlay(device_, strength_, Uint32(ms));
    nextAt_ += ms / 1000.0;
    ++next_;
  }
}

}  // namespace mb
