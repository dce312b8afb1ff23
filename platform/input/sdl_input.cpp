#include "platform/input/sdl_input.h"

namespace mb {

glm::vec2 SdlInput::drawable_size() const {
  int w = 1, h = 1;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
  return glm::max(glm::vec2(static_cast<float>(w), static_cast<float>(h)), glm::vec2(1.0f));
}

glm::vec2 SdlInput::from_window(int x, int y) const {
  int w = 1, h = 1;
  SDL_GetWindowSize(window_, &w, &h);
  glm::vec2 scale = drawable_size() / glm::max(glm::vec2(static_cast<float>(w), static_cast<float>(h)), glm::vec2(1.0f));
  glm::vec2 size = drawable_size();
  return {static_cast<float>(x) * scale.x, size.y - static_cast<float>(y) * scale.y};
}

glm::vec2 SdlInput::from_touch(float x, float y) const {
  glm::vec2 size = drawable_size();
  return {x * size.x, (1.0f - y) * size.y};
}

void SdlInput::handle_event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
      mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
      push(mouseDown_ ? Kind::Press : Kind::Release, from_window(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
      push(Kind::Move, from_window(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || fingerDown_ || mouseDown_) break;
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
      push(Kind::Press, from_touch(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      if (!fingerDown_ || e.tfinger.fingerId != finger_ || e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      if (e.type == SDL_FINGERUP) fingerDown_ = false;
      push(e.type == SDL_FINGERUP ? Kind::Release : Kind::Move, from_touch(e.tfinger.x, e.tfinger.y));
      break;
    default:
      break;
  }
}

void SdlInput::poll(Scene& scene, Input& input) {
  input.set_screen_size(drawable_size());
  for (const PointerEvent& e : pending_) {
    if (e.kind == Kind::Press) input.press(e.position);
    else if (e.kind == Kind::Release) input.release(e.position);
    else input.move(e.position);
  }
  pending_.clear();
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b] ? 1.0f : 0.0f; };
  input.set_axis("Horizontal", held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D) - held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A));
  input.set_axis("Vertical", held(SDL_SCANCODE_UP, SDL_SCANCODE_W) - held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S));
}

}  // namespace mb
