#pragma once
// One object of a staged step and the destination it glides to: a move
// tween to the destination's world position, a rotate tween to its world
// orientation (built from its world Euler angles). Every staging of the
// game moves its pieces this way.
//
// Both references are checked when the step builds the move. A missing one
// is reported (scene file, object, component, field) and the tweens on that
// pair are skipped, but a completion step handed to them runs at once: the
// rest of the show still plays instead of stalling before its button. The
// completion step is bound to its component: it is skipped once that
// component has been removed.

#include <cstddef>
#include <vector>

#include "platform/runtime/handle.h"
#include "platform/tween/tween.h"

namespace mb {

class Component;

struct StagedMove {
  GameObject* object = nullptr;
  GameObject* destination = nullptr;

  // Fields of `owner`: a reference and its destination.
  static StagedMove of(const Component& owner, const ObjectRef& object, const ObjectRef& destination);
  // Entry `index` of an object array field and of its destination array field.
  static StagedMove entry(const Component& owner, const std::vector<ObjectRef>& objects,
                          const std::vector<ObjectRef>& destinations, size_t index);

  bool ready() const { return object && destination; }
  void move(float seconds) const;
  void rotate(float seconds) const;
  template <class T>
  void move(float seconds, T& owner, void (T::*done)()) const {
    if (ready()) tween::move(*object, *destination, seconds).on_complete(owner, done);
    else (owner.*done)();
  }
  template <class T>
  void rotate(float seconds, T& owner, void (T::*done)()) const {
    if (ready()) tween::rotate(*object, *destination, seconds).on_complete(owner, done);
    else (owner.*done)();
  }
};

}  // namespace mb
