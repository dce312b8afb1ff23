#pragma once
// Level-4 scenario watcher: 30 s on the countdown; won once every monkey
// (a child of the monkey object) is gone.

#include "game/flow/level_watcher.h"

namespace mb {

class level4_win_lose : public LevelWatcher {
 public:
  static constexpr float kStartingTimeSeconds = 30.0f;

  ObjectRef monkey;  // parent of the monkeys

 protected:
  float starting_time_seconds() const override { return kStartingTimeSeconds; }
  bool won() override { return child_count_at_most(monkey, 0); }
};

}  // namespace mb
