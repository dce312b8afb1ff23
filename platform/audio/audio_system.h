#pragma once
// The scene's audio: sounds from the asset section "sounds" and the mixer
// on an SDL2 audio device, opened on the first play.
//   "sounds": {
//     "frost": {"tone": 660, "seconds": 0.4, "volume": 0.5},  a generated tone (Hz)
//     "tap":   {"file": "../assets/sounds/tap.ogg"},           Ogg Vorbis or WAV, relative to the scene file's folder
//     "stir":  {"file": "...", "loop": true, "volume": 0.6},   a loop; volume 0..1 (default 1)
//     "music": {"file": "...", "bus": "music"}                 bus: "game" (default), "ui" or "music"
//   }
// Game sounds are held while the time scale is 0; interface sounds and
// music go on. While the scene is paused the whole device is (in the
// browser the page's AudioContext is suspended too). The player's "sound"
// setting mutes game and interface sounds, "music" the music
// (platform/storage/preferences.h); muted voices play on unheard. A music
// sound loops and crossfades with the one before.
// The device is opened only when the SDL video subsystem is running (a
// windowed run); headless runs stay silent and open nothing, and a window
// without a device plays on silently, saying so once per run. Nothing here
// ever throws or stops the game.

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/mixer.h"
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
  bool clip_loops(const std::string& name) const;
  SoundBus clip_bus(const std::string& name) const;

  // Starts a clip at `volume` times its own volume, looping when asked or
  // when the clip is a loop; returns a voice id (-1 when silent or unknown).
  int play(const std::string& clip, float volume, bool loop);
  void stop(int voice);  // with a short fade
  bool voice_playing(int voice) const;
  bool device_open() const;
  bool device_paused() const;  // held by the scene's pause (false without a device)
  // Whether the player's settings let the bus be heard (read every frame).
  bool audible(SoundBus bus) const;

  // Sounds whose files are still coming (platform/runtime/asset_arrivals.h)
  // are known by name and play nothing until their files arrive, so which
  // sound a cue picks never depends on when they come.
  size_t waiting_count() const;
  void take_arrivals(size_t most = SIZE_MAX);
  void update() override;  // holds game sounds while the time scale is 0; takes arrived files
  void pause_changed(bool paused) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace mb
