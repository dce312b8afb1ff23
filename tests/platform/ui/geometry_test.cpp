/*
 * Checks the triangles that the UI geometry code emits, without drawing anything. One test gives a
 * bare Image and a rectangle straight to UiGeometry, while the others load a small scene and let
 * build_ui_geometry fill the vertices and batches. Results are judged by summed triangle area and
 * by vertex positions in window pixels, so a layout is compared with numbers worked out by hand.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/ui/font_atlas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_geometry.h"
#include "platform/ui/ui_rect.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

// Reads the vertices as a plain triangle list and adds half the absolute cross product of each
// triple, so winding does not matter. Overlapping triangles count twice, which makes doubled
// geometry show up as too much area.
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
  // Horizontal 0.3 of 200 x 100 is 6000. Radial 0.125 is a 45 degree sweep, an eighth of 10000, so
  // 1250. The wide rectangle is swept only by 0.5 and 1, because a line through the centre halves
  // any rectangle.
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
    // The right area could still lie in the wrong place, so each vertex must also be within the
    // rectangle.
    for (const UiVertex& v : g.vertices) EXPECT_TRUE(row.rect.contains(v.position));
  }
}

TEST(UiGeometry, APausedSceneIsShadedOverTheWholeWindow) {
  test::SceneFixture f(R"({"objects": [{"name": "Empty"}]})");
  const glm::vec2 window(540, 960);
  UiGeometry g;
  build_ui_geometry(f.scene, window, nullptr, g);
  // Nothing is drawn before the pause, so the area measured afterwards is the shade alone: 540 x
  // 960 = 518400.
  EXPECT_TRUE(g.vertices.empty());
  f.scene.pause("test");
  build_ui_geometry(f.scene, window, nullptr, g);
  EXPECT_NEAR(covered_area(g), window.x * window.y, 0.5f);
  ASSERT_FALSE(g.vertices.empty());
  EXPECT_GT(g.vertices[0].color.a, 0.3f) << "the frozen picture shows dimmed";
}

// A label popping in (its parent scaled up from small) keeps its words
// inside its box at every step of the pop.
TEST(UiGeometry, ATextShrinksWithTheScaleOfItsRectangle) {
  FontAtlas font;
  ASSERT_TRUE(font.load(find_ui_font())) << "the UI font is installed with the build's packages";
  for (float scale : {0.3f, 0.6f, 1.0f}) {
    // Doubled braces come out of fmt::format as single ones; the lone pair after "scale" takes the
    // number.
    SCOPED_TRACE(scale);
    test::SceneFixture f(fmt::format(R"({{"objects": [{{"name": "Canvas", "components": [{{"type": "Canvas"}}], "children": [
      {{"name": "Burst", "scale": {}, "components": [{{"type": "RectTransform", "size": [1000, 520]}}], "children": [
        {{"name": "Title", "components": [{{"type": "RectTransform", "size": [820, 170]}}, {{"type": "Image"}},
          {{"type": "Text", "text": "PERFECT MIX!", "size": 104}}]}}]}}]}}]}})", scale));
    const glm::vec2 window(540, 960);
    UiGeometry g;
    build_ui_geometry(f.scene, window, &font, g);
    UiRect box = f.object("/Canvas/Burst/Title").get<RectTransform>()->screen_rect(window);
    // Starts inside out so that the first text vertex sets both corners. Were no text drawn, the
    // width would stay negative and the last check would fail.
    UiRect words{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const UiBatch& b : g.batches)
      for (size_t i = b.firstVertex; b.kind == UiBatchKind::Text && i < b.firstVertex + b.vertexCount; ++i) {
        // Only Text batches get here: the Title's own Image would otherwise widen the measured
        // words.
        words.min = glm::min(words.min, g.vertices[i].position);
        words.max = glm::max(words.max, g.vertices[i].position);
      }
    EXPECT_GE(words.min.x, box.min.x);
    EXPECT_LE(words.max.x, box.max.x);
    EXPECT_GT(words.size().x, 0.5f * box.size().x) << "the words fill most of the box at each scale";
  }
}

}  // namespace
}  // namespace mb
