#pragma once
// One object of a staged weapon step and the destination it glides to: a
// move tween to the destination's world position, a rotate tween to its
// world orientation (built from its world Euler angles).
//
// Both references are checked once when the step builds the move. A missing
// one is reported (scene file, object, component, field) and the tweens on
// that pair are skipped, but a completion step handed to them runs at once:
// the rest of the show still plays instead of stalling before its button.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/runtime/handle.h"

namespace mb {

class Component;

struct StagedMove {
  GameObject* object = nullptr;
  GameObject* destination = nullptr;

  static StagedMove of(const Component& owner, const ObjectRef& object, std::string_view objectField,
                       const ObjectRef& destination, std::string_view destinationField);
  // Entry `index` of an object array and of its destination array.
  static StagedMove entry(const Component& owner, const std::vector<ObjectRef>& objects, std::string_view objectsField,
                          const std::vector<ObjectRef>& destinations, std::string_view destinationsField, size_t index);

  bool ready() const { return object && destination; }
  void move(float seconds, std::function<void()> done = {}) const;
  void rotate(float seconds, std::function<void()> done = {}) const;
};

// A completion step that runs `step` on `owner` if the component still
// exists by then (a removed component's chain ends quietly).
template <class T>
std::function<void()> chain_step(T* owner, void (T::*step)()) {
  return [self = ComponentRef<T>(owner), step] {
    if (T* c = self.get()) (c->*step)();
  };
}

}  // namespace mb
