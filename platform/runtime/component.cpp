/*
 * Connects a component to its scene: enabling, delayed calls and coroutines are checked here and
 * then carried out by the scene. Requests to schedule or start something on a destroyed component
 * are ignored. Operations are looked up by name in the component's class before they are
 * scheduled, so the scene receives a resolved operation.
 */
#include "platform/runtime/component.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

Scene& Component::scene() const { return object_->scene(); }
std::string_view Component::class_name() const { return class_->name(); }

// `live_` already combines the enabled flag with the object being on.
bool Component::active_and_enabled() const { return live_ && !destroyed_; }

void Component::set_enabled(bool enabled) {
  // Setting the current value again does nothing, so on_enable and on_disable are not repeated.
  if (enabled_ == enabled || destroyed_) return;
  enabled_ = enabled;
  Scene& s = scene();
  s.hierarchy_changed();
  if (s.tracing())
    s.trace_event("enabled", {{"object", object_->path()}, {"component", class_name()}, {"value", enabled}});
  // On an object that is off only the flag is stored; no enable or disable step runs now.
  if (!object_->active_in_hierarchy()) return;
  if (enabled) s.activate_component(*this);
  else s.deactivate_component(*this);
}

// Logs the object's path with the missing name, so a misspelt operation can be traced to its
// component; callers just skip a null result.
static const OperationInfo* find_or_log(const Component& c, std::string_view operation) {
  const OperationInfo* op = c.component_class().find_operation(operation);
  if (!op)
    c.scene().log(fmt::format("{}: {} has no operation \"{}\" to invoke", c.object().path(), c.class_name(), operation));
  return op;
}

void Component::invoke(std::string_view operation, double delaySeconds) {
  if (destroyed_) return;
  // A repeat time of 0 means the call runs once.
  if (const OperationInfo* op = find_or_log(*this, operation)) scene().schedule_call(*this, *op, delaySeconds, 0.0);
}

void Component::invoke_repeating(std::string_view operation, double delaySeconds, double repeatSeconds) {
  if (destroyed_) return;
  // A delay of 2 and a repeat of 0.5 ask for calls at 2, 2.5, 3 seconds and so on.
  if (const OperationInfo* op = find_or_log(*this, operation))
    scene().schedule_call(*this, *op, delaySeconds, repeatSeconds);
}

void Component::cancel_invoke(std::string_view operation) { scene().delayedCalls_.cancel(this, operation); }
void Component::cancel_invoke() { scene().delayedCalls_.cancel(this, {}); }
bool Component::is_invoking(std::string_view operation) const {
  // The cast only fits the parameter type of `pending`; this is a query from a const method.
  return scene().delayedCalls_.pending(const_cast<Component*>(this), operation);
}

RoutineHandle Component::start_routine(Routine routine) {
  // The routine is dropped without running its first part, and the caller gets an empty handle.
  if (destroyed_) return {};
  return scene().start_routine(*this, std::move(routine));
}

void Component::stop_routines() { scene().stop_routines(*this); }

// A destroyed component gives a null handle: its slot's generation has
// already moved on, so the current one would name it again until the sweep.
ComponentRefBase::ComponentRefBase(Component* component) {
  if (component && !component->destroyed_) {
    scene_ = &component->scene();
    id_ = scene_->component_slot(*component);
  }
}

}  // namespace mb
