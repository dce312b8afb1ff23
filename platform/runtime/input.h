#pragma once
// The game's view of input: one pointer (the mouse or the first finger) and
// named axes. Positions are screen pixels with the origin at the bottom left
// and y up. Devices and scripts feed it once per frame, before any step runs.

#include <map>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace mb {

class Input {
 public:
  bool pointer_down() const { return down_; }      // pressed this frame
  bool pointer_held() const { return held_; }      // down now (also on the frame it was pressed)
  bool pointer_up() const { return up_; }          // released this frame
  glm::vec2 pointer_position() const { return position_; }
  float axis(std::string_view name) const;         // "Horizontal", "Vertical": -1..1
  glm::vec2 screen_size() const { return screenSize_; }
  // The Back key (a phone's back button, Escape) was pressed this frame.
  bool back_pressed() const { return back_; }

  // Feeding side. The scene calls begin_frame before polling its source and
  // end_frame after the frame: edges of the last frame are cleared then, but
  // edges fed between frames (tests, tools) belong to the coming frame.
  // After a frame its edges stay readable until the next one begins.
  void begin_frame() {
    if (!fedSinceFrame_) down_ = up_ = back_ = false;
  }
  void end_frame() { fedSinceFrame_ = false; }
  void press(glm::vec2 position);
  void move(glm::vec2 position) { position_ = position; }
  void release(glm::vec2 position);
  void set_axis(const std::string& name, float value);
  void press_back() { back_ = fedSinceFrame_ = true; }
  void set_screen_size(glm::vec2 size) { screenSize_ = size; }
  void reset();
  // Going on after a pause: the pointer is up, and released this frame when
  // it was held as the pause came (whatever it did meanwhile).
  void let_go_after_pause(bool heldAtPause) {
    down_ = held_ = false;
    up_ = fedSinceFrame_ = heldAtPause;
  }

 private:
  bool down_ = false, held_ = false, up_ = false, back_ = false;
  bool fedSinceFrame_ = false;  // an edge arrived after the last frame ended
  glm::vec2 position_{0.0f};
  glm::vec2 screenSize_{540.0f, 960.0f};
  std::map<std::string, float, std::less<>> axes_;
};

}  // namespace mb
