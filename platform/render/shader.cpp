/*
 * Maps shader names to kinds and back through one table, which also supplies the list of names in
 * error messages. Reading a scene value goes through `find`, writing goes through `name`, so a
 * written shader reads back as the same kind.
 */
#include "platform/render/shader.h"

#include <nlohmann/json.hpp>

#include "platform/storage/json_file.h"

namespace mb {

namespace {

// Indexed by the value of `ShaderKind`, so the order must match the enum; a new kind needs its
// entry at the same position.
constexpr std::string_view kNames[kShaderKindCount] = {"Standard", "Unlit", "Particles", "ImageCopy",
                                                        "FrostOverlay", "Sky"};

}  // namespace

// The match is exact, including case: "unlit" finds nothing.
std::optional<Shader> Shader::find(std::string_view name) {
  for (int i = 0; i < kShaderKindCount; ++i)
    if (kNames[i] == name) return Shader(static_cast<ShaderKind>(i));
  return std::nullopt;
}

std::string Shader::known_names() {
  std::string out;
  for (std::string_view n : kNames) out += (out.empty() ? "\"" : ", \"") + std::string(n) + "\"";
  return out;
}

std::string_view Shader::name() const { return kNames[static_cast<int>(kind_)]; }

// On failure `out` keeps its earlier value; it is assigned only once the name has been found.
bool FieldCodec<Shader>::read(Shader& out, const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_string()) return ctx.error("expected a shader name (" + Shader::known_names() + "), got " + json_excerpt(j));
  std::optional<Shader> found = Shader::find(j.get<std::string>());
  if (!found) return ctx.error("unknown shader " + json_excerpt(j) + " (known: " + Shader::known_names() + ")");
  out = *found;
  return true;
}

void FieldCodec<Shader>::write(const Shader& value, nlohmann::json& out) { out = std::string(value.name()); }

}  // namespace mb
