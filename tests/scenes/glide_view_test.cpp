// The cameras' moves from the room into each scenario never look past the
// scenery: from the verdict until the scenario's camera has come to rest,
// every view ray of the camera drawn last meets drawn scenery or rises over
// the top edge of a sky quad (whose top colour is the cameras' background
// colour, so the sky goes on above it without a seam), and no ray meets a
// sky quad below the ground's level. Such a ray has passed the edge of a
// ground plane with nothing in front of it: the back of the scenery.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/runtime/scene.h"
#include "platform/ui/button.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

// Distance along the (unit) world ray to the object's mesh box, or infinity.
// The box is tested in the object's space: the affine map keeps the ray's
// parameter, so the local parameter is the world distance.
float hit_distance(const GameObject& object, const Bounds& box, const Ray& ray) {
  const glm::mat4 toLocal = object.world_to_local();
  const glm::vec3 origin = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
  const glm::vec3 direction = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
  float nearest = 0.0f, farthest = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    const float lo = box.min[axis] - 1e-3f, hi = box.max[axis] + 1e-3f;
    if (std::abs(direction[axis]) < 1e-9f) {
      if (origin[axis] < lo || origin[axis] > hi) return std::numeric_limits<float>::infinity();
      continue;
    }
    float t0 = (lo - origin[axis]) / direction[axis], t1 = (hi - origin[axis]) / direction[axis];
    if (t0 > t1) std::swap(t0, t1);
    nearest = std::max(nearest, t0);
    farthest = std::min(farthest, t1);
    if (nearest > farthest) return std::numeric_limits<float>::infinity();
  }
  return nearest;
}

struct Hit {
  std::string path;  // "" for none
  glm::vec3 point{0.0f};
};

// The drawn object the ray meets first.
Hit first_hit(const Scene& scene, const Ray& ray) {
  std::string nearestPath;
  float nearest = std::numeric_limits<float>::infinity();
  scene.for_each_object([&](const GameObject& o) {
    if (!o.active_in_hierarchy()) return;
    const MeshRenderer* renderer = o.get<MeshRenderer>();
    const MeshFilter* filter = o.get<MeshFilter>();
    if (!renderer || !renderer->enabled() || !filter || !filter->shared_mesh()) return;
    const float t = hit_distance(o, filter->shared_mesh()->bounds(), ray);
    if (t < nearest) {
      nearest = t;
      nearestPath = o.path();
    }
  });
  return {nearestPath, ray.point_at(nearest)};
}

// A sky quad: the room's backdrop, its continuations and each scenario's sky.
bool is_sky(const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  return name.starts_with("Backdrop") || name.starts_with("Sky");
}

// The colour a sky quad's texture ends in at its top edge: its top row,
// times the material's colour. A repeating texture has no such edge colour
// (its top edge blends into its bottom row), so it gives none.
std::optional<glm::vec3> top_colour(const Material& material) {
  const Color tint = material.color();
  const TexturePtr texture = material.get_texture("_MainTex");
  if (texture && texture->wrap == TextureWrap::Repeat) return std::nullopt;
  const Color top = texture ? texture->pixel(0, texture->height() - 1) : Color(1, 1, 1, 1);
  return glm::vec3(tint.r * top.r, tint.g * top.g, tint.b * top.b);
}

// True when the ray crosses a sky quad's plane above its top edge, between
// its two sides, where the quad is drawn without fog and ends in the
// camera's background colour: only then does the sky go on above it without
// a seam. A quad lies in its object's XY plane.
bool rises_over_a_sky(const Scene& scene, const Camera& camera, const Ray& ray) {
  const glm::vec3 background(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b);
  bool over = false;
  scene.for_each_object([&](const GameObject& o) {
    const MeshFilter* filter = o.get<MeshFilter>();
    const MeshRenderer* renderer = o.get<MeshRenderer>();
    if (over || !is_sky(o.path()) || !o.active_in_hierarchy() || !filter || !filter->shared_mesh() || !renderer ||
        !renderer->shared_material())
      return;
    const Material& material = *renderer->shared_material();
    const std::optional<glm::vec3> top = top_colour(material);
    if (material.shader().kind() != ShaderKind::Sky || !top || glm::distance(*top, background) > 2.0f / 255.0f) return;
    const Bounds box = filter->shared_mesh()->bounds();
    const glm::mat4 toLocal = o.world_to_local();
    const glm::vec3 origin = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
    const glm::vec3 direction = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
    if (std::abs(direction.z) < 1e-9f) return;
    const float t = -origin.z / direction.z;
    const glm::vec3 p = origin + t * direction;
    over = t > 0.0f && p.x >= box.min.x && p.x <= box.max.x && p.y > box.max.y;
  });
  return over;
}

struct Road {
  const char* script;
  const char* restMark;               // where the scenario's camera comes to rest
  std::vector<const char*> buttons;  // the reveal's buttons, in order
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.script; }

const Road kRoads[] = {
    {"level-full-fight.json", "/FightMarkers/CamFight", {"/FightTest/Panel/Spin", "/FightTest/Panel/TestIt"}},
    {"level-full-freeze.json", "/FreezeMarkers/CamCity", {"/FreezeCanvas/TestButton"}},
    {"level-full-fire.json", "/FireMarkers/CamAim", {}},
    {"level-full-monkeys.json", "/Monkeys/Marks/CamArena", {"/MonkeysCanvas/TestButton"}},
};

const glm::ivec2 kScreens[] = {{540, 960}, {540, 1170}, {768, 1024}, {960, 540}};

void expect_scenery_all_over(const Scene& scene, const Camera& camera) {
  const glm::vec2 size = camera.screen_size();
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      const Ray ray = camera.screen_point_to_ray({size.x * i / 8.0f, size.y * j / 8.0f});
      const Hit hit = first_hit(scene, ray);
      EXPECT_TRUE(hit.path.empty() ? rises_over_a_sky(scene, camera, ray) : !(is_sky(hit.path) && hit.point.y < 0.0f))
          << "at " << scene.time() << " s " << camera.object().path() << "'s ray through (" << i << "/8, "
          << j << "/8) meets " << (hit.path.empty() ? "nothing" : hit.path) << " at height " << hit.point.y;
    }
}

// Checks every fifth frame from the verdict until the camera comes to rest.
// The script taps the reveal's buttons where they stand on a 540x960
// screen, so the run presses them itself, a second apart, once they show.
void expect_scenery_along(const Road& road, glm::ivec2 screen) {
  LevelRun g(-1, road.script);
  g.load();
  g.scene.input().set_screen_size(glm::vec2(screen));
  ASSERT_TRUE(g.run_until([&] { return !g.call_events("majic").empty(); }));
  const GameObject& mark = g.object(road.restMark);
  size_t pressed = 0;
  double lastPress = -1.0;
  for (int checks = 0;; ++checks) {
    ASSERT_LT(checks, 1000) << "the camera never comes to rest at " << road.restMark;
    g.run_frames(5);
    if (pressed < road.buttons.size() && g.on(road.buttons[pressed]) && g.scene.time() > lastPress + 1.0) {
      ASSERT_TRUE(g.component<Button>(road.buttons[pressed++]).press());
      lastPress = g.scene.time();
    }
    const Camera* camera = drawn_camera(g.scene);
    ASSERT_NE(camera, nullptr);
    expect_scenery_all_over(g.scene, *camera);
    if (glm::distance(camera->object().position(), mark.position()) < 1e-3f) return;
  }
}

class GlideView : public ::testing::TestWithParam<Road> {};

// One case per road, so they run in parallel.
TEST_P(GlideView, NoCameraMoveIntoTheScenarioLooksPastTheScenery) {
  for (const glm::ivec2 screen : kScreens) {
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    expect_scenery_along(GetParam(), screen);
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, GlideView, ::testing::ValuesIn(kRoads), [](const auto& info) {
  std::string name = info.param.script;
  name = name.substr(std::string("level-full-").size());
  return name.substr(0, name.find('.'));
});

}  // namespace
}  // namespace mb::test
