#pragma once
// The in-game inspector (Dear ImGui over SDL2 + OpenGL 3), toggled with F1:
// the object tree with on/off switches, every component's fields live (read
// and written through the Registry as JSON), the time scale, the pending
// delayed calls and routines, and the stored settings.
//
// The window loop owns one DebugOverlay: init after the GL context exists, pass
// every SDL event to process_event (true: the inspector used it, the game
// should not), call draw after the UI each frame, shutdown before the context
// goes.

#include <memory>

union SDL_Event;
struct SDL_Window;

namespace mb {

class Scene;

class DebugOverlay {
 public:
  DebugOverlay();
  ~DebugOverlay();
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;

  bool init(SDL_Window* window, void* glContext);
  bool process_event(const SDL_Event& event);
  void draw(Scene& scene);
  void shutdown();
  bool visible() const;
  void set_visible(bool visible);

  struct State;  // defined in inspector.cpp

 private:
  std::unique_ptr<State> state_;
};

}  // namespace mb
