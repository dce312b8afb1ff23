/*
 * Turns a held pointer into stirring progress and then hands the show to the two shape reversers.
 * The frame step reads the pointer and runs stirring_step on alternate held frames; that step
 * gathers time in `timer` and calls end_stirring once `maxTime` is reached. Both a release and the
 * end of stirring queue prt_off by name, which sends the particles to rest and hides the effects.
 */
#include "game/mixing/sticks_drag.h"

#include <algorithm>

#include "game/common/scene_refs.h"
#include "game/common/staged_move.h"
#include "game/mixing/reverse_blend_shapes.h"
#include "game/mixing/reverse_blend_shapes1.h"
#include "platform/anim/animator.h"
#include "platform/audio/sound_cues.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/tween/tween.h"

namespace mb {

namespace {

void set_active_if_present(const ObjectRef& ref, bool on) {
  if (GameObject* o = ref.get()) o->set_active(on);
}

void set_all_active(const std::vector<ObjectRef>& refs, bool on) {
  for (const ObjectRef& ref : refs) set_active_if_present(ref, on);
}

// Gives null for an index past the end as well as for an empty reference, so callers need a single
// check and short lists are allowed.
GameObject* entry(const std::vector<ObjectRef>& refs, size_t index) {
  return index < refs.size() ? refs[index].get() : nullptr;
}

}  // namespace

sticks_drag* sticks_drag::velmora(Scene& scene) { return scene.slot<sticks_drag>(); }

void sticks_drag::on_create() { scene().set_slot<sticks_drag>(this); }

void sticks_drag::on_start() {
  report_missing_references();
  set_all_active(LRP, false);
  set_active_if_present(holding_Text, true);
}

// Reported once here; the frame steps then skip whatever is missing.
void sticks_drag::report_missing_references() {
  // The lookups here are made for their reports; the returned objects are not used.
  refs::object(*this, up_down);
  refs::object(*this, boiling);
  refs::object(*this, holding_Text);
  for (size_t i = 0; i < 2; ++i) refs::entry(*this, prt, i);
  for (size_t i = 0; i < 4; ++i) refs::entry(*this, prt_destination, i);
  for (size_t i = 0; i < 2; ++i)
    if (GameObject* o = refs::entry(*this, laser, i); o && !o->get<Animator>())
      refs::report(*this, "laser[" + std::to_string(i) + "]", "the object has no Animator to stop");
}

void sticks_drag::on_update() {
  const Input& input = scene().input();
  if (input.pointer_held()) {
    sound::start_loop(*this, "stir");
    set_active_if_present(up_down, true);
    // Held frames 1, 3 and 5 find the flag false and run a step, while 2 and 4 only flip it back.
    // Time is thus gathered at about half speed: with `maxTime` 5 and steady 0.02 s frames, some
    // 250 steps take about 500 held frames, or 10 seconds.
    const bool wasCounting = isCounting;
    isCounting = !isCounting;
    if (!wasCounting) stirring_step();
  }
  if (input.pointer_up()) {
    sound::stop_loop(*this, "stir");
    // Resetting the flag makes the next hold begin with a step on its first frame, whichever half
    // of the alternation the release fell on.
    isCounting = false;
    invoke("prt_off", kParticleReturnDelaySeconds);
    set_active_if_present(boiling, false);
  }
}

void sticks_drag::stirring_step() {
  set_all_active(reaction, true);
  send_particle(0, 0, false);
  send_particle(1, 1, false);
  set_active_if_present(boiling, true);
  // The clamp tames scene values before adding: a `timer` of 7 with `maxTime` 5 restarts from 5
  // and ends on this step, and a negative one counts from 0. The inner max keeps the upper bound
  // from falling below the lower, which std::clamp does not allow.
  timer = std::clamp(timer, 0.0f, std::max(maxTime, 0.0f)) + static_cast<float>(scene().delta_time());
  if (timer <= maxTime) set_all_active(LRP, true);
  // When `timer` equals `maxTime` exactly, both conditions hold; this one must come second so that
  // end_stirring has the last word and hides the effects.
  if (timer >= maxTime) end_stirring();
}

void sticks_drag::end_stirring() {
  isCounting = false;
  set_all_active(LRP, false);
  set_active_if_present(holding_Text, false);
  for (size_t i = 0; i < 2; ++i)
    if (GameObject* o = entry(laser, i))
      if (Animator* animator = o->get<Animator>()) animator->set_enabled(false);
  // The reversers are looked up only now, so they may be created at any time before stirring ends.
  // A missing one is reported and the remaining steps still run.
  if (reverse_blend_shapes* first = reverse_blend_shapes::velmora(scene())) first->StartReversal();
  else refs::report(*this, "reverse_blend_shapes", "the scene has no reverse_blend_shapes to start");
  // This reverser carries the show onward: when its reversal is done it calls `upper_body_off` on
  // the vessel.
  if (reverse_blend_shapes1* second = reverse_blend_shapes1::velmora(scene())) second->StartReversal();
  else refs::report(*this, "reverse_blend_shapes1", "the scene has no reverse_blend_shapes1 to start");
  invoke("prt_off", kParticleReturnDelaySeconds);
  set_active_if_present(boiling, false);
  // `timer` is already at its limit, so any further step would end stirring again and restart both
  // reversers; disabling the component prevents that.
  set_enabled(false);
}

void sticks_drag::prt_off() {
  send_particle(0, 2, false);
  // Only the second particle carries the flag, so the effects are hidden once per return. If that
  // particle or its rest place is missing, send_particle leaves early and this hiding does not
  // happen.
  send_particle(1, 3, true);
}

void sticks_drag::hide_effects() { set_all_active(LRP, false); }

// Move and turn start together, each with its own duration. The completion
// is bound to this component: the particles may outlive it.
void sticks_drag::send_particle(size_t particle, size_t destination, bool hideEffectsWhenTurned) {
  const StagedMove back{entry(prt, particle), entry(prt_destination, destination)};
  if (!back.ready()) return;
  back.move(prt_movingDuration);
  if (hideEffectsWhenTurned) back.rotate(prt_rotatingDuration, *this, &sticks_drag::hide_effects);
  else back.rotate(prt_rotatingDuration);
}

MB_REGISTER_COMPONENT(sticks_drag, [](ClassBuilder<sticks_drag>& c) {
  MB_FIELD(c, reaction);
  MB_FIELD(c, maxTime);
  MB_FIELD(c, timer);
  MB_FIELD(c, boiling);
  MB_FIELD(c, prt);
  MB_FIELD(c, prt_destination);
  MB_FIELD(c, prt_movingDuration);
  MB_FIELD(c, prt_rotatingDuration);
  MB_FIELD(c, LRP);
  MB_FIELD(c, laser);
  MB_FIELD(c, holding_Text);
  MB_FIELD(c, up_down);
  // The delayed calls use this name, so it must match the string given to invoke.
  c.operation("prt_off", &sticks_drag::prt_off);
  c.non_negative(&sticks_drag::maxTime, &sticks_drag::prt_movingDuration, &sticks_drag::prt_rotatingDuration);
});

}  // namespace mb
