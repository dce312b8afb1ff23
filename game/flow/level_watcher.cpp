#include "game/flow/level_watcher.h"

#include <algorithm>

#include "game/common/scene_refs.h"
#include "game/flow/countdown_timer.h"
#include "platform/audio/sound_cues.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/scene.h"

namespace mb {

void LevelWatcher::on_start() {
  // Switching the object on creates its countdown, which fills the slot; the
  // countdown's own start step runs after this one and copies the time.
  refs::set_active(*this, timer, true);
  if (CountdownTimer* c = countdown()) c->startingTime = starting_time_seconds();
}

void LevelWatcher::on_update() {
  CountdownTimer* c = countdown();
  if (!c) return;
  before_checks(*c);
  // A fail after the win (the bomb, an enemy already in the fail zone) comes
  // up under the win panel, which the scene draws over it: no fail sting then.
  if (c->fail) show_outcome(fail_penal, 0.0, shown(win_penal) ? "" : "scenario_fail");
  if (won()) show_outcome(win_penal, 1.0, "scenario_win");
}

bool LevelWatcher::shown(const ObjectRef& panel) {
  const GameObject* p = panel.get();
  return p && p->active_self();
}

CountdownTimer* LevelWatcher::countdown() {
  if (CountdownTimer* c = CountdownTimer::velmora(scene())) return c;
  refs::report(*this, timer, "no CountdownTimer has been created (is one on the timer object?)");
  return nullptr;
}

bool LevelWatcher::child_count_at_most(const ObjectRef& ref, size_t maxChildren) {
  GameObject* o = refs::object(*this, ref);
  if (!o) return false;
  // Children destroyed this frame stay listed until the frame's sweep.
  const auto& kids = o->children();
  const auto live = std::count_if(kids.begin(), kids.end(), [](const GameObject* k) { return !k->destroyed(); });
  return static_cast<size_t>(live) <= maxChildren;
}

void LevelWatcher::show_outcome(const ObjectRef& panel, double timeScale, std::string_view cue) {
  // The checks run every frame: the sting sounds when the panel comes on.
  if (!cue.empty() && !shown(panel)) sound::cue(*this, cue);
  refs::set_active(*this, panel, true);
  refs::set_active(*this, timer, false);
  scene().set_time_scale(timeScale);
}

}  // namespace mb
