#pragma once
// An SDL window with a current OpenGL 3.3 core context (OpenGL ES 3.0 in the
// browser). Owns the SDL video subsystem (started and stopped with it, so SDL
// audio is left alone), the window and the context, released in reverse order.

#include <string>

#include <SDL.h>
#include <glm/glm.hpp>

namespace mb {

class GlWindow {
 public:
  GlWindow() = default;
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // `size` in screen points. False with `error` set when something fails.
  bool open(const std::string& title, glm::ivec2 size, bool resizable, std::string& error);

  glm::ivec2 drawable_size() const;
  SDL_Window* window() const { return window_; }
  SDL_GLContext context() const { return context_; }

 private:
  bool videoUp_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace mb
