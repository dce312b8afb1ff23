/*
 * Turns requests for taps and holds into at most one pointer action per call of next(). Requests
 * only record what is wanted; next() compares that with what was last sent and returns the
 * difference.
 */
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

std::optional<PointerAction> PointerDriver::next(glm::vec2 screen) {
  using Kind = PointerAction::Kind;
  // A pending tap goes ahead of any hold or move and takes two calls.
  if (tapStage_ == TapStage::Press) {
    tapStage_ = TapStage::Release;
    return PointerAction{Kind::Press, target_};
  }
  if (tapStage_ == TapStage::Release) {
    tapStage_ = TapStage::None;
    fedHeld_ = false;
    return PointerAction{Kind::Release, target_};
  }
  // The last pixel is size minus one: x ends at 1079 on a width of 1080.
  const glm::vec2 at = glm::clamp(target_, glm::vec2(0.0f), screen - 1.0f);
  std::optional<PointerAction> action;
  // Only the latest wish counts, so a press withdrawn before this call sends nothing.
  if (wantHeld_ && !fedHeld_) action = PointerAction{Kind::Press, at};
  else if (!wantHeld_ && fedHeld_) action = PointerAction{Kind::Release, at};
  else if (wantHeld_ && at != fed_) action = PointerAction{Kind::Move, at};
  fedHeld_ = wantHeld_;
  fed_ = at;
  return action;
}

void PointerDriver::feed(Input& input, glm::vec2 screen) {
  std::optional<PointerAction> action = next(screen);
  if (!action) return;
  switch (action->kind) {
    case PointerAction::Kind::Press: input.press(action->at); break;
    case PointerAction::Kind::Move: input.move(action->at); break;
    case PointerAction::Kind::Release: input.release(action->at); break;
  }
}

}  // namespace mb::app
