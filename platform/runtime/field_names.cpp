/*
 * Keeps two process-wide tables keyed by component class, one listing member offsets with their
 * registered names and one marking classes whose faults are reported once; lookups use the owner's
 * exact runtime type.
 */
#include "platform/runtime/field_names.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/component.h"

namespace mb {

namespace {

using Offsets = std::map<std::type_index, std::vector<std::pair<std::ptrdiff_t, std::string>>>;

// Filled by the static registrations before main(), like the registry, and
// only read afterwards.
Offsets& offsets() {
  // Built on first call, so registrations in other files can use it whatever order their static
  // initialisers run in.
  static Offsets table;
  return table;
}

std::set<std::type_index>& once_classes() {
  static std::set<std::type_index> classes;
  return classes;
}

}  // namespace

void note_faults_once(std::type_index type) { once_classes().insert(type); }

bool reports_faults_once(const Component& owner) { return once_classes().count(typeid(owner)) != 0; }

void note_field_offset(std::type_index type, std::ptrdiff_t offset, std::string_view name) {
  offsets()[type].emplace_back(offset, std::string(name));
}

std::string_view registered_field_name(const Component& owner, const void* member) {
  auto it = offsets().find(typeid(owner));
  if (it == offsets().end()) return {};
  // Measured from the Component base, as the noted offsets are, so the two compare directly.
  const std::ptrdiff_t offset = static_cast<const char*>(member) - reinterpret_cast<const char*>(&owner);
  for (const auto& [at, name] : it->second)
    if (at == offset) return name;
  return {};
}

}  // namespace mb
