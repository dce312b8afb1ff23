#pragma once
// Tweens: move, turn, scale and fade things over time.
//
//   tween::move(gun, destination, 1.5f).on_complete(*this, &Staging::next_step);
//   TweenHandle wobble = tween::rotate_local(body, {1, 0, 0}, 0.1f).loop(-1, LoopMode::PingPong);
//   wobble.stop();  // no completion step
//
// Rules every tween follows:
//   - Start values and targets are read when the tween starts, i.e. in the
//     first timer phase after its delay is over, not when it is created.
//   - A tween runs on scaled game time (at time scale 0 it holds) unless
//     given `.unscaled()`; its delay runs on the same clock.
//   - Tweens advance in the timer phase. One made in a frame up to and
//     during that phase starts there (targets read) and first advances in
//     the next frame; one made later in the frame, or between frames,
//     starts and advances in the next timer phase. Either way it ends
//     `delay + duration` of its clock after the time at which it was made.
//   - Several tweens on one object run side by side; none stops another.
//     When two write the same value, the one made later wins.
//   - When its object is destroyed a tween ends quietly: no completion step.
//   - Completion steps may start tweens (also on the same object) and may
//     destroy objects.
//   - A step bound to a component (`on_complete(*this, &T::step)`) is
//     skipped once that component is removed or its object destroyed. Bind
//     component steps this way rather than capturing `this`, which would
//     dangle when the component goes before the tween ends.
//   - Tweens keep running while their object is switched off.
// Options are set right after the tween is made, in the same statement or
// at least before the next timer phase; a `Tween` is not kept around, a
// `TweenHandle` is.

#include <cstdint>
#include <functional>
#include <type_traits>
#include <variant>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/color.h"
#include "platform/runtime/handle.h"
#include "platform/tween/easing.h"

namespace mb {

class Component;
class GameObject;
class Scene;

// A step of a component, called only while that component still exists.
// Held by value beside the plain steps: binding one allocates nothing.
struct BoundTweenStep {
  SlotId owner;
  void (Component::*step)() = nullptr;
};
using TweenStep = std::variant<std::function<void()>, BoundTweenStep>;

enum class LoopMode : uint8_t {
  Restart,   // each play runs from the start value to the end value
  PingPong,  // plays alternate: there, back, there, ...
};

enum class TweenAxes : uint8_t { X, Y, Both };

// How a tween reads and writes a value it does not own (UI rectangles,
// images, texts, component fields). `get` may be empty where the kind does
// not read the value.
template <class T>
struct TweenAccess {
  std::function<T()> get;
  std::function<void(const T&)> set;
};

// A checked handle to a tween. Cheap to copy; stale handles are harmless.
// A handle belongs to one run of its scene: do not keep one across a reload.
class TweenHandle {
 public:
  TweenHandle() = default;
  // True while the tween waits out its delay or plays; false once it has
  // completed, was stopped or its object is gone.
  bool running() const;
  // Ends the tween where it is, without its completion step. No-op when it
  // is not running.
  void stop();

 protected:
  friend class TweenService;
  TweenHandle(Scene* scene, uint32_t index, uint32_t generation)
      : scene_(scene), index_(index), generation_(generation) {}
  Scene* scene_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0 is never live
};

// A freshly made tween, for setting its options. Every option returns the
// tween, so options chain; a Tween converts to a TweenHandle for keeping.
class Tween : public TweenHandle {
 public:
  Tween& delay(float seconds);             // wait before starting [0]
  Tween& ease(Ease kind);                  // [Ease::Unset = kDefaultEase]
  Tween& loop(int count, LoopMode mode = LoopMode::Restart);  // plays in all; -1 = endless [1]
  Tween& unscaled(bool ignoreTimeScale = true);               // [false]
  Tween& on_start(std::function<void()> step);     // when the delay is over, after reading the targets
  Tween& on_update(std::function<void()> step);    // after each new value, the final one included
  Tween& on_complete(std::function<void()> step);  // after the last play; never after stop()

  // The same steps bound to a component: skipped once `owner` is removed or
  // its object destroyed.
  template <class T>
    requires std::is_base_of_v<Component, T>
  Tween& on_start(T& owner, void (T::*step)()) { return bind(Slot::Start, owner, static_cast<Method>(step)); }
  template <class T>
    requires std::is_base_of_v<Component, T>
  Tween& on_update(T& owner, void (T::*step)()) { return bind(Slot::Update, owner, static_cast<Method>(step)); }
  template <class T>
    requires std::is_base_of_v<Component, T>
  Tween& on_complete(T& owner, void (T::*step)()) { return bind(Slot::Complete, owner, static_cast<Method>(step)); }

 private:
  friend class TweenService;
  using TweenHandle::TweenHandle;
  using Method = void (Component::*)();
  enum class Slot : uint8_t { Start, Update, Complete };
  template <class F> Tween& change(F&& apply);
  Tween& set_step(Slot slot, TweenStep step);
  Tween& bind(Slot slot, Component& owner, Method step);
};

namespace tween {

// Object transforms. Targets given as objects are read when the tween starts.
Tween move(GameObject& object, glm::vec3 worldTarget, float seconds);
Tween move(GameObject& object, const GameObject& destination, float seconds);  // to its world position
Tween rotate(GameObject& object, glm::quat worldTarget, float seconds);
// To the orientation built from the destination's world Euler angles.
Tween rotate(GameObject& object, const GameObject& destination, float seconds);
// To local Euler angles (degrees), each angle taking the short way round.
Tween rotate_local(GameObject& object, glm::vec3 eulerDegrees, float seconds);
// Uniform local scale: all three axes end at `to`.
Tween scale(GameObject& object, float to, float seconds);

// A float through a setter (and a getter for the start value). `object`
// owns the tween: destroying it ends the tween.
Tween value(GameObject& object, float from, float to, float seconds, std::function<void(float)> setter);
Tween value(GameObject& object, TweenAccess<float> access, float to, float seconds);

// UI kinds, over accessors to the UI component's values.
// Anchored position of a rectangle; with X or Y only that coordinate changes.
Tween anchored_position(GameObject& object, TweenAccess<glm::vec2> rect, glm::vec2 target, float seconds,
                        TweenAxes axes = TweenAxes::Both);
// The alpha of an image's colour; the other channels are left as they are.
Tween fade(GameObject& object, TweenAccess<Color> image, float alpha, float seconds);
// The whole colour of an image or text.
Tween color(GameObject& object, TweenAccess<Color> graphic, Color target, float seconds);

}  // namespace tween
}  // namespace mb
