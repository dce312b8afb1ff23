/*
 * Draws batches of triangles given in window pixels into the framebuffer that is bound, in the
 * order of the list. The vertices of all batches are uploaded once, and each batch then draws its
 * own range with a fill mode and a texture. Depth test, culling and blending are put back
 * afterwards as they were found; the viewport and blend function stay as set here.
 */
#include "platform/render/gl/gl_overlay.h"

#include <algorithm>
#include <cstddef>

#include "platform/render/gl/gl_resources.h"

namespace mb {

namespace {

// Maps pixels to clip space with y up: in a window 540 wide, x = 270 becomes 0 and x = 540 becomes
// 1.
const char* kVertexShader = R"(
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

// uMode 0: plain colour, 1: picture times colour, 2: coverage as alpha.
const char* kFragmentShader = R"(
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

}  // namespace

GlOverlay::GlOverlay() {
  program_ = link_program(kVertexShader, kFragmentShader, "overlay");
  windowUniform_ = glGetUniformLocation(program_, "uWindow");
  modeUniform_ = glGetUniformLocation(program_, "uMode");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  // The vertex array records the attribute layout together with the buffer bound at each
  // glVertexAttribPointer call, so both are bound first and draw needs to bind only the array.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Room for the busiest screen's panels and texts up front, so a panel
  // coming up mid-scenario does not re-create the buffer in a steady frame.
  vboCapacity_ = kInitialVertices * sizeof(OverlayVertex);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_DYNAMIC_DRAW);
  auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
  glBindVertexArray(0);
}

GlOverlay::~GlOverlay() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

void GlOverlay::upload(GlCounters& counters, std::span<const OverlayVertex> vertices) {
  size_t bytes = vertices.size_bytes();
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  if (bytes > vboCapacity_) {
    // At least doubles, so slow growth does not re-create the store each time: from room for 16384
    // vertices, 20000 give 32768, while 40000 give exactly 40000. The buffer keeps its name, so
    // the vertex array stays valid.
    vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
    counters.buffer_data(GL_ARRAY_BUFFER, vboCapacity_, nullptr, GL_DYNAMIC_DRAW);
  }
  counters.buffer_sub_data(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
}

void GlOverlay::draw(GlResources& resources, std::span<const OverlayVertex> vertices,
                     std::span<const OverlayBatch> batches, glm::ivec2 windowSize) {
  // A window without area, such as a minimised one, would make the shader divide by zero.
  if (vertices.empty() || windowSize.x <= 0 || windowSize.y <= 0) return;
  GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND);
  // Without a depth test, later batches cover earlier ones; without culling, either winding is
  // drawn.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that it adds up as coverage: 0.5 over an opaque pixel gives 0.5 +
  // 1 * 0.5 = 1, where the colour factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, windowSize.x, windowSize.y);
  glUseProgram(program_);
  glUniform2f(windowUniform_, float(windowSize.x), float(windowSize.y));
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  upload(resources.counters(), vertices);
  for (const OverlayBatch& batch : batches) {
    bool textured = batch.texture && batch.fill != OverlayFill::Plain;
    // A batch without a texture is drawn plain whatever its fill. White is bound for it because
    // the shader samples the texture in all modes.
    GLuint texture = textured ? resources.texture(batch.texture) : resources.builtin_texture("White");
    int mode = !textured ? 0 : batch.fill == OverlayFill::Picture ? 1 : 2;
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(modeUniform_, mode);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.firstVertex), static_cast<GLsizei>(batch.vertexCount));
  }
  glBindVertexArray(0);
  glUseProgram(0);
  if (depth) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
  if (!blend) glDisable(GL_BLEND);
}

}  // namespace mb
