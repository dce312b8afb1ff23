/*
 * Drives the freeze scenario from the pointer. While it is held, while_held dims the light frame
 * by frame, and once the light is low enough freeze sets the fog, the success controllers, the
 * frost and the delayed win panel. Release stops the spray and the sun's movement. The countdown's
 * fail flag is shared with other components: on_update reads it to show the failure, while freeze
 * and win_penal_on clear it.
 */
#include "game/scenarios/snow.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "game/flow/countdown_timer.h"
#include "game/scenarios/frost_effect.h"
#include "game/scenarios/sun_move.h"
#include "platform/anim/animator.h"
#include "platform/audio/sound_cues.h"
#include "platform/render/render_system.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void snow::on_create() { refs::set_active(*this, snow_prt, false); }

void snow::on_start() {
  refs::set_active(*this, timer, true);
  refs::set_active(*this, tempreture, true);
  // Runs over the whole list, unlike give_controllers, which handles only the first kCharacters
  // entries of `sad`.
  for (size_t i = 0; i < temp_values.size(); ++i) refs::set_entry_active(*this, temp_values, i, true);
  for (size_t i = 0; i < sad.size(); ++i) refs::set_entry_active(*this, sad, i, true);
  refs::set_active(*this, snow_prt, false);
}

void snow::on_update() {
  CountdownTimer* clock = countdown();
  // Handled before the input, so when the light freezes in this same frame the success controllers
  // are given last and win.
  if (clock && clock->fail) {
    give_controllers(kFailControllers);
    invoke_once_per_time("this_destroy", kDestroyDelaySeconds, destroyScheduledAtSeconds_);
  }
  const Input& input = scene().input();
  // The falling snow is not switched off on release; on_release touches only `snow_prt`.
  if (input.pointer_down() || input.pointer_held()) refs::set_active(*this, snow_prt_falling, true);
  if (input.pointer_held()) {
    sound::start_loop(*this, "spray");
    while_held();
  }
  // Comes after the held branch, so a frame that reports both held and up still ends with the
  // spray and its loop off.
  if (input.pointer_up()) {
    sound::stop_loop(*this, "spray");
    on_release();
  }
}

void snow::while_held() {
  refs::set_active(*this, snow_prt, true);
  set_component_enabled(scene().find_component<sun_move>(), true, "sun_move");
  Light* dimmed = light();
  // Without a light there is nothing to dim, so the freeze is not reached either.
  if (!dimmed) return;
  // A negative intensity would subtract light; the light goes out at 0.
  dimmed->intensity = std::max(0.0f, dimmed->intensity - speed * static_cast<float>(scene().delta_time()));
  // True again on each further held frame while the light stays this low, so freeze must tolerate
  // being repeated.
  if (dimmed->intensity <= kFrozenIntensity) freeze();
}

void snow::freeze() {
  // Left set, the flag would make the next on_update give the fail controllers again.
  if (CountdownTimer* clock = countdown()) clock->fail = false;
  RenderSettings& fog = scene().system<RenderSystem>().settings();
  fog.fog = true;
  fog.fogDensity = kFrozenFogDensity;
  give_controllers(kSuccessControllers);
  invoke_once_per_time("win_penal_on", kWinPanelDelaySeconds, winScheduledAtSeconds_);
  set_component_enabled(scene().find_component<FrostEffect>(), true, "FrostEffect");
}

void snow::on_release() {
  set_component_enabled(scene().find_component<sun_move>(), false, "sun_move");
  refs::set_active(*this, snow_prt, false);
}

void snow::win_penal_on() {
  // Cleared once more because the flag may have been raised during the delay.
  if (CountdownTimer* clock = countdown()) clock->fail = false;
  // Several scheduled calls can arrive, one for each frozen frame; testing the panel before it is
  // switched on keeps the later ones silent while it is showing.
  if (GameObject* panel = win_penal.get(); panel && !panel->active_self()) sound::cue(*this, "scenario_win");
  refs::set_active(*this, win_penal, true);
  refs::set_active(*this, timer, false);
}

// Passes the component itself, not its object as ragdoll_on does.
void snow::this_destroy() { scene().destroy(*this); }

// Character i gets controller entry entries[i], in index order.
void snow::give_controllers(const size_t (&entries)[kCharacters]) {
  for (size_t i = 0; i < kCharacters; ++i) {
    GameObject* character = refs::entry(*this, sad, i);
    if (!character) continue;
    const size_t entry = entries[i];
    // A short controller list costs only the characters whose entry is missing; the loop goes on
    // with the others.
    if (entry >= newController.size()) {
      refs::report(*this, newController, fmt::format("needs an entry {} but has {} entries", entry, newController.size()));
      continue;
    }
    if (Animator* animator = character->get<Animator>()) animator->set_controller(newController[entry]);
    else refs::report(*this, fmt::format("sad[{}]", i), "the object has no Animator");
  }
}

void snow::set_component_enabled(Component* component, bool on, const char* className) {
  if (component) component->set_enabled(on);
  else refs::report(*this, className, fmt::format("no {} on an object that is on in the scene", className));
}

Light* snow::light() {
  // The found light is kept as a handle, and the search runs again only when that handle no longer
  // yields one.
  if (Light* l = light_.get()) return l;
  GameObject* owner = refs::object(*this, directional_light);
  if (!owner) return nullptr;
  light_ = owner->get_in_children<Light>();
  if (!light_) refs::report(*this, directional_light, "no Light on the object or below it");
  return light_.get();
}

CountdownTimer* snow::countdown() {
  CountdownTimer* clock = CountdownTimer::velmora(scene());
  if (!clock) refs::report(*this, timer, "the scene has no CountdownTimer");
  return clock;
}

void snow::invoke_once_per_time(const char* operation, double delaySeconds, double& lastScheduledAtSeconds) {
  const double now = scene().time();
  if (now == lastScheduledAtSeconds) return;
  lastScheduledAtSeconds = now;
  invoke(operation, delaySeconds);
}

MB_REGISTER_COMPONENT(snow, [](ClassBuilder<snow>& c) {
  c.report_faults_once();
  MB_FIELD(c, snow_prt);
  MB_FIELD(c, directional_light);
  MB_FIELD(c, speed);
  MB_FIELD(c, snow_prt_falling);
  MB_FIELD(c, sad);
  MB_FIELD(c, newController);
  MB_FIELD(c, tempreture);
  MB_FIELD(c, temp_values);
  MB_FIELD(c, timer);
  MB_FIELD(c, win_penal);
  c.operation("this_destroy", &snow::this_destroy);
  c.operation("win_penal_on", &snow::win_penal_on);
  c.min_entries(&snow::sad, snow::kCharacters);
  c.min_entries(&snow::newController, 5);  // kSuccessControllers reads up to 4
});

}  // namespace mb
