#pragma once
// A UI image: a coloured rectangle, optionally showing a picture (a texture
// by name), optionally partly filled (bars, radial timers).
//
// The fill amount is kept within 0..1 by every setter and when read from a
// scene. Horizontal fills from the left, vertical from the bottom, radial
// clockwise from the top.
//
// With `raycastTarget` an image that is on catches the pointer: buttons below
// it (drawn earlier) are not pressed. Switch it off for overlays that must let
// presses through (a screen fade).

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/runtime/color.h"
#include "platform/runtime/component.h"
#include "platform/runtime/field_codec.h"
#include "platform/ui/pointer_target.h"

namespace mb {

enum class FillMethod { Horizontal, Vertical, Radial };

template <>
struct FieldCodec<FillMethod> {
  static std::string type_name() { return "fill method (\"horizontal\", \"vertical\", \"radial\")"; }
  static bool read(FillMethod& out, const nlohmann::json& j, LoadContext& ctx);
  static void write(const FillMethod& value, nlohmann::json& out);
};

template <class T> class ClassBuilder;

class Image : public Component, public PointerTarget {
 public:
  const Color& color() const { return color_; }
  void set_color(const Color& color) { color_ = color; }
  float alpha() const { return color_.a; }
  void set_alpha(float alpha) { color_.a = alpha; }

  // Texture name; empty shows the plain colour.
  const std::string& picture() const { return picture_; }
  void set_picture(std::string name) { picture_ = std::move(name); }

  float fill_amount() const { return fillAmount_; }
  void set_fill_amount(float amount);
  FillMethod fill_method() const { return fillMethod_; }
  void set_fill_method(FillMethod method) { fillMethod_ = method; }

  bool raycast_target() const { return raycastTarget_; }
  void set_raycast_target(bool on) { raycastTarget_ = on; }
  bool catches_pointer() const override { return raycastTarget_; }

  void on_create() override;  // clamps a fill amount read from the scene
  static void describe(ClassBuilder<Image>& c);

 private:
  Color color_;
  std::string picture_;
  float fillAmount_ = 1.0f;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  bool raycastTarget_ = true;
};

}  // namespace mb
