/*
 * Turns a camera's fields and its object's pose into view and projection matrices, and maps
 * between pixels and world space with those same matrices. Finding the main camera walks the
 * scene's objects, so the answer is kept per scene until the hierarchy version changes. Enabling a
 * camera adds it to the scene's render system, and disabling takes it out. The clear mode is read
 * and written as text through one name table, which keeps the two directions in step.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/render/render_system.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/storage/json_file.h"

namespace mb {

namespace {

struct ClearName {
  CameraClear value;
  const char* name;
};
constexpr ClearName kClearNames[] = {
    {CameraClear::SolidColor, "SolidColor"}, {CameraClear::Depth, "Depth"}, {CameraClear::Nothing, "Nothing"}};

}  // namespace

bool FieldCodec<CameraClear>::read(CameraClear& out, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_string())
    for (const ClearName& c : kClearNames)
      if (j.get<std::string>() == c.name) {
        out = c.value;
        return true;
      }
  // Reached by an unknown name and by a value that is not a string; `out` is left untouched.
  return ctx.error("expected \"SolidColor\", \"Depth\" or \"Nothing\", got " + json_excerpt(j));
}

void FieldCodec<CameraClear>::write(const CameraClear& value, nlohmann::json& out) {
  // Set first, so a value missing from the table is still written as a name that read accepts.
  out = "SolidColor";
  for (const ClearName& c : kClearNames)
    if (c.value == value) {
      out = c.name;
      return;
    }
}

namespace {

// The last answer of Camera::main, good while the scene's objects, tags and
// activation stay as they were.
struct MainCameraCache : SceneSystem {
  explicit MainCameraCache(Scene&) {}
  // The largest 64-bit value, so the first lookup sees a mismatch and searches.
  uint64_t version = ~uint64_t(0);
  ComponentRef<Camera> camera;
};

// Two walks: the tag wins wherever its object stands, and the fallback runs only if no tagged
// camera is on. The walk is not stopped early; once a camera is found, the callback returns at
// once for the remaining objects.
Camera* search_main_camera(Scene& scene) {
  Camera* tagged = nullptr;
  scene.for_each_object([&](GameObject& o) {
    if (tagged || !o.active_in_hierarchy() || !o.compare_tag("MainCamera")) return;
    Camera* camera = o.get<Camera>();
    if (camera && camera->active_and_enabled()) tagged = camera;
  });
  if (tagged) return tagged;
  Camera* first = nullptr;
  scene.for_each_object([&](GameObject& o) {
    if (first || !o.active_in_hierarchy()) return;
    // Looks through all components, so a disabled camera does not hide an enabled one on the same
    // object.
    for (Component* c : o.components())
      if (auto* camera = dynamic_cast<Camera*>(c); camera && camera->active_and_enabled()) {
        first = camera;
        return;
      }
  });
  return first;
}

[[maybe_unused]] const bool kCacheMadeAtLoad = (Registry::instance().add_scene_service(
                                                    "main camera", [](Scene& scene) { scene.system<MainCameraCache>(); }, 3),
                                                true);

}  // namespace

Camera* Camera::main(Scene& scene) {
  MainCameraCache& cache = scene.system<MainCameraCache>();
  if (cache.version != scene.hierarchy_version()) {
    cache.camera = search_main_camera(scene);
    // Stored for a null result too, so a scene without a camera is not searched again on each
    // call.
    cache.version = scene.hierarchy_version();
  }
  return cache.camera.get();
}

glm::vec2 Camera::screen_size() const {
  glm::vec2 size = scene().input().screen_size();
  // At least one pixel each way, because aspect and screen_point_to_ray divide by this size.
  return glm::max(size, glm::vec2(1.0f));
}

float Camera::aspect() const {
  glm::vec2 size = screen_size();
  return size.x / size.y;
}

glm::mat4 Camera::view_matrix() const {
  glm::mat4 pose = glm::mat4_cast(object().rotation());
  pose[3] = glm::vec4(object().position(), 1.0f);
  return glm::inverse(pose);
}

glm::mat4 Camera::projection_matrix() const { return projection_matrix(nearClipPlane, farClipPlane); }

glm::mat4 Camera::projection_matrix(float nearPlane, float farPlane) const {
  float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
  nearPlane = std::max(nearPlane, 1e-4f);
  // Keeps the far plane beyond the near one, or the depth terms would divide by zero: near 0.3 and
  // far 0.1 give far 0.3003.
  farPlane = std::max(farPlane, nearPlane * 1.001f);
  glm::mat4 projection = glm::perspective(glm::radians(fov), aspect(), nearPlane, farPlane);
  // This entry is multiplied by view z and then divided by w = -z, so it lowers the picture by the
  // same amount at any depth. A shift of 0.5 puts the view axis at -0.5 in clip units, which is
  // pixel y 240 of 960. NaN would pass through clamp, hence the finite test.
  projection[2][1] = std::isfinite(lensShift) ? std::clamp(lensShift, -1.0f, 1.0f) : 0.0f;
  return projection;
}

Ray Camera::screen_point_to_ray(glm::vec2 screenPixel) const {
  glm::vec2 ndc = screenPixel / screen_size() * 2.0f - 1.0f;
  glm::mat4 clipToWorld = glm::inverse(projection_matrix() * view_matrix());
  // Depth -1 is the near plane and 1 the far plane; both points need the divide by w before they
  // are world positions.
  glm::vec4 nearPoint = clipToWorld * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 farPoint = clipToWorld * glm::vec4(ndc, 1.0f, 1.0f);
  glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w;
  glm::vec3 b = glm::vec3(farPoint) / farPoint.w;
  return Ray{a, glm::normalize(b - a)};
}

glm::vec3 Camera::world_to_screen(glm::vec3 world) const {
  glm::vec4 view = view_matrix() * glm::vec4(world, 1.0f);
  glm::vec4 clip = projection_matrix() * view;
  float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  glm::vec2 ndc = glm::vec2(clip) / w;
  glm::vec2 pixel = (ndc * 0.5f + 0.5f) * screen_size();
  return {pixel, -view.z};
}

void Camera::on_enable() { scene().system<RenderSystem>().add(this); }

void Camera::on_disable() {
  if (auto* system = scene().find_system<RenderSystem>()) system->remove(this);
}

MB_REGISTER_COMPONENT(Camera, [](ClassBuilder<Camera>& c) {
  c.field("fieldOfView", &Camera::fieldOfView);
  c.field("lensShift", &Camera::lensShift);
  c.field("nearClipPlane", &Camera::nearClipPlane);
  c.field("farClipPlane", &Camera::farClipPlane);
  c.field("backgroundColor", &Camera::backgroundColor);
  c.field("clearFlags", &Camera::clearFlags);
  c.field("depth", &Camera::depth);
  c.positive(&Camera::fieldOfView, &Camera::nearClipPlane, &Camera::farClipPlane);
});

}  // namespace mb
