#pragma once
// Switching components of other weapon and effect classes, reached by their
// registered class name so the staging needs none of their headers.

#include <string_view>

#include "platform/runtime/handle.h"

namespace mb {

class Component;

// The first live component of class `className` on the referenced object,
// or null after reporting which of the two is missing.
Component* require_class(const Component& owner, const ObjectRef& ref, std::string_view field,
                         std::string_view className);
// Enables or disables that component; a missing one is reported.
void set_class_enabled(const Component& owner, const ObjectRef& ref, std::string_view field,
                       std::string_view className, bool on);

}  // namespace mb
