#pragma once
// The pause as the player sees it: a small pause button on every screen but
// the panels (hidden while any of `panels` is shown), and the menu of the
// pause canvas (a Canvas `whilePaused`, drawn and pressed only while the
// scene is paused): PAUSED with go on, restart and settings, the settings
// panel, and the question before leaving. The Back key presses each screen's
// `back` button (Button.back): the pause button pauses, PAUSED asks before
// leaving, the settings and the question go back to PAUSED. The pause itself
// is the scene's (game time, sound and haptics hold); this only asks for it
// and shows the panels, one at a time. The menu's shade is a button too: a
// tap beside the buttons steps back (tap_outside).

#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class PauseMenu : public Component {
 public:
  ObjectRef pauseButton;
  std::vector<ObjectRef> panels;  // the screens without a pause button
  ObjectRef menu;                 // PAUSED: go on, restart, settings
  ObjectRef settings;             // the switches
  ObjectRef leave;                // "leave the game?"

  void pause();
  void go_on();
  void restart();
  void open_settings() { show(settings); }
  void ask_leave() { show(leave); }
  void back_to_menu() { show(menu); }
  void leave_game();
  // A tap beside the buttons: back to PAUSED, and from PAUSED go on (as a
  // tap goes on where the pause has no menu).
  void tap_outside();

  void on_update() override;

 private:
  void show(const ObjectRef& screen);
};

}  // namespace mb
