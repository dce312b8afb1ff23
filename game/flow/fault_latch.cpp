/*
 * Looks up scene references and reports a missing one once per field name instead of on every
 * call. Lookups return null after a failure, and the two switching methods then do nothing.
 * Failures all pass through report, which remembers the names in `reported_`.
 */
#include "game/flow/fault_latch.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/flow/scene_refs.h"
#include "platform/runtime/game_object.h"

namespace mb {

void FaultLatch::report(const Component& owner, std::string_view field, std::string_view problem) {
  // The field name alone is the key: a different problem under the same name, or the same name
  // from another owner using this latch, is not reported again.
  if (std::find(reported_.begin(), reported_.end(), field) != reported_.end()) return;
  reported_.emplace_back(field);
  report_scene_fault(owner, field, problem);
}

GameObject* FaultLatch::object(const Component& owner, const ObjectRef& ref, std::string_view field) {
  if (GameObject* o = ref.get()) return o;
  report(owner, field, "the object is not set or no longer exists");
  return nullptr;
}

GameObject* FaultLatch::entry(const Component& owner, const std::vector<ObjectRef>& refs, size_t index,
                              std::string_view field) {
  if (index >= refs.size()) {
    // Filed under the list's own name, so a list that is too short is reported once, whichever
    // index was asked for first.
    report(owner, field, fmt::format("needs an entry {} but has {} entries", index, refs.size()));
    return nullptr;
  }
  if (GameObject* o = refs[index].get()) return o;
  // Filed under the entry's name, such as "doors[2]", so each empty entry of a list gets its own
  // report.
  report(owner, fmt::format("{}[{}]", field, index), "the object is not set or no longer exists");
  return nullptr;
}

void FaultLatch::set_active(const Component& owner, const ObjectRef& ref, bool on, std::string_view field) {
  if (GameObject* o = object(owner, ref, field)) o->set_active(on);
}

void FaultLatch::set_entry_active(const Component& owner, const std::vector<ObjectRef>& refs, size_t index, bool on,
                                  std::string_view field) {
  if (GameObject* o = entry(owner, refs, index, field)) o->set_active(on);
}

}  // namespace mb
