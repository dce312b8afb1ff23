/*
 * Queues pointer actions as closures and applies one per poll, in the order queued.
 */
#include "tests/support/pointer_script.h"

namespace mb::test {

void PointerScript::press_at(glm::vec2 pixel) {
  then([pixel](Input& in) { in.press(pixel); });
}

void PointerScript::press() {
  // The position is read when the action runs, not when it is queued, so a press queued after a
  // move lands where that move ended.
  then([](Input& in) { in.press(in.pointer_position()); });
}

void PointerScript::move_to(glm::vec2 pixel) {
  then([pixel](Input& in) { in.move(pixel); });
}

void PointerScript::release() {
  then([](Input& in) { in.release(in.pointer_position()); });
}

void PointerScript::release_at(glm::vec2 pixel) {
  then([pixel](Input& in) { in.release(pixel); });
}

void PointerScript::idle() {
  then([](Input&) {});
}

void PointerScript::poll(Scene&, Input& input) {
  if (frames_.empty()) return;
  frames_.front()(input);
  frames_.pop_front();
}

}  // namespace mb::test
