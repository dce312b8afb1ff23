#include "game/flow/level4_win_lose.h"

#include "platform/runtime/registry.h"

namespace mb {

MB_REGISTER_COMPONENT(level4_win_lose, [](ClassBuilder<level4_win_lose>& c) {
  c.field("timer", &LevelWatcher::timer);
  c.field("fail_penal", &LevelWatcher::fail_penal);
  c.field("win_penal", &LevelWatcher::win_penal);
  c.field("monkey", &level4_win_lose::monkey);
});

}  // namespace mb
