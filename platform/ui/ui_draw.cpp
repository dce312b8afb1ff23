/*
 * Turns the scene's UI into batches for the overlay renderer. The font is loaded and copied into a
 * texture once, when a renderer is constructed. Each draw then rebuilds the geometry, gives every
 * batch its fill and texture, and submits both together. The buffers live in the renderer's state
 * and are reused between frames.
 */
#include "platform/ui/ui_draw.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/overlay.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/runtime/scene.h"
#include "platform/ui/font_atlas.h"
#include "platform/ui/ui_geometry.h"

namespace mb {

namespace {
constexpr const char* kFontFile = "fonts/truetype/dejavu/DejaVuSans.ttf";
}  // namespace

// The font is found in the system's data folders (XDG_DATA_DIRS, with its
// standard default when unset).
std::filesystem::path find_ui_font() {
  const char* env = std::getenv("XDG_DATA_DIRS");
  // An empty variable counts as unset.
  std::string dirs = env && *env ? env : "/usr/local/share:/usr/share";
  std::stringstream list(dirs);
  for (std::string dir; std::getline(list, dir, ':');) {
    std::filesystem::path candidate = std::filesystem::path(dir) / kFontFile;
    // The first folder holding the font wins. Empty entries, as in `a::b`, are skipped.
    if (!dir.empty() && std::filesystem::exists(candidate)) return candidate;
  }
  return {};
}

namespace {

// The atlas's coverage in the red channel of a texture the overlay can draw.
TexturePtr font_texture(const FontAtlas& font) {
  auto texture = std::make_shared<Texture>("ui font", FontAtlas::kAtlasSize, FontAtlas::kAtlasSize);
  const std::vector<unsigned char>& coverage = font.pixels();
  for (int y = 0; y < FontAtlas::kAtlasSize; ++y)
    for (int x = 0; x < FontAtlas::kAtlasSize; ++x) {
      // Rows are stored one after another: pixel (3, 2) is byte 2 * 1024 + 3 = 2051. Bytes 0..255
      // become 0..1.
      float c = coverage[static_cast<size_t>(y) * FontAtlas::kAtlasSize + static_cast<size_t>(x)] / 255.0f;
      texture->set_pixel(x, y, Color{c, c, c, 1.0f});
    }
  texture->filter = TextureFilter::Linear;
  texture->wrap = TextureWrap::Clamp;
  return texture;
}

}  // namespace

struct UiRenderer::State {
  FontAtlas font;
  TexturePtr fontTexture;
  UiGeometry geometry;
  std::vector<OverlayBatch> batches;
  std::string problems;  // reported once on the first draw
  bool reported = false;
  std::set<std::string, std::less<>> unknownPictures;

  TexturePtr picture_texture(Scene& scene, const std::string& name);
  void make_batches(Scene& scene);
};

// The scene's render assets; an unknown name is logged once and drawn as
// plain colour.
TexturePtr UiRenderer::State::picture_texture(Scene& scene, const std::string& name) {
  RenderSystem* render = scene.find_system<RenderSystem>();
  // The assets are asked every time, so a texture that becomes available later is used even after
  // its name was logged as unknown.
  if (TexturePtr texture = render ? render->assets().find_texture(name) : nullptr) return texture;
  if (unknownPictures.insert(name).second) scene.log("ui: unknown picture \"" + name + "\"; drawn as plain colour");
  return nullptr;
}

void UiRenderer::State::make_batches(Scene& scene) {
  batches.clear();
  for (const UiBatch& b : geometry.batches) {
    // Starts as plain colour, and a picture batch stays that way when its texture is not found.
    OverlayBatch out{OverlayFill::Plain, nullptr, b.firstVertex, b.vertexCount};
    if (b.kind == UiBatchKind::Text) {
      out.fill = OverlayFill::Coverage;
      out.texture = fontTexture;
    } else if (b.kind == UiBatchKind::Picture) {
      out.texture = picture_texture(scene, b.picture);
      if (out.texture) out.fill = OverlayFill::Picture;
    }
    batches.push_back(std::move(out));
  }
}

UiRenderer::UiRenderer() : state_(std::make_unique<State>()) {
  std::filesystem::path fontFile = find_ui_font();
  // On failure the message waits in `problems`, because no scene is at hand here to log it.
  if (fontFile.empty() || !state_->font.load(fontFile))
    state_->problems = "ui: font DejaVuSans.ttf not found (package fonts-dejavu-core); texts are not drawn";
  else
    state_->fontTexture = font_texture(state_->font);
}

UiRenderer::~UiRenderer() = default;

void UiRenderer::draw(Scene& scene, OverlayRenderer& overlay, glm::ivec2 windowSize) {
  State& s = *state_;
  // Comes before the size check, so a missing font is reported even if the first window has no
  // area.
  if (!s.reported && !s.problems.empty()) scene.log(s.problems);
  s.reported = true;
  if (windowSize.x <= 0 || windowSize.y <= 0) return;
  // A null font tells the geometry builder that there is none to lay out text with.
  build_ui_geometry(scene, glm::vec2(windowSize), s.font.loaded() ? &s.font : nullptr, s.geometry);
  if (s.geometry.vertices.empty()) return;
  s.make_batches(scene);
  overlay.draw_overlay(s.geometry.vertices, s.batches, windowSize);
}

namespace {
// Keeps one renderer per scene; a reload drops it with the scene's systems.
class UiDrawSystem : public SceneSystem {
 public:
  explicit UiDrawSystem(Scene&) {}
  UiRenderer renderer;
};
}  // namespace

void draw_ui(Scene& scene, OverlayRenderer& overlay, glm::ivec2 windowSize) {
  // The first call for a scene constructs the renderer, so that frame also bears the cost of
  // loading the font.
  scene.system<UiDrawSystem>().renderer.draw(scene, overlay, windowSize);
}

}  // namespace mb
