/*
 * Flips stored on/off switches and mirrors them in three labels. The settings store is the only
 * source of truth: a toggle writes there and redraws at once, while each update compares the
 * stored switches, packed into bits, with the bits last drawn. That comparison is how a change
 * made elsewhere reaches these labels.
 */
#include "game/presentation/player_settings.h"

#include "game/common/scene_refs.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/storage/preferences.h"
#include "platform/ui/text.h"

namespace mb {

namespace prefs = preferences;

void PlayerSettings::toggle_sound() { toggle(prefs::kSound); }
void PlayerSettings::toggle_music() { toggle(prefs::kMusic); }
void PlayerSettings::toggle_haptics() { toggle(prefs::kHaptics); }

void PlayerSettings::toggle(std::string_view key) {
  Settings& settings = scene().settings();
  // The flip starts from prefs::on, the same reading the label shows, so a press always reverses
  // what the player sees.
  settings.store_int(key, prefs::on(settings, key) ? 0 : 1);
  show();
}

int PlayerSettings::state() const {
  const Settings& s = scene().settings();
  // Sound and haptics on with music off gives 1 + 4 = 5. The result lies in 0..7, so it can't
  // equal the initial -1 of shown_.
  return (prefs::on(s, prefs::kSound) ? 1 : 0) | (prefs::on(s, prefs::kMusic) ? 2 : 0) |
         (prefs::on(s, prefs::kHaptics) ? 4 : 0);
}

void PlayerSettings::on_update() {
  if (state() != shown_) show();
}

void PlayerSettings::show() {
  // Recorded before the labels are looked up, so a missing Text isn't retried each frame.
  shown_ = state();
  show_one(soundLabel, "SOUND", prefs::kSound);
  show_one(musicLabel, "MUSIC", prefs::kMusic);
  show_one(hapticsLabel, "VIBRATION", prefs::kHaptics);
}

void PlayerSettings::show_one(ObjectRef& label, std::string_view caption, std::string_view key) {
  GameObject* l = refs::object(*this, label);
  Text* text = l ? l->get<Text>() : nullptr;
  if (!text) return;
  std::string line(caption);
  line += prefs::on(scene().settings(), key) ? ": ON" : ": OFF";
  text->set_text(line);
}

MB_REGISTER_COMPONENT(PlayerSettings, [](ClassBuilder<PlayerSettings>& c) {
  c.report_faults_once();
  MB_FIELD(c, soundLabel);
  MB_FIELD(c, musicLabel);
  MB_FIELD(c, hapticsLabel);
  c.operation("toggle_sound", &PlayerSettings::toggle_sound);
  c.operation("toggle_music", &PlayerSettings::toggle_music);
  c.operation("toggle_haptics", &PlayerSettings::toggle_haptics);
});

}  // namespace mb
