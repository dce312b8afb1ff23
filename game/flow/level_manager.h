#pragma once
// Reloads the level scene from the UI panels' buttons. The stored level index
// alone carries progress into the next run: after a completion it already
// names the next level, after a fail the same one.

#include "platform/runtime/component.h"

namespace mb {

class LevelManager : public Component {
 public:
  void LoadNextLevel();
  void load_current_level();
};

}  // namespace mb
