#pragma once
// The settings panel's switches: sound effects, music and haptics, stored
// with the settings (platform/storage/preferences.h) and so kept across
// restarts; each change is a `setting` event in the trace. Each label's Text
// reads the switch's caption and ON or OFF, and is rewritten when the
// switch changes (from this panel or another).

#include <string>
#include <string_view>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class PlayerSettings : public Component {
 public:
  ObjectRef soundLabel;    // e.g. "SOUND: ON"
  ObjectRef musicLabel;
  ObjectRef hapticsLabel;

  void toggle_sound();
  void toggle_music();
  void toggle_haptics();

  void on_start() override { show(); }
  void on_update() override;

 private:
  void toggle(std::string_view key);
  void show();
  void show_one(ObjectRef& label, std::string_view caption, std::string_view key);
  int state() const;  // the three switches as bits, to see a change

  int shown_ = -1;
};

}  // namespace mb
