#include "app/autoplay/pointer_driver.h"

#include "platform/runtime/input.h"

namespace mb::app {

void PointerDriver::tap(glm::vec2 point) {
  target_ = pressPoint_ = point;
  tapStage_ = TapStage::Press;
}

void PointerDriver::press(glm::vec2 point) {
  target_ = pressPoint_ = point;
  wantHeld_ = true;
}

void PointerDriver::move_to(glm::vec2 point) { target_ = point; }

void PointerDriver::release() { wantHeld_ = false; }

void PointerDriver::feed(Input& input, glm::vec2 screen) {
  if (tapStage_ == TapStage::Press) {
    input.press(target_);
    tapStage_ = TapStage::Release;
    return;
  }
  if (tapStage_ == TapStage::Release) {
    input.release(target_);
    tapStage_ = TapStage::None;
    fedHeld_ = false;
    return;
  }
  const glm::vec2 at = glm::clamp(target_, glm::vec2(0.0f), screen - 1.0f);
  if (wantHeld_ && !fedHeld_) input.press(at);
  else if (!wantHeld_ && fedHeld_) input.release(at);
  else if (wantHeld_ && at != fed_) input.move(at);
  fedHeld_ = wantHeld_;
  fed_ = at;
}

}  // namespace mb::app
