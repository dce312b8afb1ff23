#include "platform/render/gl/gl_shader_sources.h"

namespace mb {

namespace {

// ------------------------------------------------------------------ meshes

const char* kMeshVertex = R"glsl(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  gl_Position = uViewProjection * world;
}
)glsl";

// Fog is exponential squared in the distance from the camera.
#define MB_FOG_GLSL                                                      \
  "uniform int uFog;\n"                                                  \
  "uniform vec3 uFogColor;\n"                                            \
  "uniform float uFogDensity;\n"                                         \
  "uniform vec3 uCameraPosition;\n"                                      \
  "vec3 apply_fog(vec3 color, vec3 worldPosition) {\n"                   \
  "  if (uFog == 0) return color;\n"                                     \
  "  float x = uFogDensity * length(uCameraPosition - worldPosition);\n" \
  "  return mix(uFogColor, color, exp(-x * x));\n"                       \
  "}\n"

const char* kStandardFragment = MB_FOG_GLSL R"glsl(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
out vec4 fragColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform float _Glossiness;
uniform vec3 uAmbient;
uniform int uDirectionalCount;
uniform vec3 uDirectionalDirection[4];  // the way the light travels
uniform vec3 uDirectionalColor[4];      // colour x intensity
uniform int uPointCount;
uniform vec3 uPointPosition[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];

vec3 shade(vec3 n, vec3 toLight, vec3 toEye, vec3 radiance, float exponent) {
  float diffuse = max(dot(n, toLight), 0.0);
  float specular = diffuse > 0.0 ? pow(max(dot(n, normalize(toLight + toEye)), 0.0), exponent) : 0.0;
  return radiance * (diffuse + specular * _Glossiness);
}

void main() {
  vec4 texel = texture(_MainTex, vUv);
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toEye = normalize(uCameraPosition - vWorldPosition);
  float exponent = mix(8.0, 128.0, clamp(_Glossiness, 0.0, 1.0));
  vec3 light = uAmbient;
  for (int i = 0; i < uDirectionalCount; ++i)
    light += shade(n, -uDirectionalDirection[i], toEye, uDirectionalColor[i], exponent);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 d = uPointPosition[i] - vWorldPosition;
    float distance = length(d);
    float fade = clamp(1.0 - distance / max(uPointRange[i], 1e-4), 0.0, 1.0);
    light += shade(n, d / max(distance, 1e-4), toEye, uPointColor[i] * fade * fade, exponent);
  }
  vec3 color = _Color.rgb * texel.rgb * light + _EmissionColor.rgb;
  fragColor = vec4(apply_fog(color, vWorldPosition), _Color.a * texel.a);
}
)glsl";

const char* kUnlitFragment = MB_FOG_GLSL R"glsl(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
out vec4 fragColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
  vec4 c = _Color * texture(_MainTex, vUv);
  fragColor = vec4(apply_fog(c.rgb, vWorldPosition), c.a);
}
)glsl";

// --------------------------------------------------------------- particles

const char* kParticleVertex = R"glsl(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec2 vUv;
out vec4 vColor;
void main() {
  vWorldPosition = aPosition;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)glsl";

const char* kParticleFragment = MB_FOG_GLSL R"glsl(
in vec3 vWorldPosition;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
  vec4 c = vColor * _Color * texture(_MainTex, vUv);
  fragColor = vec4(apply_fog(c.rgb, vWorldPosition), c.a);
}
)glsl";

// ----------------------------------------------------------- image passes

const char* kImageVertex = R"glsl(
out vec2 vUv;
void main() {
  // One triangle that covers the screen.
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)glsl";

const char* kImageCopyFragment = R"glsl(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() { fragColor = texture(_MainTex, vUv) * _Color; }
)glsl";

// Frost creeps in from the rim of the screen: the rim and the bright
// crystals of the frost picture are covered first, the centre last. The
// cover is exactly 0 at "_BlendAmount" 0 and 1 at 1; "_EdgeSharpness" narrows
// the band between clear and frosted. Under the frost the image is pushed
// along the normal map by "_Distortion", and "_SeeThroughness" lets that
// image show through the frost.
const char* kFrostFragment = R"glsl(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform sampler2D _BlendTex;
uniform sampler2D _BumpMap;
uniform float _BlendAmount;
uniform float _EdgeSharpness;
uniform float _SeeThroughness;
uniform float _Distortion;
void main() {
  vec4 frost = texture(_BlendTex, vUv);
  vec2 bend = texture(_BumpMap, vUv).xy * 2.0 - 1.0;
  float amount = clamp(_BlendAmount, 0.0, 1.0);
  float rim = clamp(length(vUv * 2.0 - 1.0) * 0.70710678, 0.0, 1.0);
  float crystal = dot(frost.rgb, vec3(0.299, 0.587, 0.114)) * frost.a;
  float grow = 0.5 * (rim + crystal);
  float cover = clamp((grow - (1.0 - amount)) * max(_EdgeSharpness, 0.0) + amount, 0.0, 1.0);
  vec3 image = texture(_MainTex, vUv + bend * (_Distortion * 0.1 * cover)).rgb;
  vec3 frosted = mix(frost.rgb, image, clamp(_SeeThroughness, 0.0, 1.0));
  fragColor = vec4(mix(image, frosted, cover), 1.0);
}
)glsl";

#undef MB_FOG_GLSL

constexpr PropertySpec kStandardProperties[] = {
    {"_Color", PropertyKind::Color, {1, 1, 1, 1}, nullptr},
    {"_MainTex", PropertyKind::Texture, {}, "White"},
    {"_EmissionColor", PropertyKind::Color, {0, 0, 0, 0}, nullptr},
    {"_Glossiness", PropertyKind::Float, {0.2f}, nullptr},
};
constexpr PropertySpec kUnlitProperties[] = {
    {"_Color", PropertyKind::Color, {1, 1, 1, 1}, nullptr},
    {"_MainTex", PropertyKind::Texture, {}, "White"},
};
constexpr PropertySpec kImageCopyProperties[] = {
    {"_Color", PropertyKind::Color, {1, 1, 1, 1}, nullptr},
};
constexpr PropertySpec kFrostProperties[] = {
    {"_BlendTex", PropertyKind::Texture, {}, "White"},
    {"_BumpMap", PropertyKind::Texture, {}, "Bump"},
    {"_BlendAmount", PropertyKind::Float, {0.0f}, nullptr},
    {"_EdgeSharpness", PropertyKind::Float, {1.0f}, nullptr},
    {"_SeeThroughness", PropertyKind::Float, {0.2f}, nullptr},
    {"_Distortion", PropertyKind::Float, {0.1f}, nullptr},
};

const ShaderSource kSources[kShaderKindCount] = {
    {kMeshVertex, kStandardFragment, kStandardProperties},
    {kMeshVertex, kUnlitFragment, kUnlitProperties},
    {kParticleVertex, kParticleFragment, kUnlitProperties},
    {kImageVertex, kImageCopyFragment, kImageCopyProperties},
    {kImageVertex, kFrostFragment, kFrostProperties},
};

}  // namespace

const ShaderSource& shader_source(ShaderKind kind) { return kSources[static_cast<int>(kind)]; }

}  // namespace mb
