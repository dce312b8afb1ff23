/*
 * Turns button presses into requests to the scene and swaps the three screens of the pause canvas.
 * Operations that change the screen go through show, which leaves at most one of them on.
 * Separately, each update sets the two pause buttons from the panels now showing and renames the
 * restart label once the level is complete. No current screen is stored: the objects' own active
 * flags are the state.
 */
#include "game/presentation/pause_menu.h"

#include <utility>

#include "game/common/scene_refs.h"
#include "game/presentation/level_count.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/ui/text.h"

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
  // An unset menu also lands in go_on, so the tap still ends the pause.
  if (m && !m->active_self()) show(menu);
  else go_on();
}

void PauseMenu::on_update() {
  show_pause_buttons();
  name_restart();
}

void PauseMenu::show_pause_buttons() {
  // A shown panel wins over topWith: `any` turns false, `top` with it, and both buttons go off.
  const bool any = !refs::any_shown(panels), top = any && refs::any_shown(topWith);
  for (auto [ref, shown] : {std::pair{&pauseButton, any && !top}, std::pair{&pauseButtonTop, top}})
    if (GameObject* b = refs::object(*this, *ref); b && b->active_self() != shown) b->set_active(shown);
}

void PauseMenu::name_restart() {
  GameObject* counter = refs::object(*this, levelCount);
  const LevelCount* count = counter ? counter->get<LevelCount>() : nullptr;
  // Stays null until the level is complete, which leaves the label's own text alone; the
  // comparison below then limits the write to once.
  GameObject* label = count && count->completed() ? refs::object(*this, restartLabel) : nullptr;
  if (Text* text = label ? label->get<Text>() : nullptr; text && text->text() != completedRestartText)
    text->set_text(completedRestartText);
}

void PauseMenu::show(const ObjectRef& screen) {
  // If `screen` resolves to nothing, no object matches it and all three go off.
  for (const ObjectRef* s : {&menu, &settings, &leave})
    if (GameObject* o = refs::object(*this, *s)) o->set_active(o == screen.get());
}

MB_REGISTER_COMPONENT(PauseMenu, [](ClassBuilder<PauseMenu>& c) {
  c.report_faults_once();
  MB_FIELD(c, pauseButton);
  MB_FIELD(c, pauseButtonTop);
  MB_FIELD(c, panels);
  MB_FIELD(c, topWith);
  MB_FIELD(c, menu);
  MB_FIELD(c, settings);
  MB_FIELD(c, leave);
  MB_FIELD(c, restartLabel);
  MB_FIELD(c, levelCount);
  MB_FIELD(c, completedRestartText);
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
