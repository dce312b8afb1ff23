/*
 * Checks where UI elements end up in window pixels and how images and sliders limit their values.
 * Most tests load a small JSON scene under a 1080x1920 canvas, look an object up by path and read
 * its screen rectangle or value. The canvas appears at half scale, so expected pixels are half the
 * canvas units, with y growing upwards from the bottom left corner.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

using test::SceneFixture;

// A 1080x1920 canvas shown in the headless 540x960 window: half scale.
std::string canvas_scene(const std::string& children) {
  // `children` is pasted unparsed into the JSON array, so it must be one object or several
  // separated by commas.
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + children + "]}]}";
}

void expect_rect(const UiRect& r, glm::vec2 min, glm::vec2 max) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f);
  EXPECT_NEAR(r.min.y, min.y, 1e-3f);
  EXPECT_NEAR(r.max.x, max.x, 1e-3f);
  EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

struct LayoutCase {
  const char* name;
  std::string objects;  // children of the canvas
  const char* path;     // the rectangle checked
  glm::vec2 screenMin, screenMax;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, ScreenRectangleFollowsAnchorsPivotAndScale) {
  const LayoutCase& c = GetParam();
  SceneFixture t(canvas_scene(c.objects));
  expect_rect(t.object(c.path).get<RectTransform>()->screen_rect(), c.screenMin, c.screenMax);
}

// "Centred" spans 440..640 by 910..1010 around the canvas centre (540, 960), which halves to
// 220..320 by 455..505. Rows without a size rely on the default of 100 x 100. In
// "ScaledWithItsParent" the parent shrinks to 200 units, with its top right corner at (640, 1060).
// The child shrinks to 50 units and hangs from that corner, giving 590..640 by 1010..1060 before
// halving.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, Layout,
    ::testing::Values(
        LayoutCase{"Centred",
                   R"({"name": "A", "components": [{"type": "RectTransform", "size": [200, 100]}]})",
                   "/Canvas/A", {220, 455}, {320, 505}},
        LayoutCase{"StretchedAlongTheBottom",
                   R"({"name": "A", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
                       "pivot": [0.5, 0], "size": [0, 150], "anchoredPosition": [0, 20]}]})",
                   "/Canvas/A", {0, 10}, {540, 85}},
        LayoutCase{"TopRightCorner",
                   R"({"name": "A", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
                       "pivot": [1, 1], "anchoredPosition": [-10, -10]}]})",
                   "/Canvas/A", {485, 905}, {535, 955}},
        LayoutCase{"InsideItsParent",
                   R"({"name": "P", "components": [{"type": "RectTransform", "size": [400, 400], "anchoredPosition": [100, 0]}],
                       "children": [{"name": "C", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                       "anchorMax": [0, 0], "pivot": [0, 0], "size": [50, 50], "anchoredPosition": [10, 10]}]}]})",
                   "/Canvas/P/C", {225, 385}, {250, 410}},
        LayoutCase{"ScaledWithItsParent",
                   R"({"name": "P", "scale": [0.5, 0.5, 1], "components": [{"type": "RectTransform", "size": [400, 400]}],
                       "children": [{"name": "C", "components": [{"type": "RectTransform", "anchorMin": [1, 1],
                       "anchorMax": [1, 1], "pivot": [1, 1]}]}]})",
                   "/Canvas/P/C", {295, 505}, {320, 530}}),
    [](const auto& info) { return std::string(info.param.name); });

// A 1080x1080 window has a width ratio of 1 and a height ratio of 1080 / 1920 = 0.5625. A match of
// 0 takes the width, 1 the height. At 0.5 the result is the geometric mean, sqrt(0.5625) = 0.75,
// and not the average 0.78125.
TEST(Canvas, ScalesTheReferenceResolutionToTheWindow) {
  struct Row { glm::vec2 window; float match; float scale; };
  for (Row row : {Row{{540, 960}, 0.5f, 0.5f}, Row{{1080, 1080}, 0.5f, 0.75f}, Row{{1080, 1080}, 0.0f, 1.0f},
                  Row{{1080, 1080}, 1.0f, 0.5625f}}) {
    Canvas canvas;
    canvas.match = row.match;
    EXPECT_NEAR(canvas.scale_factor(row.window), row.scale, 1e-4f) << row.window.x << "x" << row.window.y;
  }
}

TEST(RectTransform, PlacedOnAScreenPointUnderAScaledParent) {
  SceneFixture t(canvas_scene(
      R"({"name": "P", "scale": [2, 2, 1], "components": [{"type": "RectTransform", "size": [300, 300], "anchoredPosition": [50, -80]}],
          "children": [{"name": "Crosshair", "components": [{"type": "RectTransform", "size": [40, 40]}]}]})"));
  RectTransform* crosshair = t.object("/Canvas/P/Crosshair").get<RectTransform>();
  // The setter has to undo the parent's offset, its scale of 2 and the canvas scale of 0.5. The
  // parent's centre is at window point (295, 440), so the crosshair needs an offset of (5, 160),
  // the two scales cancelling out.
  crosshair->set_screen_position({300.0f, 600.0f});
  glm::vec2 centre = crosshair->screen_rect().center();
  EXPECT_NEAR(centre.x, 300.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 600.0f, 1e-3f);
}

// With no canvas above it there is no window scale to apply; the result is an empty rectangle, not
// a failure.
TEST(RectTransform, WithoutACanvasHasNoScreenRectangle) {
  SceneFixture t(R"({"objects": [{"name": "Loose", "components": [{"type": "RectTransform"}]}]})");
  UiRect r = t.object("/Loose").get<RectTransform>()->screen_rect();
  EXPECT_EQ(r.size(), glm::vec2(0.0f));
}

TEST(Image, FillAmountStaysWithinZeroAndOne) {
  SceneFixture t(canvas_scene(R"({"name": "Bar", "components": [{"type": "Image", "fillAmount": 3.5}]})"));
  Image* bar = t.object("/Canvas/Bar").get<Image>();
  EXPECT_EQ(bar->fill_amount(), 1.0f);  // as read from the scene
  struct Row { float set, read; };
  // NaN must read back as 0. Comparisons with NaN are false, so a clamp built on them alone can
  // let it through.
  for (Row row : {Row{0.25f, 0.25f}, Row{-0.1f, 0.0f}, Row{1.2f, 1.0f}, Row{NAN, 0.0f}}) {
    bar->set_fill_amount(row.set);
    EXPECT_EQ(bar->fill_amount(), row.read) << row.set;
  }
}

TEST(Slider, ValueStaysWithinItsRange) {
  SceneFixture t(canvas_scene(
      R"({"name": "Temp", "components": [{"type": "Slider", "minValue": 0.02, "maxValue": 2, "value": 7}]})"));
  Slider* slider = t.object("/Canvas/Temp").get<Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 2.0f);  // as read from the scene
  struct Row { float set, read; };
  // The lower limit is 0.02, so 0 is raised to it, and NaN falls back to that minimum as well.
  for (Row row : {Row{0.6f, 0.6f}, Row{0.0f, 0.02f}, Row{5.0f, 2.0f}, Row{NAN, 0.02f}}) {
    slider->set_value(row.set);
    EXPECT_FLOAT_EQ(slider->value(), row.read) << row.set;
  }
  // The NaN row left the value at 0.02, below the new range of 0.5 to 1, so it must rise to 0.5.
  slider->set_range(1.0f, 0.5f);  // backwards: swapped, value re-clamped
  EXPECT_FLOAT_EQ(slider->min_value(), 0.5f);
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
}

TEST(Slider, KeepsItsFillObjectInStep) {
  SceneFixture t(canvas_scene(
      R"({"name": "Bar", "components": [{"type": "RectTransform", "size": [400, 40]},
          {"type": "Slider", "value": 0.25, "fill": "/Canvas/Bar/Fill"}],
          "children": [{"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
          {"type": "Image"}]}]})"));
  // The fill is checked after one frame. Its anchors in the scene stretch it over the whole bar,
  // 200 pixels wide, so the expected 50 pixels can only come from the slider.
  t.run_frames(1);
  UiRect bar = t.object("/Canvas/Bar").get<RectTransform>()->screen_rect();
  UiRect fill = t.object("/Canvas/Bar/Fill").get<RectTransform>()->screen_rect();
  EXPECT_NEAR(fill.size().x, bar.size().x * 0.25f, 1e-3f);
  EXPECT_NEAR(fill.min.x, bar.min.x, 1e-3f);
}

}  // namespace
}  // namespace mb
