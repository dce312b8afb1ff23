/*
 * Resolves both ends of a staged step when it is built, and starts a tween only if both exist. The
 * two lookups are independent, so a step missing both references reports both. Without the ready()
 * test, null would be dereferenced.
 */
#include "game/common/staged_move.h"

#include "game/common/scene_refs.h"
#include "platform/runtime/game_object.h"

namespace mb {

StagedMove StagedMove::of(const Component& owner, const ObjectRef& object, const ObjectRef& destination) {
  return {refs::object(owner, object), refs::object(owner, destination)};
}

StagedMove StagedMove::entry(const Component& owner, const std::vector<ObjectRef>& objects,
                             const std::vector<ObjectRef>& destinations, size_t index) {
  return {refs::entry(owner, objects, index), refs::entry(owner, destinations, index)};
}

void StagedMove::move(float seconds) const {
  if (ready()) tween::move(*object, *destination, seconds);
}

void StagedMove::rotate(float seconds) const {
  if (ready()) tween::rotate(*object, *destination, seconds);
}

}  // namespace mb
