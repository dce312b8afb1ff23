// Screen rays, world-to-screen and the choice of the main camera.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/camera.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

// Checks the mapping between world points and screen pixels, and which camera is picked as the
// main one. The projection tests take their camera from make_camera(), set the screen size on the
// scene's input, and then compare screen_point_to_ray() and world_to_screen() with each other and
// with positions worked out from the camera's pose. Screen coordinates have their origin at the
// bottom left, with z as the distance along the view axis. The fixture's scene owns the objects,
// and each test gets a fresh one.
class CameraTest : public ::testing::Test {
 protected:
  // A camera under a turned parent, so world and local poses differ.
  Camera& make_camera() {
    GameObject& rig = fx.scene.create_object("Rig");
    rig.set_position({1, 2, 3});
    rig.set_euler_angles({0, 30, 0});
    GameObject& eye = fx.scene.create_object("Eye", &rig);
    eye.set_local_position({0, 1, 8});
    eye.set_local_euler_angles({-15, 10, 5});
    Camera* camera = eye.add<Camera>();
    camera->fieldOfView = 50.0f;
    return *camera;
  }

  test::SceneFixture fx;
};

TEST_F(CameraTest, ScreenRayAndWorldToScreenAreInverses) {
  Camera& camera = make_camera();
  fx.scene.input().set_screen_size({540, 960});
  // The centre, two opposite corners and two uneven points, so a swapped axis or a wrong aspect
  // ratio can't cancel out.
  const glm::vec2 pixels[] = {{270, 480}, {0, 0}, {540, 960}, {12.5f, 900}, {400, 33}};
  for (glm::vec2 pixel : pixels) {
    Ray ray = camera.screen_point_to_ray(pixel);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    for (float distance : {0.5f, 5.0f, 80.0f}) {
      glm::vec3 world = ray.point_at(distance);
      glm::vec3 screen = camera.world_to_screen(world);
      EXPECT_NEAR(screen.x, pixel.x, 0.02f) << distance;
      EXPECT_NEAR(screen.y, pixel.y, 0.02f) << distance;
      float along = glm::dot(world - camera.object().position(), camera.object().forward());
      // Screen z is measured along the view axis, not along the ray, so it is shorter than
      // `distance` away from the centre: 80 along a corner ray gives about 70.5. The tolerance
      // grows with it, to about 0.07 there.
      EXPECT_NEAR(screen.z, along, 1e-3f * std::max(1.0f, along));
    }
  }
}

TEST_F(CameraTest, CentreAndEdgesFollowTheFieldOfView) {
  Camera& camera = make_camera();
  fx.scene.input().set_screen_size({540, 960});
  const GameObject& eye = camera.object();
  glm::vec3 ahead = eye.position() + eye.forward() * 5.0f;
  glm::vec3 centre = camera.world_to_screen(ahead);
  EXPECT_NEAR(centre.x, 270.0f, 1e-2f);
  EXPECT_NEAR(centre.y, 480.0f, 1e-2f);
  EXPECT_NEAR(centre.z, 5.0f, 1e-4f);
  // Half the vertical field of view above the view axis is the top edge.
  glm::vec3 top = ahead + eye.up() * (5.0f * std::tan(glm::radians(25.0f)));
  // Half of the 50 degree field of view is 25 degrees, and 5 * tan(25) is about 2.33 units above
  // the axis, which must land on y = 960, the full screen height.
  EXPECT_NEAR(camera.world_to_screen(top).y, 960.0f, 0.05f);
  // A point behind the camera has a negative distance.
  EXPECT_LT(camera.world_to_screen(eye.position() - eye.forward()).z, 0.0f);
}

TEST_F(CameraTest, MainCameraPrefersTheTaggedEnabledOne) {
  GameObject& a = fx.scene.create_object("A");
  Camera* first = a.add<Camera>();
  GameObject& b = fx.scene.create_object("B");
  b.set_tag("MainCamera");
  Camera* tagged = b.add<Camera>();
  // The tagged camera wins although the untagged one was created first.
  EXPECT_EQ(Camera::main(fx.scene), tagged);
  tagged->set_enabled(false);
  EXPECT_EQ(Camera::main(fx.scene), first);
  b.set_active(false);
  tagged->set_enabled(true);
  // The component is enabled again but its object is inactive, which is enough to rule it out.
  EXPECT_EQ(Camera::main(fx.scene), first);
  a.set_active(false);
  EXPECT_EQ(Camera::main(fx.scene), nullptr);
}

}  // namespace
}  // namespace mb
