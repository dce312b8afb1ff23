/*
 * Resolves scene references to objects or components, giving null or skipping the action when one
 * is missing. The lookups stack: component goes through object, and the switching helpers act on
 * what a lookup returns. Their failures end in report, which asks a record held by the scene
 * whether a once-only component has already logged that field. any_shown and slot_of_class log
 * nothing.
 */
#include "game/common/scene_refs.h"

#include <set>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "platform/runtime/component.h"
#include "platform/runtime/field_names.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb::refs {

namespace {

constexpr std::string_view kMissing = "the object is not set or no longer exists";

// The fields already reported in this scene run, by component slot.
class ReportedFaults : public SceneSystem {
 public:
  explicit ReportedFaults(Scene&) {}
  bool first(SlotId owner, std::string_view field) {
    // Tests and records in one step, so a second call with the same key returns false. The
    // generation keeps components that share an index apart.
    return reported_.emplace(owner.index, owner.generation, std::string(field)).second;
  }

 private:
  // Owns the field text, because entry passes a view of a temporary string.
  std::set<std::tuple<uint32_t, uint32_t, std::string>> reported_;
};

}  // namespace

std::string_view field_name(const Component& owner, const void* member) {
  std::string_view name = registered_field_name(owner, member);
  return name.empty() ? std::string_view("(unregistered field)") : name;
}

void report(const Component& owner, std::string_view field, std::string_view problem) {
  Scene& scene = owner.scene();
  // The problem text is not part of the key: a once-only component logs just the first fault of a
  // field, even if a later one differs.
  if (reports_faults_once(owner) && !scene.system<ReportedFaults>().first(scene.component_slot(owner), field)) return;
  scene.log(fmt::format("{}: {}: {}.{}: {}", scene.source_name(), owner.object().path(), owner.class_name(), field,
                        problem));
}

GameObject* object(const Component& owner, const ObjectRef& field) {
  if (GameObject* o = field.get()) return o;
  report(owner, field, kMissing);
  return nullptr;
}

GameObject* entry(const Component& owner, const std::vector<ObjectRef>& field, size_t index) {
  if (index < field.size())
    if (GameObject* o = field[index].get()) return o;
  // The array is the registered member, so the name is looked up by its address. An unset entry 2
  // is reported as name[2], separately from other entries; indexes past the end share the plain
  // name, and index 3 of 3 entries already counts as one.
  const std::string_view name = field_name(owner, &field);
  if (index >= field.size())
    report(owner, name, fmt::format("needs an entry {} but has {} entries", index, field.size()));
  else
    report(owner, fmt::format("{}[{}]", name, index), kMissing);
  return nullptr;
}

void set_active(const Component& owner, const ObjectRef& field, bool on) {
  if (GameObject* o = object(owner, field)) o->set_active(on);
}

void set_entry_active(const Component& owner, const std::vector<ObjectRef>& field, size_t index, bool on) {
  if (GameObject* o = entry(owner, field, index)) o->set_active(on);
}

bool any_shown(const std::vector<ObjectRef>& objects) {
  for (const ObjectRef& ref : objects) {
    const GameObject* o = ref.get();
    if (o && o->active_in_hierarchy()) return true;
  }
  return false;
}

Component* component(const Component& owner, const ObjectRef& field, std::string_view className) {
  GameObject* o = object(owner, field);
  if (!o) return nullptr;
  if (Component* c = o->get_by_class(className)) return c;
  report(owner, field, fmt::format("the object has no {} component", className));
  return nullptr;
}

void set_component_enabled(const Component& owner, const ObjectRef& field, std::string_view className, bool on) {
  if (Component* c = component(owner, field, className)) c->set_enabled(on);
}

// With no field to blame, the class name takes the field's place in the line and in the once-only
// key.
void set_found_enabled(const Component& owner, std::string_view className, bool on) {
  if (Component* c = owner.scene().find_component_by_class(className)) c->set_enabled(on);
  else report(owner, className, fmt::format("no {} component on an active object", className));
}

std::string_view class_name(std::type_index type) {
  const ComponentClass* cls = Registry::instance().find(type);
  return cls ? std::string_view(cls->name()) : std::string_view("unregistered");
}

Component* slot_of_class(const Scene& scene, std::string_view className) {
  const ComponentClass* cls = Registry::instance().find(className);
  // Null means either an unregistered name or an empty slot.
  return cls ? scene.slot(cls->type()) : nullptr;
}

}  // namespace mb::refs
