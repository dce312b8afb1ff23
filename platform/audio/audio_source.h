#pragma once
// A sound source: plays its clip when it is switched on (component enabled
// on an object that is on, `playOnEnable`) and on play(). Clips come from the
// scene's "sounds" asset section (see audio_system.h). Switching it off stops
// its sound. Silent, never failing, in headless runs and without an audio
// device.

#include <string>

#include "platform/runtime/component.h"

namespace mb {

class AudioSource : public Component {
 public:
  std::string clip;
  float volume = 1.0f;  // 0..1
  bool loop = false;
  bool playOnEnable = true;

  void play();
  void stop();
  bool playing() const;  // false in silent runs once the clip's time is over
  // How often play() started the clip (also counts in silent runs).
  int play_count() const { return playCount_; }

  void on_enable() override;
  void on_disable() override;

 private:
  int voice_ = -1;
  int playCount_ = 0;
  double startedAtSeconds_ = 0.0;
};

}  // namespace mb
