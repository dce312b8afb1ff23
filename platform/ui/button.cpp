/*
 * Resolves a button's binding anew at each press: the target object, then the component of the
 * named class on it, then the operation, which the scene calls by name. The load-time codec for
 * the argument and the binding check support this. Press and check share one class lookup, so both
 * mean the same component.
 */
#include "platform/ui/button.h"

#include <fmt/format.h>

#include "platform/audio/sound_cues.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

bool FieldCodec<ButtonArgument>::read(ButtonArgument& out, const nlohmann::json& j, LoadContext& ctx) {
  // Null passes and later counts as no argument; a rejected value leaves `out` unchanged.
  if (j.is_object() || j.is_array()) return ctx.error("a button argument is a bool, number, string or null");
  out.value = j;
  return true;
}

namespace {

// The first valid match in component order wins, so a second component of the same class is not
// reached while the first is valid.
Component* find_by_class(const GameObject& target, std::string_view className) {
  for (Component* c : target.components())
    if (c->class_name() == className && ComponentRefBase(c).valid()) return c;  // skips destroyed ones
  return nullptr;
}

}  // namespace

// Disabled or non-interactable buttons are passed over: if the first of three is disabled, the
// second returns true and the third false.
bool Button::first_binding() const {
  for (Component* c : object().components())
    if (auto* b = dynamic_cast<Button*>(c); b && b->enabled() && b->interactable) return b == this;
  return false;
}

bool Button::press() {
  // The path is built only for a log line or the trace: a press allocates nothing.
  if (!target.valid()) {
    scene().log(fmt::format("{}#Button: target is not set or was removed", object().path()));
    return false;
  }
  Component* c = find_by_class(*target, component);
  if (!c) {
    scene().log(fmt::format("{}#Button: {} has no component \"{}\"", object().path(), target->path(), component));
    return false;
  }
  if (scene().tracing()) scene().trace_event("ui.button", {{"button", object().path()}, {"operation", operation}});
  // Comes before the call, since the operation could change which binding is first.
  if (first_binding()) sound::cue(*this, "button");
  // Only JSON null means none, so false, 0 and "" are still passed.
  const nlohmann::json* arg = argument.has_value() ? &argument.value : nullptr;
  return scene().call_operation(*c, operation, arg);  // logs an unknown operation
}

// The binding must name a class on the target that has the operation.
static void check_binding(const Button& b, CheckReport& report) {
  if (!b.target.valid()) return;  // warned as a reference that is not set
  const Component* c = find_by_class(*b.target, b.component);
  if (!c) {
    report.error("component", fmt::format("{} has no component \"{}\"", b.target->path(), b.component));
    return;
  }
  if (!c->component_class().find_operation(b.operation))
    report.error("operation", fmt::format("{} has no operation \"{}\" (see `mixblast components`)", b.component, b.operation));
}

MB_REGISTER_COMPONENT(Button, [](ClassBuilder<Button>& c) {
  c.field("target", &Button::target);
  c.field("component", &Button::component);
  c.field("operation", &Button::operation);
  c.field("argument", &Button::argument);
  c.field("interactable", &Button::interactable);
  c.field("back", &Button::back);
  c.field("onPress", &Button::onPress);
  c.check(&check_binding);
});

}  // namespace mb
