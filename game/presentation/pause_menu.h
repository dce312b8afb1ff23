#pragma once
// The pause as the player sees it: a small pause button on every screen but
// the panels (hidden while any of `panels` is shown; while any of `topWith`
// is, such as the completion banner along the bottom, the one at the top
// stands in for it), and the menu of the
// pause canvas (a Canvas `whilePaused`, drawn and pressed only while the
// scene is paused): PAUSED with go on, restart and settings, the settings
// panel, and the question before leaving. The Back key presses each screen's
// `back` button (Button.back): the pause button pauses, PAUSED asks before
// leaving, the settings and the question go back to PAUSED. The pause itself
// is the scene's (game time, sound and haptics hold); this only asks for it
// and shows the panels, one at a time. Once the level is complete (the next
// index is stored) RESTART would load the next level, so it says so. The menu's shade is a button too: a
// tap beside the buttons steps back (tap_outside).

#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class PauseMenu : public Component {
 public:
  ObjectRef pauseButton;
  ObjectRef pauseButtonTop;
  std::vector<ObjectRef> panels;   // the screens without a pause button
  std::vector<ObjectRef> topWith;  // the screens on which it stands at the top
  ObjectRef menu;                 // PAUSED: go on, restart, settings
  ObjectRef settings;             // the switches
  ObjectRef leave;                // "leave the game?"
  ObjectRef restartLabel;         // RESTART's Text
  ObjectRef levelCount;           // the LevelCount, which knows when the level is complete
  std::string completedRestartText = "NEXT LEVEL";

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
  void show_pause_buttons();
  void name_restart();
};

}  // namespace mb
