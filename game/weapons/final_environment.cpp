/*
 * Pairs the two lists by index and starts both tweens of a pair in the same call; no callback is
 * passed, so unequal durations simply end apart.
 */
#include "game/weapons/final_environment.h"

#include "game/common/staged_move.h"
#include "platform/runtime/registry.h"

namespace mb {

void final_environment::on_start() {
  // The count is fixed at two rather than read from the lists, so a third entry stays put.
  for (size_t i = 0; i < 2; ++i) {
    const StagedMove place = StagedMove::entry(*this, final_object, final_object_1st_destination, i);
    place.move(final_object_moving_duraion);
    place.rotate(final_object_rotating_duration);
  }
}

MB_REGISTER_COMPONENT(final_environment, [](ClassBuilder<final_environment>& c) {
  MB_FIELD(c, final_object);
  MB_FIELD(c, final_object_1st_destination);
  MB_FIELD(c, final_object_moving_duraion);
  MB_FIELD(c, final_object_rotating_duration);
  c.non_negative(&final_environment::final_object_moving_duraion, &final_environment::final_object_rotating_duration);
});

}  // namespace mb
