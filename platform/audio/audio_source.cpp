/*
 * Plays one named clip at a time through the scene's AudioSystem and keeps the voice id it got
 * back. Enabling can start the sound and disabling ends it, through the same play() and stop()
 * that are registered as operations. With an open device the mixer knows whether the voice still
 * runs; without one the start time kept here decides.
 */
#include "platform/audio/audio_source.h"

#include <nlohmann/json.hpp>

#include "platform/audio/audio_system.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void AudioSource::play() {
  AudioSystem& audio = scene().system<AudioSystem>();
  if (!audio.has_clip(clip)) {
    scene().log(object().path() + "#AudioSource: unknown sound \"" + clip + "\"");
    return;
  }
  // An unknown clip has returned by now, so it leaves a running sound alone. Here the old voice
  // fades out under the new one.
  audio.stop(voice_);
  voice_ = audio.play(clip, volume, loop);
  startedAtSeconds_ = scene().unscaled_time();
  ++playCount_;
  if (scene().tracing()) scene().trace_event("audio.play", {{"object", object().path()}, {"clip", clip}});
}

void AudioSource::stop() {
  // During teardown the system may already be gone: never create it here.
  if (AudioSystem* audio = scene().find_system<AudioSystem>()) audio->stop(voice_);
  voice_ = -1;
  startedAtSeconds_ = -1.0;
}

bool AudioSource::playing() const {
  AudioSystem* audio = scene().find_system<AudioSystem>();
  // -1 marks a stopped source, but before the first play the start time is still 0, so the count
  // is needed too.
  if (!audio || startedAtSeconds_ < 0.0 || playCount_ == 0) return false;
  if (audio->device_open()) return audio->voice_playing(voice_);
  // Silent run: the clip plays for its length on the unscaled clock.
  return loop || audio->clip_loops(clip) || scene().unscaled_time() - startedAtSeconds_ < audio->clip_seconds(clip);
}

void AudioSource::on_enable() {
  if (playOnEnable && !clip.empty()) play();
}

void AudioSource::on_disable() { stop(); }

MB_REGISTER_COMPONENT(AudioSource, [](ClassBuilder<AudioSource>& c) {
  c.field("clip", &AudioSource::clip);
  c.field("volume", &AudioSource::volume);
  c.field("loop", &AudioSource::loop);
  c.field("playOnEnable", &AudioSource::playOnEnable);
  c.operation("Play", &AudioSource::play);
  c.operation("Stop", &AudioSource::stop);
  c.non_negative(&AudioSource::volume);
});

}  // namespace mb
