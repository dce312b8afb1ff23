#include "game/presentation/first_play_guide.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/common/recipes.h"
#include "game/common/scene_refs.h"
#include "game/flow/game_controller.h"
#include "game/presentation/failed_try.h"
#include "game/selection/shelf.h"
#include "platform/render/camera.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"
#include "platform/ui/rect_transform.h"

namespace mb {

namespace {

bool picked_from(const Shelf& shelf) {
  const RecipeFlags flags = shelf.recipe_flags();
  return std::any_of(flags.begin(), flags.end(), [](bool f) { return f; });
}

}  // namespace

void FirstPlayGuide::on_start() {
  const Settings& settings = scene().settings();
  const int level = settings.get_int(Game_Controller::kLevelKey, 0);
  recipe_ = FailedTry::recipe_for(settings, level);
  if (recipe_ == 0 && level == guidedLevel) recipe_ = 1;
  if (recipe_ > 0) return;
  refs::set_active(*this, pointer, false);
  set_enabled(false);
}

void FirstPlayGuide::on_update() {
  GameObject* item = current_item();
  GameObject* p = refs::object(*this, pointer);
  if (!p) return;
  const bool shown = item && place_pointer(*item);  // not while the item is still beyond an edge
  if (p->active_self() != shown) p->set_active(shown);
}

// A shelf that is gone or has its pick is done; the first one that is not
// is the step, pointed at only while it and its item are on.
GameObject* FirstPlayGuide::current_item() const {
  const size_t steps = std::min(shelves.size(), static_cast<size_t>(recipes::kShelfCount));
  for (size_t i = 0; i < steps; ++i) {
    GameObject* shelfObject = shelves[i].get();
    const Shelf* shelf = shelfObject ? shelfObject->get<Shelf>() : nullptr;
    if (!shelf || picked_from(*shelf)) continue;
    const int k = recipes::item_of(static_cast<int>(i), recipes::recipe(recipe_).items[i]);
    GameObject* item = k >= 0 && k < static_cast<int>(shelf->objects.size()) ? shelf->objects[static_cast<size_t>(k)].get() : nullptr;
    const bool shown = shelfObject->active_in_hierarchy() && item && item->active_in_hierarchy();
    return shown ? item : nullptr;
  }
  return nullptr;
}

bool FirstPlayGuide::place_pointer(GameObject& item) {
  GameObject& p = *pointer.get();
  RectTransform* rect = p.get<RectTransform>();
  Camera* camera = Camera::main(scene());
  if (!rect || !camera) return false;
  const glm::vec3 screen = camera->world_to_screen(item.position());
  const glm::vec2 window = scene().input().screen_size();
  if (screen.z <= 0.0f || screen.x < 0.0f || screen.y < 0.0f || screen.x > window.x || screen.y > window.y)
    return false;  // behind the camera or beyond an edge: no place on the screen
  const double phase = pulseSeconds > 0.0f ? scene().unscaled_time() / pulseSeconds : 0.0;
  const float pulse = 1.0f + 0.18f * static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
  p.set_local_scale(glm::vec3(pulse, pulse, 1.0f));
  rect->set_screen_position(glm::vec2(screen));
  // Its label stays readable while the item comes in near an edge: the
  // pointer keeps it inside and meets the item once it is clear.
  const glm::vec2 inset(0.02f * std::min(window.x, window.y));
  for (const GameObject* child : p.children()) {
    const RectTransform* label = child->get<RectTransform>();
    if (!label || !child->active_self()) continue;
    const UiRect r = label->screen_rect(window);
    const glm::vec2 push =
        glm::max(inset - r.min, glm::vec2(0.0f)) - glm::max(r.max - (window - inset), glm::vec2(0.0f));
    if (push != glm::vec2(0.0f)) rect->set_screen_position(glm::vec2(screen) + push);
  }
  return true;
}

MB_REGISTER_COMPONENT(FirstPlayGuide, [](ClassBuilder<FirstPlayGuide>& c) {
  c.report_faults_once();
  MB_FIELD(c, guidedLevel);
  MB_FIELD(c, shelves);
  MB_FIELD(c, pointer);
  MB_FIELD(c, pulseSeconds);
});

}  // namespace mb
