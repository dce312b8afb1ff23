#pragma once
// Level-1 scenario watcher: 90 s on the countdown; won once the robot object
// is down to one child or none.

#include "game/flow/level_watcher.h"

namespace mb {

class level1_timer : public LevelWatcher {
 public:
  static constexpr float kStartingTimeSeconds = 90.0f;
  static constexpr size_t kMaxRobotChildren = 1;

  ObjectRef robot;  // its child count decides the win

 protected:
  float starting_time_seconds() const override { return kStartingTimeSeconds; }
  bool won() override { return child_count_at_most(robot, kMaxRobotChildren); }
};

}  // namespace mb
