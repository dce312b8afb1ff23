#include "platform/ui/ui_draw.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include <epoxy/gl.h>

#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/runtime/scene.h"
#include "platform/ui/font_atlas.h"
#include "platform/render/gl/gl_resources.h"
#include "platform/ui/ui_geometry.h"

namespace mb {

namespace {

constexpr const char* kFontFile = "fonts/truetype/dejavu/DejaVuSans.ttf";

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uWindow;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uWindow * 2.0 - 1.0, 0.0, 1.0);
})";

// uMode 0: plain colour, 1: picture times colour, 2: font coverage as alpha.
const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
out vec4 outColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  if (uMode == 0) outColor = vColor;
  else if (uMode == 1) outColor = vColor * t;
  else outColor = vec4(vColor.rgb, vColor.a * t.r);
})";

// The font is found in the system's data folders (XDG_DATA_DIRS, with its
// standard default when unset).
std::filesystem::path find_font() {
  const char* env = std::getenv("XDG_DATA_DIRS");
  std::string dirs = env && *env ? env : "/usr/local/share:/usr/share";
  std::stringstream list(dirs);
  for (std::string dir; std::getline(list, dir, ':');) {
    std::filesystem::path candidate = std::filesystem::path(dir) / kFontFile;
    if (!dir.empty() && std::filesystem::exists(candidate)) return candidate;
  }
  return {};
}

}  // namespace

struct UiRenderer::State {
  GLuint program = 0, vao = 0, vbo = 0, white = 0, fontTexture = 0;
  GLint windowUniform = -1, modeUniform = -1;
  size_t vboCapacity = 0;
  FontAtlas font;
  UiGeometry geometry;
  UiTextureLookup lookup;
  std::string problems;  // reported once on the first draw
  bool reported = false;

  // Scene textures uploaded for pictures, re-uploaded when their version changes.
  struct Uploaded {
    std::weak_ptr<Texture> source;
    GLuint id = 0;
    uint64_t version = 0;
  };
  std::map<const Texture*, Uploaded> uploaded;
  std::set<std::string, std::less<>> unknownPictures;
  Scene* scene = nullptr;

  void create();
  void create_program();
  void create_buffers();
  void create_textures();  // a white pixel for plain colour, the font atlas
  void destroy();
  void upload();
  void draw_batches();
  GLuint picture_texture(const std::string& name);
  GLuint upload_texture(const TexturePtr& texture);
};

GLuint UiRenderer::State::upload_texture(const TexturePtr& texture) {
  Uploaded& u = uploaded[texture.get()];
  if (u.source.lock() != texture) {  // a new texture at a recycled address
    if (u.id) glDeleteTextures(1, &u.id);
    u = {texture, 0, 0};
  }
  if (!u.id) glGenTextures(1, &u.id);
  glBindTexture(GL_TEXTURE_2D, u.id);
  if (u.version != texture->version()) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
    GLint filter = texture->filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    GLint wrap = texture->wrap == TextureWrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    u.version = texture->version();
  }
  return u.id;
}

// The caller's lookup first, else the scene's render assets; an unknown name
// is logged once and drawn as plain colour.
GLuint UiRenderer::State::picture_texture(const std::string& name) {
  if (lookup)
    if (GLuint id = lookup(name)) return id;
  RenderSystem* render = scene ? scene->find_system<RenderSystem>() : nullptr;
  if (TexturePtr texture = render ? render->assets().find_texture(name) : nullptr) return upload_texture(texture);
  if (scene && unknownPictures.insert(name).second) scene->log("ui: unknown picture \"" + name + "\"; drawn as plain colour");
  return 0;
}

void UiRenderer::State::create() {
  create_program();
  create_buffers();
  create_textures();
}

void UiRenderer::State::create_program() {
  try {
    program = link_program(kVertexShader, kFragmentShader, "ui");
  } catch (const std::exception& e) {
    problems += e.what();  // reported on the first draw; nothing is drawn
    return;
  }
  windowUniform = glGetUniformLocation(program, "uWindow");
  modeUniform = glGetUniformLocation(program, "uMode");
}

void UiRenderer::State::create_buffers() {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);
}

void UiRenderer::State::create_textures() {
  const unsigned char whitePixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  std::filesystem::path fontFile = find_font();
  if (fontFile.empty() || !font.load(fontFile)) {
    problems += "ui: font DejaVuSans.ttf not found (package fonts-dejavu-core); texts are not drawn";
    return;
  }
  glGenTextures(1, &fontTexture);
  glBindTexture(GL_TEXTURE_2D, fontTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               font.pixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void UiRenderer::State::destroy() {
  for (auto& [key, u] : uploaded) glDeleteTextures(1, &u.id);
  glDeleteTextures(1, &white);
  if (fontTexture) glDeleteTextures(1, &fontTexture);
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(program);
}

// One buffer reused every frame; it only grows.
void UiRenderer::State::upload() {
  size_t bytes = geometry.vertices.size() * sizeof(UiVertex);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  if (bytes > vboCapacity) {
    vboCapacity = std::max(bytes, vboCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), geometry.vertices.data());
}

void UiRenderer::State::draw_batches() {
  for (const UiBatch& batch : geometry.batches) {
    GLuint texture = white;
    int mode = 0;
    if (batch.kind == UiBatchKind::Text) {
      texture = fontTexture;
      mode = 2;
    } else if (batch.kind == UiBatchKind::Picture) {
      if (GLuint t = picture_texture(batch.picture)) {
        texture = t;
        mode = 1;
      }
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(modeUniform, mode);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.firstVertex), static_cast<GLsizei>(batch.vertexCount));
  }
}

UiRenderer::UiRenderer() : state_(std::make_unique<State>()) { state_->create(); }

UiRenderer::~UiRenderer() { state_->destroy(); }

void UiRenderer::set_texture_lookup(UiTextureLookup lookup) { state_->lookup = std::move(lookup); }

void UiRenderer::draw(Scene& scene, glm::ivec2 windowSize) {
  State& s = *state_;
  s.scene = &scene;
  if (!s.reported && !s.problems.empty()) scene.log(s.problems);
  s.reported = true;
  if (windowSize.x <= 0 || windowSize.y <= 0) return;
  build_ui_geometry(scene, glm::vec2(windowSize), s.font.loaded() ? &s.font : nullptr, s.geometry);
  if (s.geometry.vertices.empty() || !s.program) return;

  GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, windowSize.x, windowSize.y);
  glUseProgram(s.program);
  glUniform2f(s.windowUniform, float(windowSize.x), float(windowSize.y));
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(s.vao);
  s.upload();
  s.draw_batches();
  glBindVertexArray(0);
  glUseProgram(0);
  s.scene = nullptr;
  if (depth) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
  if (!blend) glDisable(GL_BLEND);
}

namespace {
// Keeps one renderer per scene; a reload drops it with the scene's systems.
class UiDrawSystem : public SceneSystem {
 public:
  explicit UiDrawSystem(Scene&) {}
  UiRenderer renderer;
};
}  // namespace

void draw_ui(Scene& scene, glm::ivec2 windowSize, const UiTextureLookup& lookup) {
  UiRenderer& renderer = scene.system<UiDrawSystem>().renderer;
  if (lookup) renderer.set_texture_lookup(lookup);
  renderer.draw(scene, windowSize);
}

}  // namespace mb
