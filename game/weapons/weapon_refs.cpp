/*
 * Finds a component by class name behind a scene reference and switches it on or off, doing
 * nothing more once a missing piece is reported.
 */
#include "game/weapons/weapon_refs.h"

#include <fmt/format.h>

#include "game/flow/scene_refs.h"
#include "platform/runtime/component.h"
#include "platform/runtime/game_object.h"

namespace mb {

Component* require_class(const Component& owner, const ObjectRef& ref, std::string_view field,
                         std::string_view className) {
  GameObject* o = require_object(owner, ref, field);
  // No second report here: the object lookup has already named the missing reference.
  if (!o) return nullptr;
  if (Component* c = o->get_by_class(className)) return c;
  report_scene_fault(owner, field, fmt::format("the object has no {} component", className));
  return nullptr;
}

void set_class_enabled(const Component& owner, const ObjectRef& ref, std::string_view field,
                       std::string_view className, bool on) {
  if (Component* c = require_class(owner, ref, field, className)) c->set_enabled(on);
}

}  // namespace mb
