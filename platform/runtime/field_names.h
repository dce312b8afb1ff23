#pragma once
// The registered scene name of a component's member, found from the
// member's address. Lets fault messages name a field without the name being
// typed a second time at every check.

#include <cstddef>
#include <string_view>
#include <typeindex>

namespace mb {

class Component;

// Noted by ClassBuilder::field for every registered field: `offset` is the
// member's distance from the class's Component base.
void note_field_offset(std::type_index type, std::ptrdiff_t offset, std::string_view name);

// The registered name of the field at `member` inside `owner`; empty when
// that address is no registered field of the owner's class.
std::string_view registered_field_name(const Component& owner, const void* member);

// Classes that check their references every frame mark themselves at
// registration, so that one missing reference is reported once per field
// rather than once per frame.
void note_faults_once(std::type_index type);
bool reports_faults_once(const Component& owner);

}  // namespace mb
