#include "game/flow/game_controller.h"

#include <array>

#include <fmt/format.h>

#include "game/flow/scene_refs.h"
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
  const int index = scene().settings().get_int(kLevelKey, 0);
  // A stored value outside 0..3 was not written by this game: no level's
  // props come on and no flag is set; completing such a run stores 0.
  if (index < 0 || index >= kLevelCount) return;
  invoke(kPropsOperations[static_cast<size_t>(index)], kPropsDelaySeconds);
  if (static_cast<size_t>(index) >= level.size()) {
    report_scene_fault(*this, "level",
                       fmt::format("has {} entries; level index {} needs at least {}", level.size(), index,
                                   kLevelCount));
    return;
  }
  level[static_cast<size_t>(index)] = true;
}

void Game_Controller::switch_props_on(const std::vector<ObjectRef>& props, std::string_view field) {
  set_active_checked(*this, animator_controller, true, "animator_controller");
  for (size_t i = 0; i < props.size(); ++i) set_entry_active_checked(*this, props, i, true, field);
}

void Game_Controller::level1_gameplay_on() { switch_props_on(level1_gameplay, "level1_gameplay"); }
void Game_Controller::level2_gameplay_on() { switch_props_on(level2_gameplay, "level2_gameplay"); }
void Game_Controller::level3_gameplay_on() { switch_props_on(level3_gameplay, "level3_gameplay"); }
void Game_Controller::level4_gameplay_on() { switch_props_on(level4_gameplay, "level4_gameplay"); }

void Game_Controller::LevelComplete() {
  if (!_gameStarted) return;
  _gameStarted = false;
  // The next index is stored in one write, already wrapped after the fourth
  // level, so a completion never leaves an index that no level plays, even if
  // the game dies right after the write. A stored value outside 0..3 (a
  // damaged file) restarts the cycle at 0. Comparing first cannot overflow.
  const int stored = scene().settings().get_int(kLevelKey, 0);
  const int next = stored >= 0 && stored < kLevelCount - 1 ? stored + 1 : 0;
  scene().settings().set_int(kLevelKey, next);
  start_routine(LevelCompleteDelay());
}

Routine Game_Controller::LevelCompleteDelay() {
  co_await wait_seconds(kCompletePanelDelaySeconds);
  set_active_checked(*this, uiLC, true, "uiLC");
}

void Game_Controller::LevelFail() {
  if (!_gameStarted) return;
  _gameStarted = false;
  set_active_checked(*this, uiLF, true, "uiLF");
}

MB_REGISTER_COMPONENT(Game_Controller, [](ClassBuilder<Game_Controller>& c) {
  c.field("animator_controller", &Game_Controller::animator_controller);
  c.field("level1_gameplay", &Game_Controller::level1_gameplay);
  c.field("level2_gameplay", &Game_Controller::level2_gameplay);
  c.field("level3_gameplay", &Game_Controller::level3_gameplay);
  c.field("level4_gameplay", &Game_Controller::level4_gameplay);
  c.field("level", &Game_Controller::level);
  c.field("uiLC", &Game_Controller::uiLC);
  c.field("uiLF", &Game_Controller::uiLF);
  c.operation("level1_gameplay_on", &Game_Controller::level1_gameplay_on);
  c.operation("level2_gameplay_on", &Game_Controller::level2_gameplay_on);
  c.operation("level3_gameplay_on", &Game_Controller::level3_gameplay_on);
  c.operation("level4_gameplay_on", &Game_Controller::level4_gameplay_on);
  c.operation("LevelComplete", &Game_Controller::LevelComplete);
  c.operation("LevelFail", &Game_Controller::LevelFail);
});

}  // namespace mb
