/*
 * Collects UI triangles into one vertex list, with batches marking which stretch shares a kind and
 * picture. build_ui_geometry empties the output, walks the canvases from back to front and hands
 * each drawn object's rectangle to add_image and then add_text. Those two open a batch with begin
 * and then cut their shape into triangles; add_triangle counts into the last batch, so begin has
 * to come first. What is appended later is drawn on top.
 */
#include "platform/ui/ui_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font_atlas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace mb {

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr int kRadialSegments = 72;
}  // namespace

void UiGeometry::begin(UiBatchKind kind, const std::string& picture) {
  // Only the last batch can be extended, since joining an earlier one would change what covers
  // what: picture a, a text, then picture a again make three batches.
  if (!batches.empty() && batches.back().kind == kind && batches.back().picture == picture) return;
  batches.push_back({kind, picture, vertices.size(), 0});
}

void UiGeometry::add_triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
  vertices.insert(vertices.end(), {a, b, c});
  batches.back().vertexCount += 3;
}

void UiGeometry::add_quad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color) {
  UiVertex a{min, uvMin, color}, b{{max.x, min.y}, {uvMax.x, uvMin.y}, color};
  UiVertex c{max, uvMax, color}, d{{min.x, max.y}, {uvMin.x, uvMax.y}, color};
  add_triangle(a, b, c);
  add_triangle(a, c, d);
}

// Clockwise from the top, as a fan of triangles from the centre out to the
// rectangle's edge (corners included, so the edge stays straight).
void UiGeometry::add_radial(const UiRect& r, float fill, glm::vec4 color) {
  glm::vec2 c = r.center(), half = r.size() * 0.5f;
  // edge divides by both halves and by the size, so a flat rectangle has to leave here.
  if (half.x <= 0.0f || half.y <= 0.0f) return;
  float end = fill * kTwoPi;
  std::vector<float> angles;
  // Steps of 5 degrees, cut off at the end angle. A fill of 0.1 ends at 36 degrees: steps 0 to 7
  // keep their angles, steps 8 to 72 all become 36, and the last loop skips the repeats.
  for (int i = 0; i <= kRadialSegments; ++i) angles.push_back(std::min(end, kTwoPi * float(i) / kRadialSegments));
  // Angle from straight up to the top right corner; the other three follow by symmetry. With
  // halves of 2 and 1 the corners lie at about 63.4, 116.6, 243.4 and 296.6 degrees.
  float corner = std::atan2(half.x, half.y);
  for (float a : {corner, kTwoPi * 0.5f - corner, kTwoPi * 0.5f + corner, kTwoPi - corner})
    if (a < end) angles.push_back(a);
  std::sort(angles.begin(), angles.end());
  auto edge = [&](float a) {
    glm::vec2 d(std::sin(a), std::cos(a));
    // Stretches d until it meets the first side. With halves of 2 and 1, pointing right gives
    // max(1 / 2, 0) = 0.5 and t = 2, the right edge.
    float t = 1.0f / std::max(std::abs(d.x) / half.x, std::abs(d.y) / half.y);
    glm::vec2 p = glm::clamp(c + d * t, r.min, r.max);  // rounding may step just outside
    return UiVertex{p, (p - r.min) / r.size(), color};
  };
  UiVertex centre{c, {0.5f, 0.5f}, color};
  for (size_t i = 1; i < angles.size(); ++i)
    if (angles[i] > angles[i - 1]) add_triangle(centre, edge(angles[i - 1]), edge(angles[i]));
}

void UiGeometry::add_image(const Image& image, const UiRect& r) {
  float fill = image.fill_amount();
  glm::vec4 color = image.color().vec();
  if (fill <= 0.0f || color.a <= 0.0f || r.size().x <= 0.0f || r.size().y <= 0.0f) return;
  begin(image.picture().empty() ? UiBatchKind::Plain : UiBatchKind::Picture, image.picture());
  switch (image.fill_method()) {
    case FillMethod::Horizontal:
      // The uvs are cut by the same share as the rectangle, so the picture is uncovered from the
      // left and not squeezed: at fill 0.25 a 200 pixel wide image covers 50 pixels and u from 0
      // to 0.25.
      add_quad(r.min, {r.min.x + r.size().x * fill, r.max.y}, {0, 0}, {fill, 1}, color);
      break;
    case FillMethod::Vertical:
      add_quad(r.min, {r.max.x, r.min.y + r.size().y * fill}, {0, 0}, {1, fill}, color);
      break;
    case FillMethod::Radial:
      if (fill >= 1.0f) add_quad(r.min, r.max, {0, 0}, {1, 1}, color);
      else add_radial(r, fill, color);
      break;
  }
}

void UiGeometry::add_text(const Text& text, const UiRect& r, float canvasScale, const FontAtlas* font) {
  if (!font || !font->loaded() || text.text().empty() || text.color().a <= 0.0f) return;
  float px = text.size() * canvasScale;
  if (!(px > 0.0f)) return;
  std::vector<std::string_view> lines;
  std::string_view all = text.text();
  for (size_t start = 0;;) {
    size_t end = all.find('\n', start);
    lines.push_back(all.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  begin(UiBatchKind::Text, "");
  float lineHeight = font->line_height(px);
  // Centre the block of lines vertically; the first baseline sits one ascent below its top.
  float top = r.center().y + lineHeight * float(lines.size()) * 0.5f;
  for (size_t i = 0; i < lines.size(); ++i) {
    float width = font->line_width(lines[i], px);
    float x = text.alignment() == TextAlignment::Left    ? r.min.x
              : text.alignment() == TextAlignment::Right ? r.max.x - width
                                                         : r.center().x - width * 0.5f;
    // Besides the ascent, the last term shares out the height a line has left over: with line
    // height 24, ascent 18 and descent -5 it lowers the baseline by (24 - 18 - 5) / 2 = 0.5
    // pixels.
    float baseline = top - lineHeight * float(i) - font->ascent(px) - (lineHeight - font->ascent(px) + font->descent(px)) * 0.5f;
    float pen = 0.0f;
    for (unsigned c : FontAtlas::decode_utf8(lines[i])) {
      GlyphQuad q = font->glyph(c, px, pen);
      if (q.max.x <= q.min.x) continue;  // spaces
      glm::vec2 origin(x, baseline);
      // Glyph uvs run down the atlas while y runs up: swap v.
      add_quad(origin + q.min, origin + q.max, {q.uvMin.x, q.uvMax.y}, {q.uvMax.x, q.uvMin.y}, text.color().vec());
    }
  }
}

void UiGeometry::add_pause_screen(glm::vec2 window, const FontAtlas* font) {
  constexpr float kReferenceHeight = 960.0f;  // text sizes are for a screen this high
  Image shade;
  shade.set_color(Color(0.05f, 0.05f, 0.1f, 0.6f));
  add_image(shade, UiRect{{0.0f, 0.0f}, window});
  // The height counts only up to 16/9 of the width, so a tall, narrow window does not get larger
  // text: 540x1170 gives 960 / 960 = 1, and 960x540 gives 540 / 960 = 0.5625.
  const float scale = std::min(window.y, window.x * 16.0f / 9.0f) / kReferenceHeight;
  const float middle = window.y * 0.5f;
  Text title;
  title.set_text("PAUSED");
  title.set_size(96.0f);
  title.set_color(Color(1.0f, 1.0f, 1.0f, 1.0f));
  add_text(title, UiRect{{0.0f, middle}, {window.x, middle + 140.0f * scale}}, scale, font);
  Text hint;
  hint.set_text("Tap to go on");
  hint.set_size(44.0f);
  hint.set_color(Color(1.0f, 1.0f, 1.0f, 0.85f));
  add_text(hint, UiRect{{0.0f, middle - 90.0f * scale}, {window.x, middle}}, scale, font);
}

namespace {

// A text grows and shrinks with its rectangle: the scales of its object and
// of those above it, up to the canvas (a popping label keeps its words inside
// its box).
float text_scale(const GameObject& o, const GameObject& canvas) {
  float scale = 1.0f;
  // The canvas's own scale is left out, as the caller brings the canvas in through scale_factor;
  // abs keeps a mirrored object's text from a negative size.
  for (const GameObject* p = &o; p && p != &canvas; p = p->parent()) scale *= std::abs(p->local_scale().y);
  return scale;
}

}  // namespace

void build_ui_geometry(Scene& scene, glm::vec2 windowPixels, const FontAtlas* font, UiGeometry& out) {
  out.clear();
  UiSystem& ui = scene.system<UiSystem>();
  bool menu = false;
  for (Canvas* canvas : ui.canvases_in_draw_order()) {
    if (canvas->whilePaused && !scene.paused()) continue;
    menu = menu || canvas->whilePaused;
    float scale = canvas->scale_factor(windowPixels);
    std::vector<GameObject*> drawn;
    UiSystem::collect_drawn(canvas->object(), drawn);
    for (GameObject* o : drawn) {
      RectTransform* rt = o->get<RectTransform>();
      if (!rt) continue;
      UiRect r = rt->screen_rect(windowPixels);
      // Image before text, so that an object's words lie over its own picture.
      if (Image* image = o->get<Image>(); image && image->enabled()) out.add_image(*image, r);
      if (Text* text = o->get<Text>(); text && text->enabled())
        out.add_text(*text, r, scale * text_scale(*o, canvas->object()), font);
    }
  }
  if (scene.paused() && !menu) out.add_pause_screen(windowPixels, font);  // a scene without a pause menu
}

}  // namespace mb
