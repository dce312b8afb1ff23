#include "platform/audio/sound_cues.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_system.h"
#include "platform/haptics/haptics.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scoped_name.h"

namespace mb {

namespace {
constexpr size_t kNameRoom = 128;          // a scoped cue name ("Object:cue") fits
constexpr size_t kStartedPerFrameRoom = 16;
}  // namespace

// The scratch names and the frame's list take their room now, not at the
// first long name in play.
SoundCues::SoundCues(Scene& scene) : scene_(scene) {
  cueSound_.reserve(kNameRoom);
  loops_.reserve(kLoopsReserved);
  startedThisFrame_.resize(kStartedPerFrameRoom);
  for (std::string& name : startedThisFrame_) name.reserve(kNameRoom);
}

SoundCues::~SoundCues() {
  // Loops end with the scene; the audio system may already be gone.
  if (AudioSystem* audio = scene_.find_system<AudioSystem>())
    for (const Loop& l : loops_) audio->stop(l.voice);
}

std::optional<std::string> SoundCues::resolve(const GameObject& at, std::string_view name) const {
  std::string sound;
  if (!resolve_into(at, name, sound)) return std::nullopt;
  return sound;
}

// The same into `out`, whose storage (like the scratch name's) is reused:
// cues come from frames, which should not allocate.
bool SoundCues::resolve_into(const GameObject& at, std::string_view name, std::string& out) const {
  const AudioSystem* audio = scene_.find_system<AudioSystem>();
  return audio && scoped_name(at, name, out, [audio](const std::string& n) { return audio->has_clip(n); });
}

void SoundCues::trace(std::string_view action, std::string_view name, const std::string& sound,
                      const std::string& objectPath) {
  if (!scene_.tracing()) return;
  scene_.trace_event("sound", {{"action", std::string(action)},
                               {"cue", std::string(name)},
                               {"sound", sound},
                               {"object", objectPath}});
}

void SoundCues::cue(Component& from, std::string_view name) {
  if (Haptics* haptics = scene_.find_system<Haptics>()) haptics->cue(from.object(), name);
  std::string& sound = cueSound_;
  if (!resolve_into(from.object(), name, sound)) return;
  AudioSystem& audio = scene_.system<AudioSystem>();
  if (scene_.tracing()) trace(audio.clip_bus(sound) == SoundBus::Music ? "music" : "play", name, sound, from.object().path());
  // Several callers in one frame (pieces dropping in together, two buttons
  // on one object) would only stack the same wave louder: it starts once.
  // The list keeps its strings' storage from frame to frame.
  if (startedFrame_ != scene_.frame()) {
    startedFrame_ = scene_.frame();
    startedCount_ = 0;
  }
  const auto started = startedThisFrame_.begin() + static_cast<std::ptrdiff_t>(startedCount_);
  if (std::find(startedThisFrame_.begin(), started, sound) != started) return;
  if (startedCount_ == startedThisFrame_.size()) startedThisFrame_.emplace_back();
  startedThisFrame_[startedCount_++].assign(sound);
  audio.play(sound, 1.0f, false);
}

void SoundCues::start_loop(Component& owner, std::string_view name) {
  if (looping(owner, name)) return;
  std::string& sound = cueSound_;
  if (!resolve_into(owner.object(), name, sound)) return;
  // The path is only kept for the trace: a loop starting in a frame makes
  // no string longer than a short name.
  std::string ownerPath = scene_.tracing() ? owner.object().path() : std::string();
  trace("loop", name, sound, ownerPath);
  int voice = scene_.system<AudioSystem>().play(sound, 1.0f, true);
  loops_.push_back({ComponentRefBase(&owner), std::string(name), sound, std::move(ownerPath), voice});
}

void SoundCues::stop_loop(Component& owner, std::string_view name) {
  auto it = std::find_if(loops_.begin(), loops_.end(),
                         [&](const Loop& l) { return l.owner.get() == &owner && l.name == name; });
  if (it == loops_.end()) return;
  end(*it);
  loops_.erase(it);
}

bool SoundCues::looping(const Component& owner, std::string_view name) const {
  return std::any_of(loops_.begin(), loops_.end(),
                     [&](const Loop& l) { return l.owner.get() == &owner && l.name == name; });
}

void SoundCues::end(const Loop& loop) {
  trace("stop", loop.name, loop.sound, loop.ownerPath);
  if (AudioSystem* audio = scene_.find_system<AudioSystem>()) audio->stop(loop.voice);
}

void SoundCues::update() {
  std::erase_if(loops_, [this](const Loop& l) {
    const Component* owner = l.owner.get();
    if (owner && owner->active_and_enabled()) return false;
    end(l);
    return true;
  });
}

[[maybe_unused]] static const bool mbSoundCuesMadeAtLoad =
    (Registry::instance().add_scene_service("sound cues", [](Scene& scene) { scene.system<SoundCues>(); }, 0), true);

}  // namespace mb
