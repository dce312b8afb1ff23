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

bool has_pick(const Shelf& shelf) {
  const RecipeFlags flags = shelf.recipe_flags();
  return std::any_of(flags.begin(), flags.end(), [](bool f) { return f; });
}

}  // namespace

void ItemLabels::on_start() {
  const MixReport* names = refs::component<MixReport>(*this, report);
  for (size_t i = 0; i < labels.size(); ++i) {
    GameObject* label = refs::entry(*this, labels, i);
    Text* text = label ? label->get<Text>() : nullptr;
    if (!text) continue;
    if (names) text->set_text(names->item_name(static_cast<int>(i / kItems), static_cast<int>(i % kItems)));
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
    if (k > 0 && screen[k].z > 0.0f && screen[k - 1].z > 0.0f)
      gap = std::min(gap, glm::distance(glm::vec2(screen[k]), glm::vec2(screen[k - 1])));
  }
  for (size_t k = 0; k < kItems; ++k) {
    const size_t i = shelf * kItems + k;
    GameObject* label = i < labels.size() ? labels[i].get() : nullptr;
    if (!label) continue;
    const bool on = screen[k].z > 0.0f;
    if (label->active_self() != on) label->set_active(on);
    if (!on) continue;
    fit(*label, gap);
    if (RectTransform* rect = label->get<RectTransform>()) rect->set_screen_position(glm::vec2(screen[k]));
  }
}

void ItemLabels::fit(GameObject& label, float gapPixels) const {
  RectTransform* rect = label.get<RectTransform>();
  Text* text = label.get<Text>();
  if (!rect || !text || labelSize_.x <= 0.0f) return;
  const float pixelsPerUnit = rect->canvas_rect().size().x > 0.0f
                                  ? rect->screen_rect().size().x / rect->canvas_rect().size().x
                                  : 0.0f;
  if (pixelsPerUnit <= 0.0f) return;
  // A little room between neighbours, so the names read as four.
  const float share = std::clamp(0.94f * gapPixels / (labelSize_.x * pixelsPerUnit), std::clamp(minFit, 0.1f, 1.0f), 1.0f);
  rect->size = labelSize_ * glm::vec2(share, 1.0f);
  text->set_size(textSize_ * share);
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
