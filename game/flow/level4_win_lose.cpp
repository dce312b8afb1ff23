#include "game/flow/level4_win_lose.h"

#include "platform/runtime/registry.h"

namespace mb {

// The shared fields are declared on LevelWatcher; the registry wants member
// pointers of the registered class itself.
static ObjectRef level4_win_lose::* own(ObjectRef LevelWatcher::* member) { return member; }

MB_REGISTER_COMPONENT(level4_win_lose, [](ClassBuilder<level4_win_lose>& c) {
  c.field("timer", own(&LevelWatcher::timer));
  c.field("fail_penal", own(&LevelWatcher::fail_penal));
  c.field("win_penal", own(&LevelWatcher::win_penal));
  c.field("monkey", &level4_win_lose::monkey);
});

}  // namespace mb
