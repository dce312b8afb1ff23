// The camera's glide from the room into the fire city never looks past the
// scenery: every view ray meets drawn scenery, and no ray meets the city's
// sky quad below the ground's level. Such a ray has passed the edge of a
// ground plane with nothing in front of it: the back of the scenery.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/runtime/scene.h"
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

TEST(FireRouteView, TheGlideIntoTheCityNeverLooksUnderTheGround) {
  for (const glm::ivec2 screen :
       {glm::ivec2(540, 960), glm::ivec2(540, 1170), glm::ivec2(768, 1024), glm::ivec2(960, 540)}) {
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    LevelRun g(-1, "level-full-fire.json");
    g.load();
    g.scene.input().set_screen_size(glm::vec2(screen));
    ASSERT_TRUE(g.run_until([&] { return g.on("/FireCity"); }));
    const GameObject& mark = g.object("/FireMarkers/CamAim");
    int frames = 0;
    bool arrived = false;
    while (!arrived) {
      g.run_frames(5);
      const Camera* camera = Camera::main(g.scene);
      ASSERT_NE(camera, nullptr);
      arrived = glm::distance(camera->object().position(), mark.position()) < 1e-3f;
      ASSERT_LT(++frames, 100) << "the camera never arrives";
      const glm::vec2 size = camera->screen_size();
      for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
          const Ray ray = camera->screen_point_to_ray({size.x * i / 8.0f, size.y * j / 8.0f});
          const Hit hit = first_hit(g.scene, ray);
          EXPECT_TRUE(!hit.path.empty() && !(hit.path == "/FireCity/Sky" && hit.point.y < 0.0f))
              << "at " << g.scene.time() << " s the ray through (" << i << "/8, " << j << "/8) meets "
              << (hit.path.empty() ? "nothing" : hit.path) << " at height " << hit.point.y;
        }
    }
  }
}

}  // namespace
}  // namespace mb::test
