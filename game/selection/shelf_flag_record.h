#pragma once
// Per-scene record of the recipe flags of removed shelves. The shelves are
// destroyed before the verdict counts the picks, so each published shelf
// leaves its final flags here when it goes; the tally reads them from here
// once the shelf itself is gone.

#include <array>

#include "game/common/recipes.h"
#include "platform/runtime/scene.h"

namespace mb {

// Recipe flags of one shelf: index 0 is recipe 1, ..., index 3 recipe 4.
using RecipeFlags = std::array<bool, recipes::kCount>;

class ShelfFlagRecord : public SceneSystem {
 public:
  static constexpr int kShelfCount = recipes::kShelfCount;

  explicit ShelfFlagRecord(Scene&) {}
  // `shelf` is 0 for the first shelf, 1 for the second, 2 for the third.
  void keep(int shelf, const RecipeFlags& flags);
  // All false for a shelf that left nothing.
  RecipeFlags kept(int shelf) const;

 private:
  std::array<RecipeFlags, kShelfCount> kept_{};
};

}  // namespace mb
