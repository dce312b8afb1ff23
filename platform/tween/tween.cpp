/*
 * Front end of the tween system: handles, option setters and makers that hold no tween data and
 * pass every call to the scene's TweenService. A maker reaches the service through the object's
 * scene and returns a Tween holding just scene, slot index and generation. Options and handle
 * calls look that slot up again each time. Ending a tween raises its slot's generation, so an old
 * handle finds nothing even after the slot is reused.
 */
#include "platform/tween/tween.h"

#include <utility>

#include "platform/runtime/component.h"
#include "platform/runtime/game_object.h"
#include "platform/tween/tween_service.h"

namespace mb {

// ---------------------------------------------------------------- handle

bool TweenHandle::running() const {
  const TweenService* service = scene_ ? scene_->find_system<TweenService>() : nullptr;
  const auto* state = service ? service->live(index_, generation_) : nullptr;
  // A tween whose object was destroyed stays Waiting or Playing until the next update ends it, so
  // the object is checked too.
  return state && service->object_of(*state);
}

// The tween is only marked ended here, so running() is false at once; the update walk frees the
// slot later.
void TweenHandle::stop() {
  if (TweenService* service = scene_ ? scene_->find_system<TweenService>() : nullptr)
    service->stop(index_, generation_);
}

// ---------------------------------------------------------------- options

// Options reach a tween only while it waits or plays; on a stale Tween they do nothing.
template <class F>
Tween& Tween::change(F&& apply) {
  TweenService* service = scene_ ? scene_->find_system<TweenService>() : nullptr;
  auto* state = service ? service->live(index_, generation_) : nullptr;
  // `state` refers into a vector that can move when a tween is made, so `apply` must neither make
  // tweens nor keep the reference.
  if (state && service->object_of(*state)) apply(*service, *state, service->details_[index_]);
  return *this;
}

Tween& Tween::delay(float seconds) {
  return change([&](TweenService& service, auto& state, auto& detail) {
    // Replaces whatever delay is left: delay(2) after 0.5 s of waiting waits 2 s more. Negative or
    // non-finite times are logged and become 0.
    if (state.phase == TweenService::Phase::Waiting)
      detail.delaySeconds = service.checked_seconds(*service.object_of(state), state.kind, "delay", seconds);
  });
}

Tween& Tween::ease(Ease kind) {
  return change([&](auto&, auto& state, auto&) { state.easeKind = static_cast<uint8_t>(kind == Ease::Unset ? kDefaultEase : kind); });
}

Tween& Tween::loop(int count, LoopMode mode) {
  return change([&](auto&, auto& state, auto&) {
    // Counts the current play, so on a playing tween it sets what remains. With PingPong, 3 plays
    // end at the target and 2 end back at the start value.
    state.playsLeft = count < 0 ? -1 : (count == 0 ? 1 : count);
    state.pingPong = mode == LoopMode::PingPong;
  });
}

Tween& Tween::unscaled(bool ignoreTimeScale) {
  return change([&](auto&, auto& state, auto&) { state.unscaled = ignoreTimeScale; });
}

Tween& Tween::on_start(std::function<void()> step) { return set_step(Slot::Start, std::move(step)); }
Tween& Tween::on_update(std::function<void()> step) { return set_step(Slot::Update, std::move(step)); }
Tween& Tween::on_complete(std::function<void()> step) { return set_step(Slot::Complete, std::move(step)); }

Tween& Tween::bind(Slot slot, Component& owner, Method step) {
  return set_step(slot, BoundTweenStep{owner.scene().component_slot(owner), step});
}

Tween& Tween::set_step(Slot slot, TweenStep step) {
  return change([&](auto&, auto& state, auto& detail) {
    if (slot == Slot::Start) detail.onStart = std::move(step);
    if (slot == Slot::Complete) detail.onComplete = std::move(step);
    if (slot != Slot::Update) return;
    // Must read `step` before the move below empties it. An empty function clears the update step,
    // and run() can then mark the tween steady again.
    state.hasUpdateStep = TweenService::is_set(step);
    state.steady = false;  // the short path skips update steps
    detail.onUpdate = std::move(step);
  });
}

// ---------------------------------------------------------------- makers

namespace tween {

namespace {
TweenService& service_of(GameObject& object) { return object.scene().system<TweenService>(); }
}  // namespace

Tween move(GameObject& object, glm::vec3 worldTarget, float seconds) {
  return service_of(object).move(object, worldTarget, seconds);
}
// If the destination is destroyed before the start, the tween ends without its completion step;
// once started, it doesn't follow later movement.
Tween move(GameObject& object, const GameObject& destination, float seconds) {
  return service_of(object).move(object, destination, seconds);
}
Tween rotate(GameObject& object, glm::quat worldTarget, float seconds) {
  return service_of(object).rotate(object, worldTarget, seconds);
}
Tween rotate(GameObject& object, const GameObject& destination, float seconds) {
  return service_of(object).rotate(object, destination, seconds);
}
// The end angle is rewritten at the start: from 350 to 10 degrees becomes 350 to 370.
Tween rotate_local(GameObject& object, glm::vec3 eulerDegrees, float seconds) {
  return service_of(object).rotate_local(object, eulerDegrees, seconds);
}
Tween scale(GameObject& object, float to, float seconds) { return service_of(object).scale(object, to, seconds); }
Tween value(GameObject& object, float from, float to, float seconds, std::function<void(float)> setter) {
  return service_of(object).value(object, from, to, seconds, std::move(setter));
}
Tween value(GameObject& object, TweenAccess<float> access, float to, float seconds) {
  return service_of(object).value(object, std::move(access), to, seconds);
}
// A single-axis tween rereads the rectangle before each write; with an empty getter the other
// coordinate is written as 0.
Tween anchored_position(GameObject& object, TweenAccess<glm::vec2> rect, glm::vec2 target, float seconds,
                        TweenAxes axes) {
  return service_of(object).anchored_position(object, std::move(rect), target, seconds, axes);
}
Tween fade(GameObject& object, TweenAccess<Color> image, float alpha, float seconds) {
  return service_of(object).fade(object, std::move(image), alpha, seconds);
}
// Writes alpha as well, so made after a fade on the same graphic it overrides that fade.
Tween color(GameObject& object, TweenAccess<Color> graphic, Color target, float seconds) {
  return service_of(object).color(object, std::move(graphic), target, seconds);
}

}  // namespace tween
}  // namespace mb
