#pragma once
// Short, distinct vibrations for moments of the game. The scene's asset
// section "haptics" gives them by cue name, as "sounds" gives sounds (and a
// cue is the same call: sound::cue feels as well as sounds):
//   "haptics": {
//     "tap":         {"kind": "pick", "pattern": [18]},
//     "verdict_win": {"kind": "win", "pattern": [40, 60, 90], "strength": 0.8}
//   }
// `pattern` is milliseconds on, off, on, ... (at most 16 entries, each at most
// 1000); `strength` 0..1 (default 1) where the device can vary it. A scoped
// name "Object:cue" is preferred on the nearest object of the caller's path,
// as for sounds. Every haptic that plays is traced as a `haptic` event with
// its kind, also in headless runs, which never vibrate; while the player's
// "haptics" setting is 0 nothing plays and nothing is traced.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/haptics/haptic_motor.h"
#include "platform/runtime/scene.h"

namespace mb {

class LoadContext;

class Haptics : public SceneSystem {
 public:
  static constexpr size_t kMaxPatternEntries = 16;
  static constexpr int kMaxPulseMs = 1000;

  // A scoped cue name ("Object:cue") fits the name buffer without growing it in a frame.
  explicit Haptics(Scene& scene) : scene_(scene) { scoped_.reserve(128); }
  ~Haptics() override = default;

  void load(const nlohmann::json& section, LoadContext& ctx);
  // The haptic a cue from `at` plays, if any; plays it unless switched off.
  void cue(const GameObject& at, std::string_view name);
  bool has(std::string_view name) const { return entries_.find(name) != entries_.end(); }
  void update() override;
  // The pause holds vibrations: a pattern under way stops.
  void pause_changed(bool paused) override {
    if (paused) motor_.stop();
  }

 private:
  struct Entry {
    std::string kind;
    std::vector<int> pattern;
    float strength = 1.0f;
  };
  const Entry* resolve(const GameObject& at, std::string_view name) const;

  Scene& scene_;
  std::map<std::string, Entry, std::less<>> entries_;
  HapticMotor motor_;
  mutable std::string scoped_;
};

}  // namespace mb
