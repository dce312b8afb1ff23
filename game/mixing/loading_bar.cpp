#include "game/mixing/loading_bar.h"

#include "game/common/scene_refs.h"
#include "platform/audio/sound_cues.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {

void set_active_if_present(const ObjectRef& ref, bool on) {
  if (GameObject* o = ref.get()) o->set_active(on);
}

}  // namespace

// The fill is looked up after the background is on, so a bar placed under
// the background is found.
void loading_bar::on_start() {
  refs::set_active(*this, press_and_hold_text, true);
  refs::set_active(*this, bg, true);
  scene().set_time_scale(0.0);
  if (GameObject* o = refs::object(*this, bar)) fill_ = o->get_in_children<Image>();
  if (bar.valid() && !fill_.valid())
    refs::report(*this, bar, "no UI Image on an active object at or below the bar");
  refs::object(*this, upper_body_rotator);
}

// Without a fill image the bar could never fill and game time would stay
// stopped for good; it then counts as full so the show goes on.
void loading_bar::on_update() {
  const Input& input = scene().input();
  Image* fill = fill_.get();
  if (input.pointer_held()) {
    set_active_if_present(upper_body_rotator, true);
    sound::start_loop(*this, "mix");
    scene().set_time_scale(1.0);
    if (fill) fill->set_fill_amount(fill->fill_amount() + speed * static_cast<float>(scene().delta_time()));
  }
  if (input.pointer_up()) {
    set_active_if_present(upper_body_rotator, false);
    scene().set_time_scale(0.0);
  }
  if (!fill || fill->fill_amount() >= 1.0f) finish();
}

void loading_bar::finish() {
  set_active_if_present(press_and_hold_text, false);
  set_active_if_present(upper_body_rotator, false);
  scene().set_time_scale(1.0);
  set_active_if_present(bg, false);
  scene().destroy(*this);
}

MB_REGISTER_COMPONENT(loading_bar, [](ClassBuilder<loading_bar>& c) {
  MB_FIELD(c, bg);
  MB_FIELD(c, bar);
  MB_FIELD(c, speed);
  MB_FIELD(c, press_and_hold_text);
  MB_FIELD(c, upper_body_rotator);
});

}  // namespace mb
