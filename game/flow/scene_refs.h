#pragma once
// Checked use of scene-bound references. A missing reference or an array too
// short for the index the game needs is an authoring fault of the scene: it
// is reported as one log line naming the scene file, the object, the
// component and the field, and the game carries on without that piece
// instead of crashing.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/runtime/handle.h"

namespace mb {

class Component;

void report_scene_fault(const Component& owner, std::string_view field, std::string_view problem);

// The object a field refers to, or null after reporting why it is missing.
GameObject* require_object(const Component& owner, const ObjectRef& ref, std::string_view field);
// Entry `index` of an array field, or null after reporting why it is missing.
GameObject* require_entry(const Component& owner, const std::vector<ObjectRef>& refs, size_t index,
                          std::string_view field);

// Switches the referenced object on or off; a missing one is reported.
void set_active_checked(const Component& owner, const ObjectRef& ref, bool on, std::string_view field);
void set_entry_active_checked(const Component& owner, const std::vector<ObjectRef>& refs, size_t index, bool on,
                              std::string_view field);

}  // namespace mb
