#pragma once
// The autoplay's eyes: what a player could see of a running scene. Where the
// main camera draws a point, what a tap there would hit, which UI element is
// drawn under a point, whether an object is shown, the stored level. It reads
// the scene and never changes it.

#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace mb {
class Camera;
class GameObject;
class Scene;
}  // namespace mb

namespace mb::app {

class SceneObserver {
 public:
  explicit SceneObserver(Scene& scene) : scene_(scene) {}

  Scene& scene() const { return scene_; }
  GameObject* find(std::string_view path) const;
  bool shown(std::string_view path) const;  // exists and is on, with every parent
  glm::vec2 screen_size() const;

  // Where the main camera draws a world point (pixels, origin bottom left);
  // empty without a camera or behind it. The point may lie off screen.
  std::optional<glm::vec2> project(glm::vec3 world) const;
  bool on_screen(glm::vec2 point) const;
  // The object whose body a tap at `point` hits (the ray of the main camera).
  GameObject* body_under(glm::vec2 point) const;
  // The topmost UI object that catches the pointer at `point`.
  GameObject* ui_under(glm::vec2 point) const;
  // Centre of a UI object's rectangle as drawn on this screen.
  std::optional<glm::vec2> ui_centre(const GameObject& object) const;
  // A point that neither a UI element nor a pickable body answers, near the
  // middle of the screen: where a drag can start without pressing anything.
  std::optional<glm::vec2> free_point() const;
  // World centre of the object's first collider, else its position.
  glm::vec3 aim_point(const GameObject& object) const;

  std::optional<int> stored_level() const;

 private:
  Camera* camera() const;

  Scene& scene_;
};

// "Gun1 (/Selection/Shelf1/Gun1)" for messages.
std::string describe(const GameObject& object);

}  // namespace mb::app
