/*
 * Writes the stored level's line into a Text once, then keeps a note's visibility in step with
 * another object's. on_start() decides whether the frames run at all: without a line or a Text it
 * hides the note and disables the component.
 */
#include "game/presentation/level_brief.h"

#include "game/common/scene_refs.h"
#include "game/flow/game_controller.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"
#include "platform/ui/text.h"

namespace mb {

void LevelBrief::on_start() {
  const int level = scene().settings().get_int(Game_Controller::kLevelKey, 0);
  // The range is tested before the list is read, because the index comes from the settings; an
  // empty entry counts as no brief.
  const bool known = level >= 0 && level < static_cast<int>(briefs.size()) && !briefs[static_cast<size_t>(level)].empty();
  Text* line = refs::component<Text>(*this, text);
  if (known && line) {
    line->set_text(briefs[static_cast<size_t>(level)]);
    return;
  }
  refs::set_active(*this, note, false);
  set_enabled(false);
}

void LevelBrief::on_update() {
  GameObject* shown = refs::object(*this, note);
  const GameObject* with = shownWith.get();
  // A missing shownWith hides the note.
  const bool on = with && with->active_in_hierarchy();
  if (shown && shown->active_self() != on) shown->set_active(on);
}

MB_REGISTER_COMPONENT(LevelBrief, [](ClassBuilder<LevelBrief>& c) {
  c.report_faults_once();
  MB_FIELD(c, briefs);
  MB_FIELD(c, note);
  MB_FIELD(c, text);
  MB_FIELD(c, shownWith);
  c.min_entries(&LevelBrief::briefs, Game_Controller::kLevelCount);
});

}  // namespace mb
