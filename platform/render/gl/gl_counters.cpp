/*
 * Counts a frame's uploads and, while counting is on, runs GL queries around each pass and the
 * whole frame. begin_frame opens the frame, enter switches passes and finish closes it and
 * publishes the totals, which stay readable while the next frame is gathered. For per-draw figures
 * the pass's queries are cut before and after the draw, and each slice is added to the pass as
 * well.
 */
#include "platform/render/gl/gl_counters.h"

namespace mb {

#ifndef __EMSCRIPTEN__
namespace {
// Same order as pipelineQueries_ and the values read in end_pass: vertices, primitives, fragments.
const GLenum kPipelineTargets[3] = {GL_VERTICES_SUBMITTED_ARB, GL_PRIMITIVES_SUBMITTED_ARB,
                                    GL_FRAGMENT_SHADER_INVOCATIONS_ARB};
}  // namespace
#endif

uint64_t GpuCounts::vertices() const {
  uint64_t n = 0;
  for (const GlPassCounts& p : passes) n += p.vertices;
  return n;
}

uint64_t GpuCounts::primitives() const {
  uint64_t n = 0;
  for (const GlPassCounts& p : passes) n += p.primitives;
  return n;
}

GlCounters::GlCounters() {
#ifndef __EMSCRIPTEN__
  // Without the extension the ids stay 0, which has_pipeline_statistics reports as unsupported.
  if (epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) glGenQueries(3, pipelineQueries_);
  glGenQueries(1, &timerQuery_);  // timer queries are core in GL 3.3
#endif
}

GlCounters::~GlCounters() {
#ifndef __EMSCRIPTEN__
  if (pipelineQueries_[0]) glDeleteQueries(3, pipelineQueries_);
  if (timerQuery_) glDeleteQueries(1, &timerQuery_);
#endif
}

void GlCounters::begin_frame() {
  // GL allows one running query per target, so a frame left open must end before its timer query
  // is begun again.
  if (open_) finish(last_.gpuMemoryBytes);
  frame_ = {};
  draws_.clear();
  openDraw_ = nullptr;
  open_ = true;
  pass_ = -1;
#ifndef __EMSCRIPTEN__
  // Fixed for the whole frame, so finish still ends the query if counting is switched off midway.
  timing_ = counting_ && timerQuery_;
  if (timing_) glBeginQuery(GL_TIME_ELAPSED, timerQuery_);
#endif
}

void GlCounters::enter(GlPass pass) {
  if (!counting_ || !open_ || !has_pipeline_statistics() || pass_ == static_cast<int>(pass)) return;
  end_pass();
  pass_ = static_cast<int>(pass);
#ifndef __EMSCRIPTEN__
  for (int k = 0; k < 3; ++k) glBeginQuery(kPipelineTargets[k], pipelineQueries_[k]);
#endif
}

// Waits for the pass's results: counting trades speed for exact figures.
void GlCounters::end_pass() {
  if (pass_ < 0) return;
#ifndef __EMSCRIPTEN__
  GLuint64 value[3] = {};
  for (int k = 0; k < 3; ++k) glEndQuery(kPipelineTargets[k]);
  for (int k = 0; k < 3; ++k) glGetQueryObjectui64v(pipelineQueries_[k], GL_QUERY_RESULT, &value[k]);
  // Added rather than assigned, as a pass may be entered several times a frame, once per camera
  // for example.
  GlPassCounts& counts = frame_.passes[pass_];
  counts.vertices += value[0];
  counts.primitives += value[1];
  counts.fragments += value[2];
  if (openDraw_) {
    openDraw_->primitives += value[1];
    openDraw_->fragments += value[2];
    openDraw_ = nullptr;
  }
#endif
  pass_ = -1;
}

// Ends the pass's running queries and starts them again (its counts go on).
void GlCounters::restart_pass() {
  // end_pass resets pass_ to -1, so the number is kept to resume the same pass.
  const int pass = pass_;
  end_pass();
  pass_ = pass;
#ifndef __EMSCRIPTEN__
  for (int k = 0; k < 3; ++k) glBeginQuery(kPipelineTargets[k], pipelineQueries_[k]);
#endif
}

void GlCounters::begin_draw(std::string what, int instances) {
  if (!per_draw() || pass_ < 0) return;
  // Credits the work so far to the pass alone and clears openDraw_. That must come before
  // push_back, which may move the vector's elements; the pointer is taken afterwards.
  restart_pass();
  draws_.push_back({static_cast<GlPass>(pass_), std::move(what), instances, 0, 0});
  openDraw_ = &draws_.back();
}

void GlCounters::end_draw() {
  if (openDraw_) restart_pass();
}

const GpuCounts& GlCounters::finish(uint64_t memoryBytes) {
  // A second call for the same frame returns the same counts.
  if (!open_) return last_;
  frame_.pipelineStatistics = counting_ && has_pipeline_statistics();
  end_pass();
#ifndef __EMSCRIPTEN__
  if (timing_) {
    glEndQuery(GL_TIME_ELAPSED);
    GLuint64 nanoseconds = 0;
    glGetQueryObjectui64v(timerQuery_, GL_QUERY_RESULT, &nanoseconds);
    frame_.gpuMs = static_cast<double>(nanoseconds) / 1e6;
    timing_ = false;
  }
#endif
  frame_.gpuMemoryBytes = memoryBytes;
  last_ = frame_;
  lastDraws_.swap(draws_);
  open_ = false;
  return last_;
}

void GlCounters::buffer_data(GLenum target, size_t bytes, const void* data, GLenum usage) {
  // Null data only reserves storage: it counts as a buffer store but adds no upload bytes.
  glBufferData(target, static_cast<GLsizeiptr>(bytes), bytes ? data : nullptr, usage);
  frame_.bufferStores++;
  if (data) frame_.uploadBytes += bytes;
}

void GlCounters::buffer_sub_data(GLenum target, size_t offset, size_t bytes, const void* data) {
  if (bytes == 0) return;
  glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
  frame_.uploadBytes += bytes;
}

}  // namespace mb
