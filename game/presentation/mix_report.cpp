/*
 * Watches the fail panel and, when it comes up, writes what was picked and which recipe came
 * closest. on_update() acts only when the panel's state changes; write_texts() counts the recorded
 * flags per recipe, turns picks and winner into words through name_of() and item_name(), and
 * leaves the winner's number in named_.
 */
#include "game/presentation/mix_report.h"

#include <array>

#include "game/common/recipes.h"
#include "game/common/scene_refs.h"
#include "game/selection/shelf_flag_record.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/ui/text.h"

namespace mb {

namespace {

// Lives as long as the program, since the name functions return references to it.
const std::string kUnknown = "?";

void set_text(const Component& owner, const ObjectRef& field, const std::string& text) {
  GameObject* o = refs::object(owner, field);
  if (!o) return;
  if (Text* t = o->get<Text>()) t->set_text(text);
  else refs::report(owner, field, "the object has no Text to write");
}

}  // namespace

void MixReport::on_load() { line_.reserve(256); }

void MixReport::on_update() {
  const GameObject* panel = failPanel.get();
  const bool failed = panel && panel->active_in_hierarchy();
  if (failed == shown) return;
  shown = failed;
  // The texts are written before the note goes on, so it does not come up with old words.
  if (failed) write_texts();
  refs::set_active(*this, note, failed);
}

void MixReport::write_texts() {
  const ShelfFlagRecord& record = scene().system<ShelfFlagRecord>();
  std::string& line = line_;
  line.assign("YOUR MIX: ");
  std::array<int, recipes::kCount> counts{};  // picks of each recipe
  for (int shelf = 0; shelf < recipes::kShelfCount; ++shelf) {
    // Entry r stands for recipe r + 1. If a shelf has several flags set, each one counts, but the
    // last gives the name.
    const RecipeFlags flags = record.kept(shelf);
    int picked = 0;  // the recipe of the shelf's pick
    for (int r = 0; r < recipes::kCount; ++r)
      if (flags[r]) picked = r + 1, ++counts[r];
    if (shelf > 0) line += " + ";
    line += name_of(shelf, picked);
  }
  // Only a strictly higher count wins, so ties go to the lower number: picks for recipes 3, 2 and
  // 4 name recipe 2, and no picks at all name recipe 1.
  int best = 1;  // the recipe closest to the picks
  for (int r = 2; r <= recipes::kCount; ++r)
    if (counts[r - 1] > counts[best - 1]) best = r;
  named_ = best;
  set_text(*this, picksText, line);
  line.assign("TRY: ").append(name_of(0, best)).append(" + ").append(name_of(1, best)).append(" + ").append(
      name_of(2, best));
  set_text(*this, hintText, line);
}

// "?" for no pick, or a name the scene does not give.
const std::string& MixReport::name_of(int shelf, int recipe) const {
  // A shelf without a pick arrives here as recipe 0.
  if (recipe < 1 || recipe > recipes::kCount || shelf < 0 || shelf >= recipes::kShelfCount) return kUnknown;
  return item_name(shelf, recipes::item_of(shelf, recipes::recipe(recipe).items[static_cast<size_t>(shelf)]));
}

const std::string& MixReport::item_name(int shelf, int item) const {
  // Any shelf index other than 0 or 1 selects the third list here; the range test below then turns
  // the invalid ones away.
  const std::vector<std::string>& names = shelf == 0 ? firstShelf : shelf == 1 ? secondShelf : thirdShelf;
  return shelf >= 0 && shelf < recipes::kShelfCount && item >= 0 && item < static_cast<int>(names.size())
             ? names[static_cast<size_t>(item)]
             : kUnknown;
}

MB_REGISTER_COMPONENT(MixReport, [](ClassBuilder<MixReport>& c) {
  c.report_faults_once();
  MB_FIELD(c, failPanel);
  MB_FIELD(c, note);
  MB_FIELD(c, picksText);
  MB_FIELD(c, hintText);
  MB_FIELD(c, firstShelf);
  MB_FIELD(c, secondShelf);
  MB_FIELD(c, thirdShelf);
});

}  // namespace mb
