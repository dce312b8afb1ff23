/*
 * Reads and writes an image's fill method as a word in JSON, registers the component's fields, and
 * keeps the fill amount within range. The fields bind straight to the members, so on_create passes
 * the loaded amount through the setter again.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/runtime/registry.h"
#include "platform/storage/json_file.h"

namespace mb {

bool FieldCodec<FillMethod>::read(FillMethod& out, const nlohmann::json& j, LoadContext& ctx) {
  // A value that is not a string becomes an empty name, which matches no method, so it ends in the
  // same error as a misspelt word and out keeps its old value.
  std::string name = j.is_string() ? j.get<std::string>() : "";
  if (name == "horizontal") out = FillMethod::Horizontal;
  else if (name == "vertical") out = FillMethod::Vertical;
  else if (name == "radial") out = FillMethod::Radial;
  else return ctx.error("expected \"horizontal\", \"vertical\" or \"radial\", got " + json_excerpt(j));
  return true;
}

void FieldCodec<FillMethod>::write(const FillMethod& value, nlohmann::json& out) {
  switch (value) {
    case FillMethod::Vertical: out = "vertical"; break;
    case FillMethod::Radial: out = "radial"; break;
    default: out = "horizontal";
  }
}

void Image::set_fill_amount(float amount) {
  // NaN becomes 0 rather than poisoning the drawn geometry.
  fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::on_create() { set_fill_amount(fillAmount_); }

void Image::describe(ClassBuilder<Image>& c) {
  c.field("color", &Image::color_);
  c.field("picture", &Image::picture_);
  c.field("fillAmount", &Image::fillAmount_);
  c.field("fillMethod", &Image::fillMethod_);
  c.field("raycastTarget", &Image::raycastTarget_);
}

MB_REGISTER_COMPONENT(Image, &Image::describe);

}  // namespace mb
