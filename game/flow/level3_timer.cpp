/*
 * Adds a bomb to the shared watcher loop. In each frame before_checks runs ahead of the base's
 * fail and win checks and may disarm or arm the bomb. Arming schedules bomb_blast, which raises
 * the countdown's fail flag for the base to read in a later update. blastHeard_ limits the sound
 * and the object switches to the first blast, while later blasts still raise the flag.
 */
#include "game/flow/level3_timer.h"

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "game/flow/countdown_timer.h"
#include "platform/anim/animator.h"
#include "platform/audio/sound_cues.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

// A win disarms the bomb. Otherwise a win with 6 s or less left would keep
// arming it every frame (the stopped countdown keeps its time): the people
// would panic again and the blasts would raise the fail over the win.
void level3_timer::before_checks(CountdownTimer& countdown) {
  if (won()) {
    // Blasts scheduled in earlier frames can still be pending for up to 3 s; left alone, one would
    // raise the fail flag after the win.
    cancel_invoke("bomb_blast");
    sound::stop_loop(*this, "fuse");
    return;
  }
  if (countdown.currentTime <= kArmAtSecondsLeft) arm_bomb();
}

void level3_timer::arm_bomb() {
  refs::set_active(*this, blast, true);
  // Arming goes on after the first blast, so without this check the fuse that bomb_blast stopped
  // would start again.
  if (!blastHeard_) sound::start_loop(*this, "fuse");
  if (newController.empty()) {
    refs::report(*this, newController, "needs an entry 0 but has 0 entries");
  } else {
    for (size_t i = 0; i < people.size(); ++i) {
      GameObject* person = refs::entry(*this, people, i);
      if (!person) continue;
      if (Animator* animator = person->get<Animator>()) animator->set_controller(newController[0]);
      else refs::report(*this, fmt::format("people[{}]", i), "the object has no Animator");
    }
  }
  schedule_blast();
}

void level3_timer::schedule_blast() {
  const double now = scene().time();
  // The initial -1 lets the first blast be scheduled even at game time 0.
  if (now == lastBlastScheduledAtSeconds_) return;
  lastBlastScheduledAtSeconds_ = now;
  invoke("bomb_blast", kBlastDelaySeconds);
}

void level3_timer::bomb_blast() {
  if (!blastHeard_) {
    blastHeard_ = true;
    sound::stop_loop(*this, "fuse");
    sound::cue(*this, "blast");
    // Both objects are optional, so an unset one is skipped without a report.
    if (GameObject* e = explosion.get()) e->set_active(true);
    if (GameObject* b = bomb.get()) b->set_active(false);
  }
  if (CountdownTimer* c = countdown()) c->fail = true;
}

MB_REGISTER_COMPONENT(level3_timer, [](ClassBuilder<level3_timer>& c) {
  c.report_faults_once();
  MB_FIELD(c, timer);
  MB_FIELD(c, fail_penal);
  MB_FIELD(c, win_penal);
  MB_FIELD(c, fire_prt);
  MB_FIELD(c, blast);
  MB_FIELD(c, explosion);
  MB_FIELD(c, bomb);
  MB_FIELD(c, people);
  MB_FIELD(c, newController);
  c.operation("bomb_blast", &level3_timer::bomb_blast);
  c.min_entries(&level3_timer::newController, 1);
});

}  // namespace mb
