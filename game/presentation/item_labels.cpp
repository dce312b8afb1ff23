/*
 * Puts a name label at each shelf item and sizes a shelf's labels together to the space between
 * the items. on_start() measures the names and takes the scene's label and text sizes, on which
 * all later fitting rests. Each frame on_update() hands every shelf to show_shelf(), which
 * projects the items, places the labels and finds the narrowest gap; fit_shelf() turns that gap
 * into one width, one text size and one choice between whole and broken names.
 */
#include "game/presentation/item_labels.h"

#include <algorithm>
#include <array>
#include <limits>

#include <fmt/format.h>

#include "game/common/recipes.h"
#include "game/common/scene_refs.h"
#include "game/presentation/mix_report.h"
#include "game/selection/shelf.h"
#include "platform/render/camera.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace mb {

namespace {

constexpr size_t kItems = recipes::kItemsPerShelf;

// Below this share of its width a label breaks its name onto two lines.
constexpr float kBreakBelow = 0.75f;

bool has_pick(const Shelf& shelf) {
  const RecipeFlags flags = shelf.recipe_flags();
  return std::any_of(flags.begin(), flags.end(), [](bool f) { return f; });
}

}  // namespace

// "ICE CRATE" has 9 characters and its last space at 3, so broken it needs max(3, 5) = 5. A name
// without a space keeps its full length in both counts, and an empty one counts as 1.
ItemLabels::Name ItemLabels::name_of(const std::string& text) {
  Name n;
  n.chars = std::max<size_t>(text.size(), 1);
  n.at = text.rfind(' ');
  n.brokenChars = n.at == std::string::npos ? n.chars : std::max(n.at, text.size() - n.at - 1);
  return n;
}

void ItemLabels::on_start() {
  const MixReport* names = refs::component<MixReport>(*this, report);
  for (size_t i = 0; i < labels.size(); ++i) {
    GameObject* label = refs::entry(*this, labels, i);
    Text* text = label ? label->get<Text>() : nullptr;
    if (!text) continue;
    // Labels run shelf by shelf: with four items to a shelf, label 6 is item 2 of shelf 1.
    if (names) text->set_text(names->item_name(static_cast<int>(i / kItems), static_cast<int>(i % kItems)));
    if (i < kLabels) names_[i] = name_of(text->text());
    longest_ = std::max(longest_, text->text().size());
    // Makes the room here, so that set_broken() can copy a name during a frame without allocating.
    line_.reserve(std::max(line_.capacity(), text->text().size()));
    // The first label with both a Text and a RectTransform sets the sizes for all; a textSize_ of
    // 0 means none has been taken yet.
    if (const RectTransform* rect = label->get<RectTransform>(); rect && textSize_ == 0.0f) {
      labelSize_ = rect->size;
      textSize_ = text->size();
    }
    label->set_active(false);
  }
}

void ItemLabels::on_update() {
  for (size_t s = 0; s < shelves.size(); ++s) {
    GameObject* shelfObject = shelves[s].get();
    const Shelf* shelf = shelfObject ? shelfObject->get<Shelf>() : nullptr;
    // Passing false leaves every screen place at z 0, which is how show_shelf() turns the labels
    // of a missing, hidden or picked shelf off.
    show_shelf(s, shelf && shelfObject->active_in_hierarchy() && !has_pick(*shelf));
  }
}

// Each label of the shelf under its item, or off.
void ItemLabels::show_shelf(size_t shelf, bool shown) {
  const Shelf* owner = shown ? shelves[shelf].get()->get<Shelf>() : nullptr;
  Camera* camera = shown ? Camera::main(scene()) : nullptr;
  std::array<glm::vec3, kItems> screen{};  // z <= 0: no place (no item, or behind the camera)
  float gap = std::numeric_limits<float>::max();  // the least distance between neighbours, pixels
  for (size_t k = 0; k < kItems; ++k) {
    const GameObject* item = owner && k < owner->objects.size() ? owner->objects[k].get() : nullptr;
    if (item && camera && item->active_in_hierarchy()) screen[k] = camera->world_to_screen(item->position() + offset);
    // Only direct neighbours that both have a place are measured. With no such pair the gap stays
    // at the largest float, and the clamp below gives the full width.
    if (k > 0 && screen[k].z > 0.0f && screen[k - 1].z > 0.0f)
      gap = std::min(gap, glm::distance(glm::vec2(screen[k]), glm::vec2(screen[k - 1])));
  }
  float pixelsPerUnit = 0.0f;
  for (size_t k = 0; k < kItems; ++k) {
    const size_t i = shelf * kItems + k;
    GameObject* label = i < labels.size() ? labels[i].get() : nullptr;
    if (!label) continue;
    const bool on = screen[k].z > 0.0f;
    if (label->active_self() != on) label->set_active(on);
    RectTransform* rect = on ? label->get<RectTransform>() : nullptr;
    if (!rect) continue;
    rect->set_screen_position(glm::vec2(screen[k]));
    // Pixels per canvas unit, needed because the gap is in pixels and labelSize_ in canvas units.
    // It stays 0 when no label could be measured, and the fit is then skipped.
    if (const float units = rect->canvas_rect().size().x; units > 0.0f) pixelsPerUnit = rect->screen_rect().size().x / units;
  }
  // A little room between neighbours, so the names read as four.
  if (pixelsPerUnit > 0.0f && labelSize_.x > 0.0f)
    fit_shelf(shelf, std::clamp(0.94f * gap / (labelSize_.x * pixelsPerUnit), 0.1f, 1.0f));
}

// A gap of 100 pixels between labels 150 pixels wide at full size arrives as 0.94 * 100 / 150,
// about 0.63; that is below 0.75, so the names break.
void ItemLabels::fit_shelf(size_t shelf, float widthShare) {
  const bool broken = widthShare < kBreakBelow;
  size_t longestLine = 1;
  for (size_t k = 0; k < kItems; ++k)
    if (const size_t i = shelf * kItems + k; i < kLabels)
      longestLine = std::max(longestLine, broken ? names_[i].brokenChars : names_[i].chars);
  // Keeps the lower bound of the next clamp from passing its upper bound of 1, which std::clamp
  // does not allow.
  const float least = std::clamp(minFit, 0.1f, 1.0f);
  // Shorter lines win back text size: at half width, with a longest name of 9 characters, a shelf
  // whose longest line is 5 gets 0.5 * 9 / 5 = 0.9 of the scene's size, where 9 characters would
  // get 0.5.
  const float textShare = std::clamp(widthShare * static_cast<float>(longest_) / static_cast<float>(longestLine), least, 1.0f);
  // Two lines need the room of two.
  const float height = broken ? std::max(labelSize_.y, 2.3f * textSize_ * textShare) : labelSize_.y;
  for (size_t k = 0; k < kItems; ++k) {
    const size_t i = shelf * kItems + k;
    GameObject* label = i < labels.size() ? labels[i].get() : nullptr;
    RectTransform* rect = label ? label->get<RectTransform>() : nullptr;
    Text* text = label ? label->get<Text>() : nullptr;
    // show_shelf() has just set which labels are on; one that is off keeps its old size and break
    // until it shows again.
    if (!rect || !text || !label->active_self()) continue;
    set_broken(i, *text, broken);
    text->set_size(textSize_ * textShare);
    rect->size = glm::vec2(labelSize_.x * widthShare, height);
  }
}

void ItemLabels::set_broken(size_t index, Text& text, bool broken) {
  const size_t at = index < kLabels ? names_[index].at : std::string::npos;
  // npos is beyond any length, so a name without a space stops here, as does a label past the
  // table. The second test leaves a text alone that already has the wanted form.
  if (at >= text.text().size() || (text.text()[at] == '\n') == broken) return;
  line_.assign(text.text());
  // One character replaces another, so the position found at the start stays right through every
  // later swap.
  line_[at] = broken ? '\n' : ' ';
  text.set_text(line_);
}

MB_REGISTER_COMPONENT(ItemLabels, [](ClassBuilder<ItemLabels>& c) {
  c.report_faults_once();
  MB_FIELD(c, report);
  MB_FIELD(c, shelves);
  MB_FIELD(c, labels);
  MB_FIELD(c, offset);
  MB_FIELD(c, minFit);
  c.min_entries(&ItemLabels::shelves, recipes::kShelfCount);
  c.min_entries(&ItemLabels::labels, recipes::kShelfCount * kItems);
  c.check([](const ItemLabels& labels, CheckReport& report) {
    if (!(labels.minFit > 0.0f && labels.minFit <= 1.0f))
      report.error("minFit", fmt::format("must be above 0 and at most 1, got {}", labels.minFit));
  });
});

}  // namespace mb
