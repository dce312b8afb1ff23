#pragma once
// GLSL source of the built-in shaders, compiled into the binary (without a
// #version line: gl_api.h has the target's prelude), and the material
// properties each one reads (with the value used when the material does not
// set it).

#include <span>

#include "platform/render/shader.h"

namespace mb {

enum class PropertyKind { Float, Color, Texture };

struct PropertyDecl {
  const char* name;
  PropertyKind kind;
  float defaults[4];           // a float uses [0]; a colour all four
  const char* defaultTexture;  // a built-in texture name ("White", "Black", "Bump")
};

struct ShaderSource {
  const char* vertex;
  const char* fragment;
  std::span<const PropertyDecl> properties;
};

const ShaderSource& shader_source(ShaderKind kind);
// The depth-only program of the shadow pass (no material properties).
const ShaderSource& depth_shader_source();

constexpr int kMaxDirectionalLights = 4;
constexpr int kMaxPointLights = 4;

}  // namespace mb
