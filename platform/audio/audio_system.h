#pragma once
// The scene's audio: clips from the asset section "sounds" and a small mixer
// on SDL2 audio, opened on the first play.
//   "sounds": {
//     "frost": {"tone": 660, "seconds": 0.4, "volume": 0.5},   a generated tone (Hz)
//     "hit":   {"file": "sounds/hit.wav"}                       a WAV file, relative to the scene file's folder
//   }
// The device is opened only when the SDL video subsystem is running (a
// windowed run); headless runs and machines without a device stay silent.
// Nothing here ever throws or stops the game.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/runtime/scene.h"

namespace mb {

class LoadContext;

class AudioSystem : public SceneSystem {
 public:
  explicit AudioSystem(Scene& scene);
  ~AudioSystem() override;

  void load(const nlohmann::json& section, LoadContext& ctx);
  bool has_clip(const std::string& name) const;
  double clip_seconds(const std::string& name) const;  // 0 for an unknown clip

  // Starts a clip; returns a voice id (-1 when silent or unknown).
  int play(const std::string& clip, float volume, bool loop);
  void stop(int voice);
  bool voice_playing(int voice) const;
  bool device_open() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace mb
