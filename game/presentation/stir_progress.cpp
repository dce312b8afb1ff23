/*
 * Copies the stirring time of the scene's sticks onto a progress bar each frame, keeping no state
 * of its own.
 */
#include "game/presentation/stir_progress.h"

#include <algorithm>

#include "game/common/scene_refs.h"
#include "game/mixing/sticks_drag.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/ui/image.h"

namespace mb {

void StirProgress::on_update() {
  const sticks_drag* sticks = sticks_drag::velmora(scene());
  // The strict comparison turns the bar off as soon as the timer reaches maxTime, so a full bar
  // doesn't linger.
  const bool stirring = sticks && sticks->active_and_enabled() && sticks->timer < sticks->maxTime;
  GameObject* b = refs::object(*this, bar);
  if (b && b->active_self() != stirring) b->set_active(stirring);
  if (!stirring) return;
  GameObject* f = refs::object(*this, fill);
  Image* image = f ? f->get<Image>() : nullptr;
  if (!image) {
    if (f) refs::report(*this, fill, "the object has no Image to fill");
    return;
  }
  // A timer of 1.5 against a maxTime of 6 fills 0.25; the test on maxTime prevents a division by
  // zero.
  image->set_fill_amount(sticks->maxTime > 0.0f ? std::clamp(sticks->timer / sticks->maxTime, 0.0f, 1.0f) : 1.0f);
}

MB_REGISTER_COMPONENT(StirProgress, [](ClassBuilder<StirProgress>& c) {
  c.report_faults_once();
  MB_FIELD(c, bar);
  MB_FIELD(c, fill);
});

}  // namespace mb
