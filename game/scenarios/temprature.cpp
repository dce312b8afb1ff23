/*
 * Each frame finds the slider, lowers it while the pointer is held, then judges picture and floor
 * by the new value; without a slider the frame does nothing.
 */
#include "game/scenarios/temprature.h"

#include "game/common/scene_refs.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

Slider* temprature::slider() {
  if (Slider* s = slider_.get()) return s;
  GameObject* owner = refs::object(*this, bar);
  if (!owner) return nullptr;
  slider_ = owner->get_in_children<Slider>();
  if (!slider_) refs::report(*this, bar, "no Slider on the object or below it");
  return slider_.get();
}

void temprature::on_update() {
  Slider* s = slider();
  if (!s) return;
  if (scene().input().pointer_held()) s->set_value(s->value() - speed * static_cast<float>(scene().delta_time()));
  // Tested before the floor is applied and repeated in every cold frame; nothing here puts an
  // earlier picture back if the value rises again.
  if (s->value() <= kColdValue && !newSprite.empty())
    if (Image* image = uiImage.get()) image->set_picture(newSprite);
  if (s->value() <= kLowestValue) s->set_value(kLowestValue);
}

MB_REGISTER_COMPONENT(temprature, [](ClassBuilder<temprature>& c) {
  c.report_faults_once();
  MB_FIELD(c, bar);
  MB_FIELD(c, speed);
  MB_FIELD(c, uiImage);
  MB_FIELD(c, newSprite);
});

}  // namespace mb
