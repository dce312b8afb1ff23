/*
 * Converts a text's alignment to and from a word in JSON and registers the component's fields.
 * Reading accepts three exact words, while writing falls back to center for a value that is
 * neither left nor right.
 */
#include "platform/ui/text.h"

#include <nlohmann/json.hpp>

#include "platform/runtime/registry.h"
#include "platform/storage/json_file.h"

namespace mb {

bool FieldCodec<TextAlignment>::read(TextAlignment& out, const nlohmann::json& j, LoadContext& ctx) {
  // A non-string value turns into an empty name and so reaches the error branch, with out
  // unchanged.
  std::string name = j.is_string() ? j.get<std::string>() : "";
  if (name == "left") out = TextAlignment::Left;
  else if (name == "center") out = TextAlignment::Center;
  else if (name == "right") out = TextAlignment::Right;
  else return ctx.error("expected \"left\", \"center\" or \"right\", got " + json_excerpt(j));
  return true;
}

void FieldCodec<TextAlignment>::write(const TextAlignment& value, nlohmann::json& out) {
  switch (value) {
    case TextAlignment::Left: out = "left"; break;
    case TextAlignment::Right: out = "right"; break;
    default: out = "center";
  }
}

void Text::describe(ClassBuilder<Text>& c) {
  c.field("text", &Text::text_);
  c.field("size", &Text::size_);
  c.field("color", &Text::color_);
  c.field("alignment", &Text::alignment_);
  c.non_negative(&Text::size_);
}

MB_REGISTER_COMPONENT(Text, &Text::describe);

}  // namespace mb
