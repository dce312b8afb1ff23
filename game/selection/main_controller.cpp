/*
 * Recounts the picks per recipe on every update, taking each shelf's flags from the live shelf or,
 * once that is gone, from the scene's `ShelfFlagRecord`. The four counters are plain results:
 * nothing accumulates from frame to frame, so whatever else writes them lasts only until the next
 * update.
 */
#include "game/selection/main_controller.h"

#include <array>

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "game/selection/list3.h"
#include "game/selection/list_one.h"
#include "game/selection/list_two.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

main_controller* main_controller::velmora(Scene& scene) { return scene.slot<main_controller>(); }

void main_controller::on_start() { scene().set_slot<main_controller>(this); }

// A live published shelf is read directly. Once it has been removed, the
// flags it left in the scene's record count instead, so the verdict still
// sees the picks after the shelves are gone. A shelf that never existed
// contributes nothing (reported once).
RecipeFlags main_controller::shelf_flags(int shelf) {
  Scene& s = scene();
  static constexpr const char* kShelfClasses[] = {"list_one", "list_two", "list3"};
  const Shelf* live = nullptr;
  // `shelf` must be 0..2: the default case takes every other value for the third shelf, and the
  // two arrays indexed by it below have three entries and no range check.
  switch (shelf) {
    case 0: live = list_one::velmora(s); break;
    case 1: live = list_two::velmora(s); break;
    default: live = list3::velmora(s); break;
  }
  // A live shelf wins even if the record already holds flags for the same index, so one shelf is
  // never counted twice.
  if (live) return live->recipe_flags();
  const ShelfFlagRecord* record = s.find_system<ShelfFlagRecord>();
  if (!record && !missingShelfReported_[shelf]) {
    missingShelfReported_[shelf] = true;
    refs::report(*this, "recount", fmt::format("the scene has no live {} shelf; it counts as no pick", kShelfClasses[shelf]));
  }
  return record ? record->kept(shelf) : RecipeFlags{};
}

void main_controller::on_update() {
  // Starts from zero each time. If the first two shelves have recipe 1 set and the third has
  // recipe 2, the counts become 2, 1, 0, 0.
  std::array<int, recipes::kCount> counts{};
  for (int shelf = 0; shelf < ShelfFlagRecord::kShelfCount; ++shelf) {
    const RecipeFlags flags = shelf_flags(shelf);
    // A shelf adds at most 1 per recipe, which is what limits a counter to 3.
    for (size_t recipe = 0; recipe < flags.size(); ++recipe) counts[recipe] += flags[recipe] ? 1 : 0;
  }
  video_1_index = counts[0];
  video_2_index = counts[1];
  video_3_index = counts[2];
  video_4_index = counts[3];
}

void main_controller::video_1() { video_1_index = 0; }
void main_controller::video_2() { video_2_index = 0; }
void main_controller::video_3() { video_3_index = 0; }
void main_controller::video_4() { video_4_index = 0; }

MB_REGISTER_COMPONENT(main_controller, [](ClassBuilder<main_controller>& c) {
  MB_FIELD(c, video_1_index);
  MB_FIELD(c, video_2_index);
  MB_FIELD(c, video_3_index);
  MB_FIELD(c, video_4_index);
  c.operation("video_1", &main_controller::video_1);
  c.operation("video_2", &main_controller::video_2);
  c.operation("video_3", &main_controller::video_3);
  c.operation("video_4", &main_controller::video_4);
  c.non_negative(&main_controller::video_1_index, &main_controller::video_2_index, &main_controller::video_3_index,
      &main_controller::video_4_index);
});

}  // namespace mb
