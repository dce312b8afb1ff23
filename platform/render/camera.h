#pragma once
// A perspective camera on its object: it looks along the object's forward
// (local -Z) with +Y up. Several cameras may be on; they draw in ascending
// `depth`, each into the whole screen, the later ones over the earlier ones.
//
// Screen coordinates are pixels with the origin at the bottom left and y up;
// the screen size is the scene's input screen size (the window's drawable
// size in a windowed run, 540x960 headless). `screen_point_to_ray` and
// `world_to_screen` use exactly the matrices the renderer draws with.
//
// `lensShift` moves the picture's centre off the view direction: at s the
// view spans (s - 1) to (s + 1) half-heights of the field of view around it,
// so a positive shift shows more above and draws the scene lower.
//
// Scene fields: "fieldOfView" (vertical, degrees), "lensShift", "nearClipPlane",
// "farClipPlane", "backgroundColor", "clearFlags" ("SolidColor", "Depth",
// "Nothing"), "depth".

#include <string>

#include <glm/glm.hpp>

#include "platform/render/ray.h"
#include "platform/runtime/color.h"
#include "platform/runtime/component.h"
#include "platform/runtime/field_codec.h"

namespace mb {

class Scene;

// What a camera clears before it draws.
enum class CameraClear { SolidColor, Depth, Nothing };

template <>
struct FieldCodec<CameraClear> {
  static std::string type_name() { return "camera_clear"; }
  static bool read(CameraClear& out, const nlohmann::json& j, LoadContext& ctx);
  static void write(const CameraClear& value, nlohmann::json& out);
};

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float lensShift = 0.0f;     // vertical, in half view heights; positive: more above
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  CameraClear clearFlags = CameraClear::SolidColor;
  int depth = 0;  // draw order: lower first

  // The enabled camera on an object that is on with tag "MainCamera"; else
  // the first enabled camera on an object that is on; null if there is none.
  static Camera* main(Scene& scene);

  // The ray from the near plane through a screen pixel, away from the camera.
  Ray screen_point_to_ray(glm::vec2 screenPixel) const;
  // x, y: the pixel the point is drawn at; z: its distance in front of the
  // camera along the view direction (negative behind it).
  glm::vec3 world_to_screen(glm::vec3 world) const;

  glm::vec2 screen_size() const;
  float aspect() const;
  glm::mat4 view_matrix() const;        // world to camera (rotation and position; scale ignored)
  glm::mat4 projection_matrix() const;  // camera to clip, OpenGL depth range -1..1
  // The same projection between other clip planes (a shadow slice).
  glm::mat4 projection_matrix(float nearPlane, float farPlane) const;

  void on_enable() override;
  void on_disable() override;
};

}  // namespace mb
