/*
 * Registers the level-4 watcher's scene fields; LevelWatcher calls won() and shows the panels.
 */
#include "game/flow/level4_win_lose.h"

#include "platform/runtime/registry.h"

namespace mb {

MB_REGISTER_COMPONENT(level4_win_lose, [](ClassBuilder<level4_win_lose>& c) {
  c.report_faults_once();
  MB_FIELD(c, timer);
  MB_FIELD(c, fail_penal);
  MB_FIELD(c, win_penal);
  MB_FIELD(c, monkey);
});

}  // namespace mb
