/*
 * Turns SDL mouse, touch and key events into pointer events in drawable pixels and queues them
 * until the scene polls. The mouse and the first finger share one pointer: while either is down,
 * presses of the other are dropped. Positions are converted when the event arrives, with the sizes
 * of that moment; the poll replays the queue and then samples the held keys for the axes.
 */
#include "platform/input/sdl_input.h"

namespace mb {

void SdlInput::set_sizes(glm::vec2 windowPoints, glm::vec2 drawablePixels) {
  // At least 1 on both axes, so that from_window never divides by zero.
  windowSize_ = glm::max(windowPoints, glm::vec2(1.0f));
  drawableSize_ = glm::max(drawablePixels, glm::vec2(1.0f));
}

void SdlInput::read_sizes() {
  if (!window_) return;
  int w = 1, h = 1, pw = 1, ph = 1;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GL_GetDrawableSize(window_, &pw, &ph);
  if (pw <= 0 || ph <= 0) pw = w, ph = h;
  set_sizes({static_cast<float>(w), static_cast<float>(h)}, {static_cast<float>(pw), static_cast<float>(ph)});
}

glm::vec2 SdlInput::from_window(int x, int y) const {
  glm::vec2 scale = drawableSize_ / windowSize_;
  // With a 540x960 window and a 1080x1920 drawable, the point (100, 200) becomes (200, 1920 - 400)
  // = (200, 1520).
  return {static_cast<float>(x) * scale.x, drawableSize_.y - static_cast<float>(y) * scale.y};
}

glm::vec2 SdlInput::from_touch(float x, float y) const { return {x * drawableSize_.x, (1.0f - y) * drawableSize_.y}; }

void SdlInput::handle_event(const SDL_Event& e) {
  read_sizes();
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
      // Another finger's motion or lift must not move or end the drag of the one that started it.
      if (!fingerDown_ || e.tfinger.fingerId != finger_ || e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      if (e.type == SDL_FINGERUP) fingerDown_ = false;
      push(e.type == SDL_FINGERUP ? Kind::Release : Kind::Move, from_touch(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_KEYDOWN:
      // Escape on a keyboard is the phone's back button.
      if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) push(Kind::Back, {});
      break;
    default:
      break;
  }
}

void SdlInput::let_go() {
  // The queue goes too, so a press from before the pause is not replayed after it.
  fingerDown_ = mouseDown_ = false;
  pending_.clear();
}

void SdlInput::poll(Scene& scene, Input& input) {
  read_sizes();
  input.set_screen_size(drawableSize_);
  for (const PointerEvent& e : pending_) {
    if (e.kind == Kind::Press) input.press(e.position);
    else if (e.kind == Kind::Release) input.release(e.position);
    else if (e.kind == Kind::Back) input.press_back();
    else input.move(e.position);
  }
  pending_.clear();
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b] ? 1.0f : 0.0f; };
  // Opposite keys held together cancel: 1 - 1 = 0.
  input.set_axis("Horizontal", held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D) - held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A));
  input.set_axis("Vertical", held(SDL_SCANCODE_UP, SDL_SCANCODE_W) - held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S));
}

}  // namespace mb
