#pragma once
// Mixes the voices of the game into one mono stream. Three buses:
//   game   effects of the game world; held (not advanced) while paused,
//          which the audio system does while the time scale is 0
//   ui     interface sounds; always run
//   music  at most one piece at a time: a new one crossfades with the old
// Loops and stops use short linear fades so nothing starts or ends on a
// step. Pure computation, no device: the audio system runs it on SDL's
// audio thread under the device lock.

#include <cstddef>
#include <memory>
#include <vector>

namespace mb {

enum class SoundBus { Game, Ui, Music };

class Mixer {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr double kLoopFadeSeconds = 0.03;
  static constexpr double kStopFadeSeconds = 0.05;
  static constexpr double kMusicFadeSeconds = 1.0;
  static constexpr size_t kMaxVoices = 32;

  using Samples = std::shared_ptr<const std::vector<float>>;

  // Starts a voice and returns its id. A one-shot starts at full volume (its
  // file carries its own edges); a loop fades in. Music fades out every
  // other music voice and fades in, unless the same piece already plays,
  // whose id is then returned. When all voices are taken the oldest
  // one-shot gives way.
  int play(Samples samples, float volume, bool loop, SoundBus bus);
  void stop(int voice);  // fades out, then frees the voice
  void stop_all();       // every voice, with the short stop fade
  bool playing(int voice) const;  // until its fade-out is over
  void set_paused(SoundBus bus, bool paused);
  // A muted bus plays on unheard (the player switched it off), so switching
  // it on again comes back where the music is, not at its start.
  void set_muted(SoundBus bus, bool muted);
  size_t voice_count() const { return voices_.size(); }

  // Fills `out` with `frames` samples in -1..1.
  void mix(float* out, size_t frames);

 private:
  struct Voice {
    int id;
    Samples samples;
    size_t position = 0;
    float volume = 1.0f;
    float gain = 1.0f;    // fade gain, moves towards target by step per sample
    float target = 1.0f;
    float step = 1.0f;
    bool loop = false;
    SoundBus bus = SoundBus::Game;
  };
  static float step_for(double seconds);
  bool finished(const Voice& v) const;

  std::vector<Voice> voices_;
  int nextId_ = 1;
  bool paused_[3] = {false, false, false};
  bool muted_[3] = {false, false, false};
};

}  // namespace mb
