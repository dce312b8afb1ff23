#pragma once
// A name looked up for a caller on `at`: "N:name" for the nearest object N on
// the caller's path (itself, its parent, ..., its root) whose scoped name
// `known` accepts, else `name` itself when known. Sounds and haptics find
// their cues so, which lets one class sound and feel different in each place
// it is used. `out` holds the name found (or `name`) and keeps its storage
// from call to call: cues come from frames, which should not allocate.

#include <string>
#include <string_view>

#include "platform/runtime/game_object.h"

namespace mb {

template <class Known>
bool scoped_name(const GameObject& at, std::string_view name, std::string& out, Known&& known) {
  for (const GameObject* o = &at; o; o = o->parent()) {
    out.assign(o->name()).append(":").append(name);
    if (known(out)) return true;
  }
  out.assign(name);
  return known(out);
}

}  // namespace mb
