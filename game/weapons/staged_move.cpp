/*
 * Resolves the two ends of a glide and starts tweens on them with an optional completion step. A
 * pair with a missing end starts no tween but still completes.
 */
#include "game/weapons/staged_move.h"

#include "game/flow/scene_refs.h"
#include "platform/runtime/game_object.h"
#include "platform/tween/tween.h"

namespace mb {

StagedMove StagedMove::of(const Component& owner, const ObjectRef& object, std::string_view objectField,
                          const ObjectRef& destination, std::string_view destinationField) {
  // Braces evaluate left to right and neither lookup depends on the other, so one call can report
  // both ends missing.
  return {require_object(owner, object, objectField), require_object(owner, destination, destinationField)};
}

StagedMove StagedMove::entry(const Component& owner, const std::vector<ObjectRef>& objects,
                             std::string_view objectsField, const std::vector<ObjectRef>& destinations,
                             std::string_view destinationsField, size_t index) {
  return {require_entry(owner, objects, index, objectsField),
          require_entry(owner, destinations, index, destinationsField)};
}

void StagedMove::move(float seconds, std::function<void()> done) const {
  // Here `done` runs before this call returns, not on a later frame, so callers must finish their
  // own setup first.
  if (!ready()) {
    if (done) done();
    return;
  }
  Tween t = tween::move(*object, *destination, seconds);
  if (done) t.on_complete(std::move(done));
}

void StagedMove::rotate(float seconds, std::function<void()> done) const {
  if (!ready()) {
    if (done) done();
    return;
  }
  Tween t = tween::rotate(*object, *destination, seconds);
  if (done) t.on_complete(std::move(done));
}

}  // namespace mb
