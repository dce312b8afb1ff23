/*
 * Holds the GLSL text and the material property defaults of the built-in shaders as constant data
 * and hands them out by reference, without making a GL call. `shader_source` indexes one table by
 * ShaderKind, where a row pairs a vertex stage, a fragment stage and a property list; stages are
 * reused between rows. The standard, unlit and particle fragments start with the same colour and
 * fog macro, so they share its uniforms and its sRGB round trip. Attribute locations are fixed in
 * the text, so the vertex layout set up by the caller has to agree with them.
 */
#include "platform/render/gl/gl_shader_sources.h"

namespace mb {

namespace {

// ------------------------------------------------------------------ meshes

// Per-instance model matrices come as attributes (locations 4..7), so one
// draw call covers every object that shares a mesh and a material.
const char* kMeshVertex = R"glsl(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPosition;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = transpose(inverse(mat3(aModel))) * aNormal;
  vUv = aUv;
  vColor = aColor;
  vShadowPosition = uShadowMatrix * world;
  gl_Position = uViewProjection * world;
}
)glsl";

// Colours of materials and textures are sRGB, as authored; lighting runs in
// linear light and the result is encoded back to sRGB. Fog is exponential
// squared in the distance from the camera.
#define MB_COLOR_GLSL                                                                   \
  "vec3 to_linear(vec3 c) {\n"                                                          \
  "  c = clamp(c, 0.0, 1.0);\n"                                                         \
  "  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c));\n"  \
  "}\n"                                                                                 \
  "vec3 to_srgb(vec3 c) {\n"                                                            \
  "  c = clamp(c, 0.0, 1.0);\n"                                                         \
  "  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));\n" \
  "}\n"                                                                                 \
  "uniform int uFog;\n"                                                                 \
  "uniform vec3 uFogColor;\n"                                                           \
  "uniform float uFogDensity;\n"                                                        \
  "uniform vec3 uCameraPosition;\n"                                                     \
  "vec3 apply_fog(vec3 linearColor, vec3 worldPosition) {\n"                            \
  "  if (uFog == 0) return linearColor;\n"                                              \
  "  float x = uFogDensity * length(uCameraPosition - worldPosition);\n"                \
  "  return mix(to_linear(uFogColor), linearColor, exp(-x * x));\n"                     \
  "}\n"

// Stylised lighting: wrapped diffuse with a soft ramp (shadowed sides keep
// their shape), hemisphere ambient from sky and ground, a rim light, and the
// sun's shadow map sampled with a 3x3 PCF kernel.
const char* kStandardFragment = MB_COLOR_GLSL R"glsl(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPosition;
out vec4 fragColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform float _Glossiness;
uniform float _Metallic;
uniform float _Cutoff;
uniform vec3 uSkyColor;     // linear
uniform vec3 uGroundColor;  // linear
uniform int uDirectionalCount;
uniform vec3 uDirectionalDirection[4];  // the way the light travels
uniform vec3 uDirectionalColor[4];      // colour x intensity, linear
uniform int uPointCount;
uniform vec3 uPointPosition[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
uniform int uShadowOn;
uniform highp sampler2DShadow uShadowMap;  // ES has no default precision for it
uniform vec2 uShadowTexel;

float sun_visibility(vec3 n, vec3 toLight) {
  if (uShadowOn == 0) return 1.0;
  vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = mix(0.0025, 0.0008, clamp(dot(n, toLight), 0.0, 1.0));
  float lit = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel * 1.25, p.z - bias));
  return lit / 9.0;
}

vec3 shade(vec3 n, vec3 toLight, vec3 toEye, vec3 radiance, float exponent, float visibility, vec3 specTint) {
  float wrapped = clamp((dot(n, toLight) + 0.35) / 1.35, 0.0, 1.0);
  float ramp = smoothstep(0.0, 1.0, wrapped) * visibility;
  float specular = pow(max(dot(n, normalize(toLight + toEye)), 0.0), exponent) * step(0.0, dot(n, toLight));
  return radiance * (ramp + specTint * specular * _Glossiness * visibility);
}

void main() {
  vec4 texel = texture(_MainTex, vUv);
  float alpha = _Color.a * texel.a * vColor.a;
  if (_Cutoff > 0.0 && alpha < _Cutoff) discard;
  vec3 albedo = to_linear(_Color.rgb) * to_linear(texel.rgb) * vColor.rgb;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 toEye = normalize(uCameraPosition - vWorldPosition);
  float exponent = mix(8.0, 96.0, clamp(_Glossiness, 0.0, 1.0));
  float metallic = clamp(_Metallic, 0.0, 1.0);
  vec3 specTint = mix(vec3(0.6), albedo * 1.5, metallic);
  vec3 light = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
  for (int i = 0; i < uDirectionalCount; ++i) {
    vec3 toLight = -uDirectionalDirection[i];
    float visibility = i == 0 ? sun_visibility(n, toLight) : 1.0;
    light += shade(n, toLight, toEye, uDirectionalColor[i], exponent, visibility, specTint);
  }
  for (int i = 0; i < uPointCount; ++i) {
    vec3 d = uPointPosition[i] - vWorldPosition;
    float distance = length(d);
    float fade = clamp(1.0 - distance / max(uPointRange[i], 1e-4), 0.0, 1.0);
    light += shade(n, d / max(distance, 1e-4), toEye, uPointColor[i] * fade * fade, exponent, 1.0, specTint);
  }
  float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 3.0) * 0.35;
  // Emission may be brighter than 1 (a strength): linearise the hue, keep the strength.
  vec3 e = max(_EmissionColor.rgb, vec3(0.0));
  float strength = max(max(e.r, max(e.g, e.b)), 1.0);
  vec3 emission = to_linear(e / strength) * strength;
  vec3 color = albedo * (1.0 - 0.5 * metallic) * light + uSkyColor * rim * (0.4 + 0.6 * albedo) + emission;
  fragColor = vec4(to_srgb(apply_fog(color, vWorldPosition)), alpha);
}
)glsl";

// The three colours are multiplied as sRGB values and only the product is linearised, for the fog;
// the standard shader linearises first and multiplies afterwards. With fog off the two conversions
// cancel out, so _Color 0.5 on a texel of 0.5 comes out as 0.25, and colour above 1 is clamped to
// 1.
const char* kUnlitFragment = MB_COLOR_GLSL R"glsl(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
  vec4 c = _Color * texture(_MainTex, vUv) * vColor;
  fragColor = vec4(to_srgb(apply_fog(to_linear(c.rgb), vWorldPosition)), c.a);
}
)glsl";

// Depth only, for the sun's shadow map.
const char* kDepthVertex = R"glsl(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0)); }
)glsl";

// The shadow map needs only the depth that rasterisation produces, so the colour is a constant. No
// texture or _Cutoff is read here: the whole triangle writes depth.
const char* kDepthFragment = R"glsl(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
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

const char* kParticleFragment = MB_COLOR_GLSL R"glsl(
in vec3 vWorldPosition;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Additive;
void main() {
  vec4 c = vColor * _Color * texture(_MainTex, vUv);
  // A soft round falloff: no sprite shows the hard edge of its quad.
  vec2 q = vUv * 2.0 - 1.0;
  c.a *= 1.0 - smoothstep(0.35, 1.0, length(q));
  vec3 rgb = to_srgb(apply_fog(to_linear(c.rgb), vWorldPosition));
  // Premultiplied: additive particles keep no alpha, so they only brighten.
  fragColor = vec4(rgb * c.a, _Additive > 0.5 ? 0.0 : c.a);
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

// The tint multiplies the stored values with no sRGB conversion, so a _Color of all ones copies
// the image unchanged, alpha included. Vertex ids 0, 1, 2 of the image triangle give UVs (0,0),
// (2,0), (0,2) and corners (-1,-1), (3,-1), (-1,3); clipping leaves the part where the UVs run
// 0..1.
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

#undef MB_COLOR_GLSL

// Names must match the uniforms in the GLSL letter for letter, because GL reports a misspelt one
// merely as location -1 and ignores writes to it. A _Cutoff of 0 switches the alpha test off,
// since the shader discards only when it is above 0. The default _Glossiness of 0.2 gives a
// specular exponent of 8 + 0.2 * 88 = 25.6. Components left out of the braces are zero.
constexpr PropertyDecl kStandardProperties[] = {
    {"_Color", PropertyKind::Color, {1, 1, 1, 1}, nullptr},
    {"_MainTex", PropertyKind::Texture, {}, "White"},
    {"_EmissionColor", PropertyKind::Color, {0, 0, 0, 0}, nullptr},
    {"_Glossiness", PropertyKind::Float, {0.2f}, nullptr},
    {"_Metallic", PropertyKind::Float, {0.0f}, nullptr},
    {"_Cutoff", PropertyKind::Float, {0.0f}, nullptr},
};
// Only values a material may set are listed; the fog and camera uniforms that the colour macro
// adds belong to the engine.
constexpr PropertyDecl kUnlitProperties[] = {
    {"_Color", PropertyKind::Color, {1, 1, 1, 1}, nullptr},
    {"_MainTex", PropertyKind::Texture, {}, "White"},
};
// _Additive is a switch stored as a float: the shader tests it against 0.5, so values in between
// do not mix the two blend styles.
constexpr PropertyDecl kParticleProperties[] = {
    {"_Color", PropertyKind::Color, {1, 1, 1, 1}, nullptr},
    {"_MainTex", PropertyKind::Texture, {}, "White"},
    {"_Additive", PropertyKind::Float, {0.0f}, nullptr},
};
// _MainTex is left out of both image pass lists because there it is the image being processed, not
// a material's texture.
constexpr PropertyDecl kImageCopyProperties[] = {
    {"_Color", PropertyKind::Color, {1, 1, 1, 1}, nullptr},
};
// With the default _BlendAmount of 0 the image keeps its colours. At amount 0.5 and sharpness 1, a
// pixel with grow 0.8 gets cover (0.8 - 0.5) * 1 + 0.5 = 0.8 and one with grow 0.2 gets 0.2; at
// sharpness 4 they become 1 and 0 after clamping. Sharpness 0 makes cover equal the amount
// everywhere, a plain fade. The default _Distortion of 0.1 shifts the image by at most 0.1 * 0.1 =
// 0.01 of its size along each axis.
constexpr PropertyDecl kFrostProperties[] = {
    {"_BlendTex", PropertyKind::Texture, {}, "White"},
    {"_BumpMap", PropertyKind::Texture, {}, "Bump"},
    {"_BlendAmount", PropertyKind::Float, {0.0f}, nullptr},
    {"_EdgeSharpness", PropertyKind::Float, {1.0f}, nullptr},
    {"_SeeThroughness", PropertyKind::Float, {0.2f}, nullptr},
    {"_Distortion", PropertyKind::Float, {0.1f}, nullptr},
};

// Rows must follow the order of the ShaderKind enumerators, and a missing row would compile and
// leave null sources. The string pointers above are not const, so this table may be filled at
// start-up in file order: keep it below them, and do not read it from static initialisers
// elsewhere. In the Sky row the unbound fog switch stays 0, the value GL gives uniforms at link
// time, so apply_fog returns the colour untouched.
const ShaderSource kSources[kShaderKindCount] = {
    {kMeshVertex, kStandardFragment, kStandardProperties},
    {kMeshVertex, kUnlitFragment, kUnlitProperties},
    {kParticleVertex, kParticleFragment, kParticleProperties},
    {kImageVertex, kImageCopyFragment, kImageCopyProperties},
    {kImageVertex, kFrostFragment, kFrostProperties},
    {kMeshVertex, kUnlitFragment, kUnlitProperties},  // Sky: its program never binds the fog switch
};

}  // namespace

// There is no range check, so `kind` must be a real enumerator below kShaderKindCount. The
// reference stays valid for the rest of the program.
const ShaderSource& shader_source(ShaderKind kind) { return kSources[static_cast<int>(kind)]; }

// Kept out of the table because no ShaderKind stands for it. Its vertex stage takes position and
// model matrix from locations 0 and 4, as the mesh shader does, so a mesh's vertex array serves
// both; the light's matrix goes in as uViewProjection.
const ShaderSource& depth_shader_source() {
  static const ShaderSource source{kDepthVertex, kDepthFragment, {}};
  return source;
}

}  // namespace mb
