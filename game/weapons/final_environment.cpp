#include "game/weapons/final_environment.h"

#include "game/weapons/staged_move.h"
#include "platform/runtime/registry.h"

namespace mb {

void final_environment::on_start() {
  for (size_t i = 0; i < 2; ++i) {
    const StagedMove place = StagedMove::entry(*this, final_object, "final_object", final_object_1st_destination,
                                               "final_object_1st_destination", i);
    place.move(final_object_moving_duraion);
    place.rotate(final_object_rotating_duration);
  }
}

MB_REGISTER_COMPONENT(final_environment, [](ClassBuilder<final_environment>& c) {
  c.field("final_object", &final_environment::final_object);
  c.field("final_object_1st_destination", &final_environment::final_object_1st_destination);
  c.field("final_object_moving_duraion", &final_environment::final_object_moving_duraion);
  c.field("final_object_rotating_duration", &final_environment::final_object_rotating_duration);
});

}  // namespace mb
