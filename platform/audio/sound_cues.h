#pragma once
// What the game calls to make a sound. A cue names a moment of the game; the
// scene's "sounds" asset section says what it sounds like, so game code never
// names files:
//   sound::cue(*this, "tap");          a one-shot (for a music sound: a crossfade to it)
//   sound::start_loop(*this, "stir");  a loop held by this component (no-op while it loops)
//   sound::stop_loop(*this, "stir");   its end, with a short fade
// A loop also ends by itself once its component is disabled, switched off
// with its object or destroyed.
//
// Which sound a cue plays: the nearest object on the caller's path (itself,
// its parent, ..., its root) whose name N gives a sound "N:cue", else the
// sound "cue". So one class used in several places can sound different in
// each ("Drones:hit", "Fires:hit"). A cue with no sound plays nothing (a
// scene may leave a moment quiet). Every cue that plays is traced as a
// `sound` event, also in headless runs, which are silent; a one-shot cued
// several times in one frame is traced each time and heard once. A cue also
// plays the scene's haptic of that name, if any (platform/haptics).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/handle.h"
#include "platform/runtime/scene.h"

namespace mb {

class SoundCues : public SceneSystem {
 public:
  explicit SoundCues(Scene& scene);
  ~SoundCues() override;

  void cue(Component& from, std::string_view name);
  void start_loop(Component& owner, std::string_view name);
  void stop_loop(Component& owner, std::string_view name);
  bool looping(const Component& owner, std::string_view name) const;
  size_t loop_count() const { return loops_.size(); }
  // The sound that `name` plays for a caller on `at`, if any.
  std::optional<std::string> resolve(const GameObject& at, std::string_view name) const;
  // The same into `out`, reusing its storage; false when there is none.
  bool resolve_into(const GameObject& at, std::string_view name, std::string& out) const;

  void update() override;  // ends the loops whose component has gone

 private:
  struct Loop {
    ComponentRefBase owner;
    std::string name;
    std::string sound;
    std::string ownerPath;  // kept for the trace after the owner has gone
    int voice;
  };
  static constexpr size_t kLoopsReserved = 16;  // more than a level ever holds at once
  void trace(std::string_view action, std::string_view name, const std::string& sound,
             const std::string& objectPath);
  void end(const Loop& loop);

  Scene& scene_;
  std::vector<Loop> loops_;
  uint64_t startedFrame_ = 0;
  std::vector<std::string> startedThisFrame_;  // the first startedCount_ are this frame's
  size_t startedCount_ = 0;
  std::string cueSound_;
};

namespace sound {
inline void cue(Component& from, std::string_view name) { from.scene().system<SoundCues>().cue(from, name); }
inline void start_loop(Component& owner, std::string_view name) {
  owner.scene().system<SoundCues>().start_loop(owner, name);
}
inline void stop_loop(Component& owner, std::string_view name) {
  owner.scene().system<SoundCues>().stop_loop(owner, name);
}
}  // namespace sound

}  // namespace mb
