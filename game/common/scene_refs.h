#pragma once
// Checked use of scene-bound references. A missing reference, an array too
// short for the index the game needs, or a referenced object without the
// component it should carry is an authoring fault of the scene: it is
// reported as one log line naming the scene file, the object, the component
// and the field, and the game carries on without that piece instead of
// crashing.
//
// A class whose steps check their references every frame registers with
// `c.report_faults_once()`: each field of such a component is reported once,
// so one missing reference does not write a log line per frame. Others
// report every time a step finds the fault.
//
// Fields are passed as the members themselves; their scene names come from
// the class registration (`refs::object(*this, uiLC)`).

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/runtime/game_object.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/scene.h"

namespace mb {

class Component;
class Scene;

namespace refs {

// The registered scene name of `member`, a field of `owner`.
std::string_view field_name(const Component& owner, const void* member);

// Logs the fault the first time `field` of `owner` is reported.
void report(const Component& owner, std::string_view field, std::string_view problem);
template <class M>
  requires(!std::is_convertible_v<const M&, std::string_view>)
void report(const Component& owner, const M& member, std::string_view problem) {
  report(owner, field_name(owner, &member), problem);
}

// The object a field refers to, or null after reporting why it is missing.
GameObject* object(const Component& owner, const ObjectRef& field);
// Entry `index` of an array field, or null after reporting why it is missing.
GameObject* entry(const Component& owner, const std::vector<ObjectRef>& field, size_t index);
// Switches the referenced object on or off; a missing one is reported.
void set_active(const Component& owner, const ObjectRef& field, bool on);
void set_entry_active(const Component& owner, const std::vector<ObjectRef>& field, size_t index, bool on);
// Whether any object of the list is shown (active in its hierarchy); gone
// or unset entries count as not shown.
bool any_shown(const std::vector<ObjectRef>& objects);

// The first live component of class `className` on the referenced object,
// found by its registered name so the caller needs none of its headers; null
// after reporting which of the two is missing.
Component* component(const Component& owner, const ObjectRef& field, std::string_view className);
void set_component_enabled(const Component& owner, const ObjectRef& field, std::string_view className, bool on);

// The scene search: the first `className` component on an active object
// (the component may be disabled), enabled or disabled; a missing one is
// reported under the class name. For a stage that must reach one above its
// own layer, with the name from game/common/stage_names.h.
void set_found_enabled(const Component& owner, std::string_view className, bool on);

// The component in the class-wide slot of the class registered as
// `className`: lets a component reach a class above its own layer (names
// from game/common/stage_names.h) without its header.
Component* slot_of_class(const Scene& scene, std::string_view className);

// The registered name of a component class, for fault lines.
std::string_view class_name(std::type_index type);

// Typed forms of the above, for classes at or below the caller's layer.
template <class T>
T* component(const Component& owner, const ObjectRef& field) {
  GameObject* o = object(owner, field);
  if (!o) return nullptr;
  if (T* c = o->get<T>()) return c;
  report(owner, field, std::string("the object has no ") + std::string(class_name(typeid(T))) + " component");
  return nullptr;
}
template <class T>
void set_component_enabled(const Component& owner, const ObjectRef& field, bool on) {
  if (T* c = component<T>(owner, field)) c->set_enabled(on);
}
template <class T>
void set_found_enabled(const Component& owner, bool on) {
  if (T* c = owner.scene().template find_component<T>()) c->set_enabled(on);
  else
    report(owner, class_name(typeid(T)),
           std::string("no ") + std::string(class_name(typeid(T))) + " component on an active object");
}

}  // namespace refs
}  // namespace mb
