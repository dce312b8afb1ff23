#pragma once
// Diagnostic lines for development views (`scene.system<DebugLines>()`).
// Code adds lines during a frame; at the frame's render phase they become
// the frame's finished set, which a development view or a test reads until
// the next render phase. They have no effect on play and are never drawn by
// the game's own renderer.

#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/color.h"
#include "platform/runtime/scene.h"

namespace mb {

class DebugLines : public SceneSystem {
 public:
  struct Line {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    Color color;
  };

  // Room for a frame's lines from the start: adding them allocates nothing.
  explicit DebugLines(Scene&) {
    pending_.reserve(kReservedLines);
    finished_.reserve(kReservedLines);
  }

  void draw_line(glm::vec3 from, glm::vec3 to, Color color) { pending_.push_back({from, to, color}); }
  // The lines added during the last frame that reached its render phase.
  const std::vector<Line>& last_frame() const { return finished_; }

  void render() override;

 private:
  static constexpr size_t kReservedLines = 64;
  std::vector<Line> pending_;
  std::vector<Line> finished_;
};

}  // namespace mb
