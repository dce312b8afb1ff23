#pragma once
// What the GPU was given to do in a frame, counted so that it can be held to
// a phone's budget: the data handed to the GL (every buffer and texture
// upload goes through here, and a zero-length update never reaches the GL,
// where WebGL would read it as "the rest of the heap"), and, when counting
// is on, the GL's own pipeline statistics per pass (vertices, primitives,
// fragment shader invocations; GL_ARB_pipeline_statistics_query) and the
// frame's GPU time (timer queries). Queries make every pass wait for the
// GPU, so counting is for measuring runs only (screenshots, benchmarks).
// The browser's GL has neither query; there only the traffic is counted.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/gl/gl_api.h"

namespace mb {

enum class GlPass { Shadow, Main, Post };
constexpr int kGlPassCount = 3;

struct GlPassCounts {
  uint64_t vertices = 0;    // submitted
  uint64_t primitives = 0;  // submitted
  uint64_t fragments = 0;   // fragment shader invocations
};

// One draw call of a frame counted on its own (see GlCounters::set_per_draw).
struct GlDrawCount {
  GlPass pass;
  std::string what;  // object path | mesh | material
  int instances;
  uint64_t fragments, primitives;
};

struct GpuCounts {
  bool pipelineStatistics = false;  // passes[] were counted by the GL
  GlPassCounts passes[kGlPassCount];
  double gpuMs = -1.0;  // -1: no timer queries
  uint64_t uploadBytes = 0;
  int bufferStores = 0;  // buffers created or resized (glBufferData)
  uint64_t gpuMemoryBytes = 0;

  const GlPassCounts& pass(GlPass p) const { return passes[static_cast<int>(p)]; }
  uint64_t vertices() const;
  uint64_t primitives() const;
};

class GlCounters {
 public:
  GlCounters();  // with a current context
  ~GlCounters();
  GlCounters(const GlCounters&) = delete;
  GlCounters& operator=(const GlCounters&) = delete;

  void set_counting(bool on) { counting_ = on; }
  bool counting() const { return counting_; }
  // While counting, each draw between begin_draw and end_draw gets its own
  // counts too (a debug breakdown: every draw waits for the GPU).
  void set_per_draw(bool on) { perDraw_ = on; }
  bool per_draw() const { return counting_ && perDraw_ && has_pipeline_statistics(); }
  void begin_draw(std::string what, int instances);
  void end_draw();
  // The draws counted in the frame `finish` ended last.
  const std::vector<GlDrawCount>& draws() const { return lastDraws_; }
  bool has_pipeline_statistics() const { return pipelineQueries_[0] != 0; }

  // Ends the frame before (if `finish` was not called for it) and starts counting a new one.
  void begin_frame();
  // The draws from here on belong to `pass`.
  void enter(GlPass pass);
  // Ends the frame's queries and returns its counts with `memoryBytes` resident.
  const GpuCounts& finish(uint64_t memoryBytes);
  const GpuCounts& last() const { return last_; }

  // glBufferData and glBufferSubData, counted.
  void buffer_data(GLenum target, size_t bytes, const void* data, GLenum usage);
  void buffer_sub_data(GLenum target, size_t offset, size_t bytes, const void* data);
  // Texture data handed over by other calls.
  void uploaded(size_t bytes) { frame_.uploadBytes += bytes; }

 private:
  void end_pass();
  void restart_pass();

  bool counting_ = false;
  bool open_ = false;  // a frame is being counted
  int pass_ = -1;      // the pass whose queries are running
  GLuint pipelineQueries_[3] = {};  // vertices, primitives, fragments; read at each pass's end
  GLuint timerQuery_ = 0;
  bool timing_ = false;
  GpuCounts frame_, last_;
  bool perDraw_ = false;
  GlDrawCount* openDraw_ = nullptr;  // the draw whose counts the running queries collect
  std::vector<GlDrawCount> draws_, lastDraws_;
};

}  // namespace mb
