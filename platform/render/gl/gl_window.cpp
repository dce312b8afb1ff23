/*
 * Starts SDL video, then the window, then the GL context, noting each step in a member as it
 * succeeds, so the destructor undoes just the steps that were reached, even after a failed `open`.
 * Call `open` once per object, since it overwrites the handles without releasing earlier ones.
 */
#include "platform/render/gl/gl_window.h"

#include <algorithm>

namespace mb {

namespace {

// Reads SDL's error text at once, before another SDL call can replace it.
bool fail(std::string& error, const char* what) {
  error = std::string(what) + ": " + SDL_GetError();
  return false;
}

}  // namespace

GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlWindow::open(const std::string& title, glm::ivec2 size, bool resizable, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(error, "cannot start SDL video");
  videoUp_ = true;
#ifdef __EMSCRIPTEN__
  const char* kind = "an OpenGL ES 3.0 (WebGL 2) context";
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  const char* kind = "an OpenGL 3.3 core context";
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  // SDL applies these attributes, like the version and profile above, when it creates the window
  // and context, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (resizable ? SDL_WINDOW_RESIZABLE : 0);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(size.x, 1),
                             std::max(size.y, 1), flags);
  if (!window_) return fail(error, "cannot open a window");
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return fail(error, (std::string("cannot create ") + kind).c_str());
  SDL_GL_MakeCurrent(window_, context_);
  return true;
}

glm::ivec2 GlWindow::drawable_size() const {
  int w = 1, h = 1;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // Pixels, not points: 800x600 points at scale 2 give 1600x1200. The floor of 1 keeps divisions
  // by the size valid.
  return glm::max(glm::ivec2(w, h), glm::ivec2(1));
}

}  // namespace mb
