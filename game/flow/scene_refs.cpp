/*
 * Resolves scene references and turns a missing one into a log line and a null result. The
 * set_active functions go through the require functions, which report by way of
 * report_scene_fault, so a caller needs a null check but no report of its own. Nothing here
 * remembers earlier reports: a failing call made every frame logs every frame.
 */
#include "game/flow/scene_refs.h"

#include <fmt/format.h>

#include "platform/runtime/scene.h"

namespace mb {

void report_scene_fault(const Component& owner, std::string_view field, std::string_view problem) {
  Scene& scene = owner.scene();
  scene.log(fmt::format("{}: {}: {}.{}: {}", scene.source_name(), owner.object().path(), owner.class_name(), field,
                        problem));
}

GameObject* require_object(const Component& owner, const ObjectRef& ref, std::string_view field) {
  if (GameObject* o = ref.get()) return o;
  report_scene_fault(owner, field, "the object is not set or no longer exists");
  return nullptr;
}

GameObject* require_entry(const Component& owner, const std::vector<ObjectRef>& refs, size_t index,
                          std::string_view field) {
  // Checked before indexing, so an empty array is reported too: index 0 gives "needs an entry 0
  // but has 0 entries".
  if (index >= refs.size()) {
    report_scene_fault(owner, field, fmt::format("needs an entry {} but has {} entries", index, refs.size()));
    return nullptr;
  }
  if (GameObject* o = refs[index].get()) return o;
  // The index joins the field name, so entry 2 of people is logged as people[2].
  report_scene_fault(owner, fmt::format("{}[{}]", field, index), "the object is not set or no longer exists");
  return nullptr;
}

void set_active_checked(const Component& owner, const ObjectRef& ref, bool on, std::string_view field) {
  if (GameObject* o = require_object(owner, ref, field)) o->set_active(on);
}

void set_entry_active_checked(const Component& owner, const std::vector<ObjectRef>& refs, size_t index, bool on,
                              std::string_view field) {
  if (GameObject* o = require_entry(owner, refs, index, field)) o->set_active(on);
}

}  // namespace mb
