#pragma once
// What the scenario watchers share: before their first frame they switch the
// countdown's object on and give the countdown their starting time; every
// frame they turn the countdown's fail flag into their fail panel (freezing
// game time) and their win condition into their win panel (releasing it).
// Neither outcome ends the watcher: both checks run every frame, so a late
// fail after a win shows both panels and sets the time scale 0, then 1. The
// scene puts the two panels in one place with the win drawn over the fail,
// so the win stays what the player sees; the late fail makes no sound.
//
// Place the watcher above the countdown's object in the scene. Frame steps run
// in scene order and the countdown clears `fail` in every frame with time
// left, so only then does a fail raised by a delayed call or a contact (the
// bomb, an enemy) reach the watcher; below it, the level fails only when the
// time is out.

#include <string_view>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class CountdownTimer;

class LevelWatcher : public Component {
 public:
  ObjectRef timer;       // carries the countdown and its display
  ObjectRef fail_penal;  // this watcher's fail panel
  ObjectRef win_penal;   // this watcher's win panel

  void on_start() override;
  void on_update() override;

 protected:
  virtual float starting_time_seconds() const = 0;
  virtual bool won() = 0;
  // Runs every frame before the fail and win checks.
  virtual void before_checks(CountdownTimer&) {}

  // The countdown, or null after reporting once that there is none.
  CountdownTimer* countdown();
  // True when the object exists and has no more than `maxChildren` children.
  bool child_count_at_most(const ObjectRef& ref, size_t maxChildren);

 private:
  static bool shown(const ObjectRef& panel);
  // `cue` sounds when the panel comes on ("" for none).
  void show_outcome(const ObjectRef& panel, double timeScale, std::string_view cue);
};

}  // namespace mb
