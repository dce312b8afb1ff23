/*
 * Finds which UI object the pointer or the Back key means and presses its buttons. Each query
 * rebuilds the lists of canvases and drawn objects from the scene and walks both backwards, so the
 * object drawn last wins. The lists live in shared scratch members that the next query overwrites,
 * so nothing may rely on their contents between queries. A press and its release meet in
 * pressedButton_, which outlives the frame.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_target.h"
#include "platform/ui/rect_transform.h"

namespace mb {

namespace {

bool catches_pointer(const GameObject& o) {
  for (Component* c : o.components()) {
    if (!c->enabled()) continue;
    if (auto* t = dynamic_cast<PointerTarget*>(c); t && t->catches_pointer()) return true;
  }
  return false;
}

// A canvas inside another is drawn as part of the outer one; listing it as well would draw and hit
// it twice.
bool has_canvas_above(const GameObject& o) {
  for (GameObject* p = o.parent(); p; p = p->parent())
    if (p->get<Canvas>()) return true;
  return false;
}

// The object itself or its nearest ancestor with an enabled, interactable button.
GameObject* button_object(GameObject* hit) {
  // A null hit skips the loop, so hit_test's result can be passed straight in. The climb lets a
  // press on a label count for the button that holds it.
  for (GameObject* o = hit; o; o = o->parent())
    for (Component* c : o->components())
      if (auto* b = dynamic_cast<Button*>(c); b && b->enabled() && b->interactable) return o;
  return nullptr;
}

bool clicks_on_press(const GameObject& o) {
  for (Component* c : o.components())
    if (auto* b = dynamic_cast<Button*>(c); b && b->onPress) return true;
  return false;
}

constexpr size_t kReservedCanvases = 16;
constexpr size_t kReservedDrawn = 512;  // objects of the biggest canvas
constexpr size_t kReservedButtons = 8;   // on one object

}  // namespace

UiSystem::UiSystem(Scene& scene) : scene_(scene) {
  canvases_.reserve(kReservedCanvases);
  drawn_.reserve(kReservedDrawn);
  pressed_.reserve(kReservedButtons);
}

void UiSystem::collect_drawn(const GameObject& canvasObject, std::vector<GameObject*>& out) {
  // An object that is off ends the walk for everything below it. out is only appended to, because
  // the recursion shares it, so a caller has to start with it empty.
  if (canvasObject.destroyed() || !canvasObject.active_in_hierarchy()) return;
  out.push_back(const_cast<GameObject*>(&canvasObject));
  for (GameObject* child : canvasObject.children()) collect_drawn(*child, out);
}

std::vector<Canvas*> UiSystem::canvases_in_draw_order() const {
  std::vector<Canvas*> out;
  canvases_in_draw_order(out);
  return out;
}

void UiSystem::canvases_in_draw_order(std::vector<Canvas*>& out) const {
  out.clear();
  scene_.for_each_object([&](GameObject& o) {
    if (!o.active_in_hierarchy() || has_canvas_above(o)) return;
    if (Canvas* c = o.get<Canvas>(); c && c->enabled()) out.push_back(c);
  });
  // A stable insertion sort: a handful of canvases, and no scratch buffer.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t k = i; k > 0 && out[k]->sortOrder < out[k - 1]->sortOrder; --k) std::swap(out[k], out[k - 1]);
}

void UiSystem::live_canvases(std::vector<Canvas*>& out) const {
  canvases_in_draw_order(out);
  const bool paused = scene_.paused();
  // Paused keeps only the pause canvases, running keeps only the others; the two sets never mix.
  std::erase_if(out, [paused](const Canvas* c) { return c->whilePaused != paused; });
}

bool UiSystem::has_pause_menu() const {
  canvases_in_draw_order(canvases_);
  return std::any_of(canvases_.begin(), canvases_.end(), [](const Canvas* c) { return c->whilePaused; });
}

GameObject* UiSystem::hit_test(glm::vec2 windowPoint) const {
  live_canvases(canvases_);
  glm::vec2 window = scene_.input().screen_size();
  for (auto c = canvases_.rbegin(); c != canvases_.rend(); ++c) {
    std::vector<GameObject*>& drawn = drawn_;
    drawn.clear();
    collect_drawn((*c)->object(), drawn);
    for (auto o = drawn.rbegin(); o != drawn.rend(); ++o) {
      RectTransform* rt = (*o)->get<RectTransform>();
      if (rt && catches_pointer(**o) && rt->screen_rect(window).contains(windowPoint)) return *o;
    }
  }
  return nullptr;
}

GameObject* UiSystem::back_button() const {
  live_canvases(canvases_);
  for (auto c = canvases_.rbegin(); c != canvases_.rend(); ++c) {
    drawn_.clear();
    collect_drawn((*c)->object(), drawn_);
    for (auto o = drawn_.rbegin(); o != drawn_.rend(); ++o)
      for (Component* comp : (*o)->components())
        if (auto* b = dynamic_cast<Button*>(comp); b && b->back && b->enabled() && b->interactable) return *o;
  }
  return nullptr;
}

void UiSystem::pause_changed(bool) { pressedButton_ = ObjectRef(); }

void UiSystem::update() {
  handle_pointer();
  if (!scene_.input().back_pressed()) return;
  if (GameObject* b = back_button()) click(*b);
  else scene_.pause("back");
}

bool UiSystem::paused_update() {
  // Without a menu the pointer is left untouched. With one, Back without a back button does
  // nothing here, whereas update pauses the scene.
  if (!has_pause_menu()) return false;
  handle_pointer();
  if (scene_.input().back_pressed())
    if (GameObject* b = back_button()) click(*b);
  return true;
}

void UiSystem::handle_pointer() {
  Input& input = scene_.input();
  // Down is handled before up, so a tap that begins and ends within one frame still clicks.
  if (input.pointer_down()) {
    pressedButton_ = button_object(hit_test(input.pointer_position()));
    if (GameObject* b = pressedButton_.get(); b && clicks_on_press(*b)) {
      // Forgotten here, or the release over the same button would click it a second time.
      pressedButton_ = ObjectRef();
      click(*b);
    }
  }
  if (!input.pointer_up()) return;
  GameObject* released = button_object(hit_test(input.pointer_position()));
  GameObject* pressed = pressedButton_.get();
  pressedButton_ = ObjectRef();
  // The null test matters: a press and a release that both miss every button compare equal.
  if (released && released == pressed) click(*released);
}

void UiSystem::click(GameObject& object) {
  // Handles, since an earlier binding may destroy a later one.
  std::vector<ComponentRef<Button>>& refs = pressed_;
  refs.clear();
  for (Component* c : object.components())
    if (auto* b = dynamic_cast<Button*>(c); b && b->enabled() && b->interactable) refs.emplace_back(b);
  // Checked again just before each press, as an earlier one may have destroyed or switched off
  // this button.
  for (auto& ref : refs)
    if (ref.valid() && ref->active_and_enabled()) ref->press();
}

}  // namespace mb
