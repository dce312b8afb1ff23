#pragma once
// The recipe tally: every frame it counts, per recipe, how many of the
// recipe's three items (one per shelf) have been picked. The verdict reads
// the counters; a counter of 3 means the player picked exactly that recipe.

#include "game/selection/shelf_flag_record.h"
#include "platform/runtime/component.h"

namespace mb {

class main_controller : public Component {
 public:
  // The live tally (filled before its first frame, not on creation).
  static main_controller* velmora(Scene& scene);

  // Picked items of recipe 1..4, each 0..3. Recomputed every frame.
  int video_1_index = 0;
  int video_2_index = 0;
  int video_3_index = 0;
  int video_4_index = 0;

  // Each zeroes its own counter until the next frame's recount (for scene bindings).
  void video_1();
  void video_2();
  void video_3();
  void video_4();

  void on_start() override;
  void on_update() override;

 private:
  RecipeFlags shelf_flags(int shelf);

  bool missingShelfReported_[ShelfFlagRecord::kShelfCount] = {};
};

}  // namespace mb
