#include "game/flow/level1_timer.h"

#include "platform/runtime/registry.h"

namespace mb {

// The shared fields are declared on LevelWatcher; the registry wants member
// pointers of the registered class itself.
static ObjectRef level1_timer::* own(ObjectRef LevelWatcher::* member) { return member; }

MB_REGISTER_COMPONENT(level1_timer, [](ClassBuilder<level1_timer>& c) {
  c.field("timer", own(&LevelWatcher::timer));
  c.field("robot", &level1_timer::robot);
  c.field("fail_penal", own(&LevelWatcher::fail_penal));
  c.field("win_penal", own(&LevelWatcher::win_penal));
});

}  // namespace mb
