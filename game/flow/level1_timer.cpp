/*
 * Registers the level-1 watcher's scene fields; the checks of each frame run in LevelWatcher.
 */
#include "game/flow/level1_timer.h"

#include "platform/runtime/registry.h"

namespace mb {

MB_REGISTER_COMPONENT(level1_timer, [](ClassBuilder<level1_timer>& c) {
  c.report_faults_once();
  MB_FIELD(c, timer);
  MB_FIELD(c, robot);
  MB_FIELD(c, fail_penal);
  MB_FIELD(c, win_penal);
});

}  // namespace mb
