#pragma once
// The UI service of a scene: pointer hit testing and button clicks.
// Created by the first Canvas (`scene.system<UiSystem>()`).
//
// Hit testing walks every canvas on an object that is on, in draw order, and
// returns the topmost UI object under a window point that catches the pointer
// (a PointerTarget component that says so: an interactable Button or Slider,
// a Joystick, an Image with raycastTarget). Objects that are off, and everything below them, are
// never hit.
//
// Each frame's timer phase: a pointer press remembers the button under it; a
// release over that same button clicks it (every Button component on the
// object, in order). A pause, and going on, forget the press: the release
// that going on hands the game clicks nothing. The Back key presses the
// topmost `back` button shown, or, when none is, pauses the scene.
//
// While the scene is paused only canvases `whilePaused` (the pause's menu)
// are hit, in the paused frames' input phase; with none on, the scene's own
// tap-to-go-on applies.

#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/handle.h"
#include "platform/runtime/scene.h"

namespace mb {

class Button;
class Canvas;
class GameObject;

class UiSystem : public SceneSystem {
 public:
  explicit UiSystem(Scene& scene);

  void update() override;
  bool paused_update() override;
  void pause_changed(bool paused) override;
  // Whether a canvas `whilePaused` is on: the pause has a menu.
  bool has_pause_menu() const;

  // Topmost pointer-catching UI object under `windowPoint` (null: none).
  GameObject* hit_test(glm::vec2 windowPoint) const;
  // The topmost `back` button that could be pressed now (null: none).
  GameObject* back_button() const;
  // Canvases on objects that are on, in draw order (lowest sortOrder first).
  std::vector<Canvas*> canvases_in_draw_order() const;
  // The same into `out` (cleared first), so a caller can reuse its storage.
  void canvases_in_draw_order(std::vector<Canvas*>& out) const;
  // Every UI object below `canvas` that is on, in draw order (parents first).
  static void collect_drawn(const GameObject& canvasObject, std::vector<GameObject*>& out);

 private:
  void handle_pointer();
  void click(GameObject& object);
  // Canvases the pointer can reach now, in draw order.
  void live_canvases(std::vector<Canvas*>& out) const;

  Scene& scene_;
  ObjectRef pressedButton_;
  // Reused by hit_test, so that pointer frames allocate nothing.
  mutable std::vector<Canvas*> canvases_;
  mutable std::vector<GameObject*> drawn_;
  std::vector<ComponentRef<Button>> pressed_;  // the buttons of one press
};

}  // namespace mb
