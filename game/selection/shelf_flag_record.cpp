/*
 * Keeps one set of flags per shelf index; an index outside 0 to 2 is ignored when storing and
 * reads as all false.
 */
#include "game/selection/shelf_flag_record.h"

namespace mb {

void ShelfFlagRecord::keep(int shelf, const RecipeFlags& flags) {
  if (shelf >= 0 && shelf < kShelfCount) kept_[static_cast<size_t>(shelf)] = flags;
}

RecipeFlags ShelfFlagRecord::kept(int shelf) const {
  if (shelf < 0 || shelf >= kShelfCount) return {};
  return kept_[static_cast<size_t>(shelf)];
}

}  // namespace mb
