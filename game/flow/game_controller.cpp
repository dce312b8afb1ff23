#include "game/flow/game_controller.h"

#include <array>

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "platform/audio/sound_cues.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"

namespace mb {

static constexpr std::array<std::string_view, Game_Controller::kLevelCount> kPropsOperations = {
    "level1_gameplay_on", "level2_gameplay_on", "level3_gameplay_on", "level4_gameplay_on"};

Game_Controller* Game_Controller::velmora(Scene& scene) { return scene.slot<Game_Controller>(); }

void Game_Controller::on_create() { scene().set_slot<Game_Controller>(this); }

void Game_Controller::on_start() {
  _gameStarted = true;
  sound::cue(*this, "music_shelves");
  const int index = scene().settings().get_int(kLevelKey, 0);
  // A stored value outside 0..3 was not written by this game: no level's
  // props come on and no flag is set; completing such a run stores 0.
  if (index < 0 || index >= kLevelCount) return;
  invoke(kPropsOperations[static_cast<size_t>(index)], kPropsDelaySeconds);
  if (static_cast<size_t>(index) >= level.size()) {
    refs::report(*this, level, fmt::format("has {} entries; level index {} needs at least {}", level.size(), index,
                                   kLevelCount));
    return;
  }
  level[static_cast<size_t>(index)] = true;
}

void Game_Controller::switch_props_on(const std::vector<ObjectRef>& props) {
  refs::set_active(*this, animator_controller, true);
  for (size_t i = 0; i < props.size(); ++i) refs::set_entry_active(*this, props, i, true);
}

void Game_Controller::level1_gameplay_on() { switch_props_on(level1_gameplay); }
void Game_Controller::level2_gameplay_on() { switch_props_on(level2_gameplay); }
void Game_Controller::level3_gameplay_on() { switch_props_on(level3_gameplay); }
void Game_Controller::level4_gameplay_on() { switch_props_on(level4_gameplay); }

void Game_Controller::LevelComplete() {
  if (!_gameStarted) return;
  _gameStarted = false;
  // The next index is stored in one write, already wrapped after the fourth
  // level, so a completion never leaves an index that no level plays, even if
  // the game dies right after the write. A stored value outside 0..3 (a
  // damaged file) restarts the cycle at 0. Comparing first cannot overflow.
  const int stored = scene().settings().get_int(kLevelKey, 0);
  const int next = stored >= 0 && stored < kLevelCount - 1 ? stored + 1 : 0;
  scene().settings().store_int(kLevelKey, next);  // written by the writer thread: no disk wait in a frame
  start_routine(LevelCompleteDelay());
}

Routine Game_Controller::LevelCompleteDelay() {
  co_await wait_seconds(kCompletePanelDelaySeconds);
  refs::set_active(*this, uiLC, true);
}

void Game_Controller::LevelFail() {
  if (!_gameStarted) return;
  _gameStarted = false;
  refs::set_active(*this, uiLF, true);
}

MB_REGISTER_COMPONENT(Game_Controller, [](ClassBuilder<Game_Controller>& c) {
  MB_FIELD(c, animator_controller);
  MB_FIELD(c, level1_gameplay);
  MB_FIELD(c, level2_gameplay);
  MB_FIELD(c, level3_gameplay);
  MB_FIELD(c, level4_gameplay);
  MB_FIELD(c, level);
  MB_FIELD(c, uiLC);
  MB_FIELD(c, uiLF);
  c.operation("level1_gameplay_on", &Game_Controller::level1_gameplay_on);
  c.operation("level2_gameplay_on", &Game_Controller::level2_gameplay_on);
  c.operation("level3_gameplay_on", &Game_Controller::level3_gameplay_on);
  c.operation("level4_gameplay_on", &Game_Controller::level4_gameplay_on);
  c.operation("LevelComplete", &Game_Controller::LevelComplete);
  c.operation("LevelFail", &Game_Controller::LevelFail);
});

}  // namespace mb
