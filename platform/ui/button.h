#pragma once
// A UI button. A click (pointer pressed and released inside the button's
// rectangle, on a button that is on and interactable and not covered by a
// UI element drawn above it) calls the operation `operation` on the
// component of class `component` on the object `target`, through
// Scene::call_operation, passing `argument` when it is set. Several Button
// components on one object are several bindings, called in order; the click
// sounds once, from the first enabled binding.
//
// A missing target, class or operation is logged with the button's path and
// nothing is called. The game still sees the pointer as usual.
//
// An `onPress` button clicks as the pointer goes down on it, not on the
// release: the pause button, whose press the game must not take as a hold.
//
// A `back` button is also pressed by the Back key (a phone's back button,
// Escape) while it is shown and could be pressed: the topmost such button.

#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/field_codec.h"
#include "platform/runtime/handle.h"
#include "platform/ui/pointer_target.h"

namespace mb {

// The optional value a button passes to its operation (a bool, a number, a
// string); null means none.
struct ButtonArgument {
  nlohmann::json value;
  bool has_value() const { return !value.is_null(); }
};

template <>
struct FieldCodec<ButtonArgument> {
  static std::string type_name() { return "json"; }
  static bool read(ButtonArgument& out, const nlohmann::json& j, LoadContext& ctx);
  static void write(const ButtonArgument& value, nlohmann::json& out) { out = value.value; }
};

class Button : public Component, public PointerTarget {
 public:
  ObjectRef target;
  std::string component;  // class name, e.g. "Game_Controller"
  std::string operation;  // operation name, e.g. "LoadNextLevel"
  ButtonArgument argument;
  bool interactable = true;
  bool back = false;     // the Back key presses it
  bool onPress = false;  // clicks on the press

  // Calls the bound operation now; false (and a log line) when it cannot.
  bool press();
  bool catches_pointer() const override { return interactable; }

 private:
  bool first_binding() const;  // the object's first enabled, interactable Button
};

}  // namespace mb
