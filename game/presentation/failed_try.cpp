/*
 * Keeps two integers in the settings: the level that ended in a wrong mix and the recipe named for
 * it. on_start() remembers the level index the run began with; on_late_update() compares the
 * stored index with it, and writes the record at most once and drops it at most once per run.
 */
#include "game/presentation/failed_try.h"

#include "game/common/recipes.h"
#include "game/common/scene_refs.h"
#include "game/flow/game_controller.h"
#include "game/presentation/mix_report.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"

namespace mb {

namespace {
// Means no record, both as the fallback for a missing key and as the value written to drop one.
constexpr int kNoLevel = -1;
}  // namespace

int FailedTry::recipe_for(const Settings& settings, int level) {
  if (settings.get_int(kLevelKey, kNoLevel) != level) return 0;
  const int recipe = settings.get_int(kRecipeKey, 0);
  return recipe >= 1 && recipe <= recipes::kCount ? recipe : 0;
}

void FailedTry::on_start() { startLevel_ = scene().settings().get_int(Game_Controller::kLevelKey, 0); }

// After the frame's steps: the report names its recipe in its frame step,
// and a completion stores the next index during the frame.
void FailedTry::on_late_update() {
  Settings& settings = scene().settings();
  if (!stored_) {
    const MixReport* mix = refs::component<MixReport>(*this, report);
    if (mix && mix->named_recipe() > 0) {
      stored_ = true;
      settings.store_int(kLevelKey, startLevel_);
      settings.store_int(kRecipeKey, mix->named_recipe());
    }
  }
  if (!cleared_ && settings.get_int(Game_Controller::kLevelKey, 0) != startLevel_) {
    cleared_ = true;
    // A record that belongs to another level is left alone.
    if (settings.get_int(kLevelKey, kNoLevel) == startLevel_) settings.store_int(kLevelKey, kNoLevel);
  }
}

MB_REGISTER_COMPONENT(FailedTry, [](ClassBuilder<FailedTry>& c) {
  c.report_faults_once();
  MB_FIELD(c, report);
});

}  // namespace mb
