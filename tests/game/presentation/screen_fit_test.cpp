// The camera sees at least as wide as on the 9:16 layout screen, whatever
// the phone's shape, and a taller phone's extra height is shared evenly
// above and below (by default), so the top of the screen is not a third
// empty sky. A tablet sees
// a little more above; a landscape screen holds the band from 0.66 below to
// 1.2 above of the layout screen's half height, the floor in front cut off.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

struct Shape {
  const char* name;
  glm::vec2 size;
  float fieldOfView;  // expected vertical degrees
  float belowDegrees;  // expected angle of the bottom edge under the view direction
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

class ScreenFitShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenFitShapes, KeepsTheReferenceWidthInView) {
  const Shape& shape = GetParam();
  SceneFixture s(R"({"objects": [{"name": "Cam", "tag": "MainCamera",
    "components": [{"type": "Camera", "fieldOfView": 45}, {"type": "ScreenFit"}]}]})");
  s.scene.input().set_screen_size(shape.size);
  s.run_frames(1);
  const Camera& camera = *s.object("/Cam").get<Camera>();
  EXPECT_NEAR(camera.fieldOfView, shape.fieldOfView, 0.05f);
  const float halfWidthTan = std::tan(glm::radians(camera.fieldOfView) * 0.5f) * camera.aspect();
  EXPECT_GE(halfWidthTan, std::tan(glm::radians(30.0f)) * 9.0f / 16.0f - 1e-4f) << "as wide as the layout screen";

  const auto degrees_below = [&](float y) {
    const glm::vec3 d = camera.screen_point_to_ray({shape.size.x * 0.5f, y}).direction;
    return glm::degrees(std::atan2(-d.y, -d.z));
  };
  EXPECT_NEAR(degrees_below(0.0f), shape.belowDegrees, 0.05f) << "bottom edge";
  const auto tan_of = [](float degrees) { return std::tan(glm::radians(degrees)); };
  EXPECT_NEAR(tan_of(-degrees_below(shape.size.y)), 2.0f * tan_of(shape.fieldOfView * 0.5f) - tan_of(shape.belowDegrees),
              1e-3f)
      << "top edge: the rest of the height";
  const glm::vec3 ahead = camera.world_to_screen({0.0f, 0.0f, -10.0f});
  EXPECT_NEAR(ahead.y, shape.size.y * 0.5f * (1.0f - camera.lensShift), 0.5f) << "drawn as the ray test sees it";
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenFitShapes,
                         ::testing::Values(Shape{"Portrait9x16", {540, 960}, 60.0f, 30.0f},
                                           Shape{"Dense9x16", {1080, 1920}, 60.0f, 30.0f},
                                           Shape{"Tall19_5x9", {540, 1170}, 70.27f, 35.14f},
                                           Shape{"Tall21x9", {540, 1260}, 74.31f, 37.15f},
                                           Shape{"Tablet3x4", {768, 1024}, 62.45f, 30.0f},
                                           Shape{"Landscape16x9", {960, 540}, 56.47f, 20.86f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Absurd framing values are named once and the camera keeps its own angle.
TEST(ScreenFit, AbsurdValuesAreNamedAndTheCameraKeepsItsAngle) {
  struct Case {
    const char* fields;
    const char* named;
  };
  const Case cases[] = {{R"("landscapeTop": -1, "landscapeBottom": 0.5)", "landscapeTop"},
                        {R"("referenceAspect": 0)", "referenceAspect"},
                        {R"("referenceFieldOfView": 400)", "referenceFieldOfView"},
                        {R"("landscapeStages": ["/Cam"], "landscapeStageBands": [[0.5, -0.5]])", "landscapeStageBands"},
                        {R"("landscapeStageBands": [[-1, 1]])", "landscapeStageBands"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    SceneFixture s(std::string(R"({"objects": [{"name": "Cam", "tag": "MainCamera",
      "components": [{"type": "Camera", "fieldOfView": 45}, {"type": "ScreenFit", )") + c.fields + "}]}]}");
    s.scene.input().set_screen_size({960, 540});
    s.run_frames(3);
    EXPECT_EQ(s.log_count(std::string("ScreenFit.") + c.named), 1);
    EXPECT_FLOAT_EQ(s.object("/Cam").get<Camera>()->fieldOfView, 45.0f);
  }
}

// While a named stage is on, a landscape screen holds that stage's band;
// once it is off, the default band again.
TEST(ScreenFit, AStageThatIsOnHoldsItsOwnLandscapeBand) {
  SceneFixture s(R"({"objects": [{"name": "Stage"}, {"name": "Cam", "tag": "MainCamera",
    "components": [{"type": "Camera"},
      {"type": "ScreenFit", "landscapeStages": ["/Stage"], "landscapeStageBands": [[-1, 1]]}]}]})");
  s.scene.input().set_screen_size({960, 540});
  const Camera& camera = *s.object("/Cam").get<Camera>();
  const auto bottom_degrees = [&] {
    const glm::vec3 d = camera.screen_point_to_ray({480.0f, 0.0f}).direction;
    return glm::degrees(std::atan2(-d.y, -d.z));
  };
  s.run_frames(1);
  EXPECT_NEAR(bottom_degrees(), 30.0f, 0.05f) << "the reference's own bottom edge";
  EXPECT_NEAR(camera.fieldOfView, 60.0f, 0.05f);
  s.object("/Stage").set_active(false);
  s.run_frames(1);
  EXPECT_NEAR(bottom_degrees(), 20.86f, 0.05f) << "the default band's bottom";
}

}  // namespace
}  // namespace mb::test
