#pragma once
// Plays an animator controller on its object and the object's descendants.
//
// - set_controller replaces the controller at run time: playback restarts at
//   the new controller's first clip from time 0 (same name: no restart).
// - Switching the animator off (set_enabled(false)) stops playback where it
//   is: the objects keep their current pose. Switching it on again resumes.
// - An unknown controller or clip name is logged once with the object's path
//   and nothing plays.

#include <string>

#include "platform/anim/animator_controller.h"
#include "platform/runtime/component.h"

namespace mb {

struct AnimationClip;
template <class T> class ClassBuilder;

class Animator : public Component {
 public:
  AnimatorControllerRef controller;
  float speed = 1.0f;

  const AnimatorControllerRef& runtime_controller() const { return controller; }
  void set_controller(const AnimatorControllerRef& next);
  // Name of the clip playing now ("" when none) and the time within it.
  const std::string& current_clip() const { return clipName_; }
  double clip_time_seconds() const { return clipTimeSeconds_; }

  void on_load() override;
  void on_start() override;
  void on_update() override;

 private:
  void restart();
  const AnimationClip* current(const AnimatorController** controllerOut);
  void advance(const AnimatorController& controller, const AnimationClip*& clip, double deltaSeconds);
  void fire_events(const AnimationClip& clip, double fromSeconds, double toSeconds);
  void apply(const AnimationClip& clip, double timeSeconds);
  void write_blend_shape(GameObject& target, int index, float weight);
  void report(const std::string& problem);
  size_t clipIndex_ = 0;
  std::string clipName_;
  double clipTimeSeconds_ = 0.0;
  std::string playingController_;
  bool reported_ = false;
};

}  // namespace mb
