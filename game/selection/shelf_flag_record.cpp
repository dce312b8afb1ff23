#include "game/selection/shelf_flag_record.h"

#include "platform/runtime/registry.h"

namespace mb {

void ShelfFlagRecord::keep(int shelf, const RecipeFlags& flags) {
  if (shelf >= 0 && shelf < kShelfCount) kept_[static_cast<size_t>(shelf)] = flags;
}

RecipeFlags ShelfFlagRecord::kept(int shelf) const {
  if (shelf < 0 || shelf >= kShelfCount) return {};
  return kept_[static_cast<size_t>(shelf)];
}

// Made at load: the first shelf to go would make it in a frame.
[[maybe_unused]] static const bool mbShelfFlagsMadeAtLoad = (Registry::instance().add_scene_service(
                                                                 "shelf flags", [](Scene& scene) { scene.system<ShelfFlagRecord>(); }, 2),
                                                             true);

}  // namespace mb
