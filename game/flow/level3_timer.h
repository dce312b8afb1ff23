#pragma once
// Level-3 scenario watcher: 30 s on the countdown; won once every fire effect
// (a child of fire_prt) is gone. The bomb is armed in every frame with at most
// 6 s left: the blast object comes on, the people get the panic controller and
// a `bomb_blast` is scheduled 3 s later, so from 3 s after first arming the
// fail flag is raised in every frame. At the first blast the `explosion`
// object (optional: a burst of fire and smoke) comes on and the `bomb` object
// (optional) goes, so the player sees what ended the scenario.

#include <vector>

#include "game/flow/level_watcher.h"
#include "platform/anim/animator_controller.h"

namespace mb {

class level3_timer : public LevelWatcher {
 public:
  static constexpr float kStartingTimeSeconds = 30.0f;
  static constexpr float kArmAtSecondsLeft = 6.0f;
  static constexpr double kBlastDelaySeconds = 3.0;

  ObjectRef fire_prt;  // parent of the fire effects
  ObjectRef blast;     // switched on when the bomb is armed
  ObjectRef explosion; // switched on at the first blast; may be unset
  ObjectRef bomb;      // switched off at the first blast; may be unset
  std::vector<ObjectRef> people;                      // each with an Animator
  std::vector<AnimatorControllerRef> newController;   // entry 0 goes to every person

  // Raises the countdown's fail flag; nothing else.
  void bomb_blast();

 protected:
  float starting_time_seconds() const override { return kStartingTimeSeconds; }
  bool won() override { return child_count_at_most(fire_prt, 0); }
  void before_checks(CountdownTimer& countdown) override;

 private:
  void arm_bomb();
  void schedule_blast();

  // Game time of the last scheduled blast. Frames at the same game time (time
  // scale 0) would only add copies due at the same moment, so they add none.
  double lastBlastScheduledAtSeconds_ = -1.0;
  bool blastHeard_ = false;  // the blast repeats every frame; it sounds once
};

}  // namespace mb
