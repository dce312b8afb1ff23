#include "game/presentation/pause_menu.h"

#include "game/common/scene_refs.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

void PauseMenu::pause() { scene().pause("button"); }

// The next pause opens on PAUSED again.
void PauseMenu::go_on() {
  show(menu);
  scene().resume();
}

void PauseMenu::restart() {
  scene().request_reload();
  scene().resume();
}

void PauseMenu::leave_game() { scene().request_quit(); }

void PauseMenu::tap_outside() {
  GameObject* m = menu.get();
  if (m && !m->active_self()) show(menu);
  else go_on();
}

void PauseMenu::on_update() {
  GameObject* button = refs::object(*this, pauseButton);
  if (!button) return;
  const bool shown = !refs::any_shown(panels);
  if (button->active_self() != shown) button->set_active(shown);
}

void PauseMenu::show(const ObjectRef& screen) {
  for (const ObjectRef* s : {&menu, &settings, &leave})
    if (GameObject* o = refs::object(*this, *s)) o->set_active(o == screen.get());
}

MB_REGISTER_COMPONENT(PauseMenu, [](ClassBuilder<PauseMenu>& c) {
  c.report_faults_once();
  MB_FIELD(c, pauseButton);
  MB_FIELD(c, panels);
  MB_FIELD(c, menu);
  MB_FIELD(c, settings);
  MB_FIELD(c, leave);
  c.operation("pause", &PauseMenu::pause);
  c.operation("go_on", &PauseMenu::go_on);
  c.operation("restart", &PauseMenu::restart);
  c.operation("open_settings", &PauseMenu::open_settings);
  c.operation("ask_leave", &PauseMenu::ask_leave);
  c.operation("back_to_menu", &PauseMenu::back_to_menu);
  c.operation("leave_game", &PauseMenu::leave_game);
  c.operation("tap_outside", &PauseMenu::tap_outside);
});

}  // namespace mb
