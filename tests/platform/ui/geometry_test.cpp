#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "platform/ui/ui_geometry.h"
#include "platform/ui/ui_rect.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

float covered_area(const UiGeometry& g) {
  float area = 0.0f;
  for (size_t i = 0; i + 2 < g.vertices.size(); i += 3) {
    glm::vec2 a = g.vertices[i].position, b = g.vertices[i + 1].position, c = g.vertices[i + 2].position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

TEST(UiGeometry, FilledImageCoversItsFillOfTheRectangle) {
  const UiRect wide{{10, 20}, {210, 120}};    // 200 x 100
  const UiRect square{{0, 0}, {100, 100}};
  // Radial fills sweep an angle; on a square, at multiples of 45 degrees the
  // covered share of the area equals the fill.
  struct Row { FillMethod method; UiRect rect; float fill; float area; };
  for (Row row : {Row{FillMethod::Horizontal, wide, 0.3f, 6000.0f}, Row{FillMethod::Vertical, wide, 0.75f, 15000.0f},
                  Row{FillMethod::Horizontal, wide, 0.0f, 0.0f}, Row{FillMethod::Radial, square, 0.125f, 1250.0f},
                  Row{FillMethod::Radial, square, 0.625f, 6250.0f}, Row{FillMethod::Radial, wide, 1.0f, 20000.0f},
                  Row{FillMethod::Radial, wide, 0.5f, 10000.0f}}) {
    Image image;
    image.set_fill_method(row.method);
    image.set_fill_amount(row.fill);
    UiGeometry g;
    g.add_image(image, row.rect);
    EXPECT_NEAR(covered_area(g), row.area, 0.5f) << int(row.method) << " fill " << row.fill;
    for (const UiVertex& v : g.vertices) EXPECT_TRUE(row.rect.contains(v.position));
  }
}

TEST(UiGeometry, APausedSceneIsShadedOverTheWholeWindow) {
  test::SceneFixture f(R"({"objects": [{"name": "Empty"}]})");
  const glm::vec2 window(540, 960);
  UiGeometry g;
  build_ui_geometry(f.scene, window, nullptr, g);
  EXPECT_TRUE(g.vertices.empty());
  f.scene.pause("test");
  build_ui_geometry(f.scene, window, nullptr, g);
  EXPECT_NEAR(covered_area(g), window.x * window.y, 0.5f);
  ASSERT_FALSE(g.vertices.empty());
  EXPECT_GT(g.vertices[0].color.a, 0.3f) << "the frozen picture shows dimmed";
}

}  // namespace
}  // namespace mb
