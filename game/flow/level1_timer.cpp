#include "game/flow/level1_timer.h"

#include "platform/runtime/registry.h"

namespace mb {

MB_REGISTER_COMPONENT(level1_timer, [](ClassBuilder<level1_timer>& c) {
  c.field("timer", &LevelWatcher::timer);
  c.field("robot", &level1_timer::robot);
  c.field("fail_penal", &LevelWatcher::fail_penal);
  c.field("win_penal", &LevelWatcher::win_penal);
});

}  // namespace mb
