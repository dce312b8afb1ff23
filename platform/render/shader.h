#pragma once
// The built-in shaders a material can use, found by name. Their GLSL source
// is compiled into the binary (platform/render/gl/gl_shader_sources.cpp).
//
//   "Standard"      lit by the scene's lights and ambient light, with fog;
//                   reads "_Color", "_MainTex", "_EmissionColor", "_Glossiness"
//   "Unlit"         "_Color" x "_MainTex", with fog, no lighting
//   "Sky"           "_Color" x "_MainTex", no fog, no lighting: a sky stands
//                   for what is infinitely far, so it keeps its colours at any
//                   distance and meets a camera's background colour seamlessly
//   "Particles"     camera-facing particle quads: vertex colour x "_Color" x
//                   "_MainTex"; "_Additive" > 0.5 adds instead of blending
//   "ImageCopy"     a full-screen image pass: the image x "_Color"
//   "FrostOverlay"  a full-screen image pass: the frost picture "_BlendTex"
//                   over the image with strength "_BlendAmount" (0 none, 1
//                   full), edge sharpness "_EdgeSharpness", see-through
//                   amount "_SeeThroughness" and a distortion "_Distortion"
//                   along the normal map "_BumpMap"
// An image pass reads the rendered image as "_MainTex".

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/field_codec.h"

namespace mb {

enum class ShaderKind { Standard, Unlit, Particles, ImageCopy, FrostOverlay, Sky };
constexpr int kShaderKindCount = 6;

class Shader {
 public:
  constexpr Shader() = default;
  constexpr explicit Shader(ShaderKind kind) : kind_(kind) {}

  static std::optional<Shader> find(std::string_view name);
  // The names `find` accepts, for error messages.
  static std::string known_names();

  ShaderKind kind() const { return kind_; }
  std::string_view name() const;
  bool image_pass() const { return kind_ == ShaderKind::ImageCopy || kind_ == ShaderKind::FrostOverlay; }
  bool operator==(const Shader&) const = default;

 private:
  ShaderKind kind_ = ShaderKind::Standard;
};

template <>
struct FieldCodec<Shader> {
  static std::string type_name() { return "shader"; }
  static bool read(Shader& out, const nlohmann::json& j, LoadContext& ctx);
  static void write(const Shader& value, nlohmann::json& out);
};

}  // namespace mb
