#pragma once
// The OpenGL entry points for this target: OpenGL 3.3 core through libepoxy
// on the desktop, OpenGL ES 3.0 (WebGL 2) in the browser. Rendering code
// uses only what both have, and its shaders are written once, without a
// #version line: `kGlslPrelude` goes before each of them.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace mb {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlslPrelude = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
inline constexpr const char* kGlslPrelude = "#version 330 core\n";
#endif

}  // namespace mb
