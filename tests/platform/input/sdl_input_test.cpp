// Device input from SDL events: pointer from mouse and touch, axes from keys.

#include <gtest/gtest.h>

#include "platform/input/sdl_input.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

// Coordinates are window points with y counted down from the top, as SDL reports them. A `which`
// of 0 stands for a real mouse, while SDL_TOUCH_MOUSEID marks an event that SDL made from a touch.
SDL_Event mouse_button(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Finger positions are fractions of the window, 0 to 1, with y downwards, so they need the pixel
// size but not the point size.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

class SdlInputTest : public ::testing::Test {
 protected:
  SdlInputTest() {
    source.set_sizes({270, 480}, {540, 960});  // a high-density display: 2 pixels per point
    fx.scene.set_input_source(&source);
  }
  void frame() { fx.scene.step(0.02); }
  const Input& input() { return fx.scene.input(); }

  test::SceneFixture fx;
  SdlInput source{nullptr};
};

TEST_F(SdlInputTest, MouseGivesBottomLeftPixelsAndBothEdgesOfAQuickClick) {
  // Points double to pixels and y flips: (10, 20) becomes (20, 960 - 40) = (20, 920).
  source.handle_event(mouse_button(SDL_MOUSEBUTTONDOWN, 10, 20));
  frame();
  EXPECT_TRUE(input().pointer_down());
  EXPECT_TRUE(input().pointer_held());
  EXPECT_EQ(input().pointer_position(), glm::vec2(20, 920));
  EXPECT_EQ(input().screen_size(), glm::vec2(540, 960));
  // With no new event the down edge lasts just one frame, while held stays on.
  frame();
  EXPECT_FALSE(input().pointer_down());
  EXPECT_TRUE(input().pointer_held());
  // Release, press and release all land in one frame, so both edges show although the button ends
  // up.
  source.handle_event(mouse_button(SDL_MOUSEBUTTONUP, 10, 20));
  source.handle_event(mouse_button(SDL_MOUSEBUTTONDOWN, 100, 0));
  source.handle_event(mouse_button(SDL_MOUSEBUTTONUP, 100, 0));
  frame();
  EXPECT_TRUE(input().pointer_up());
  EXPECT_TRUE(input().pointer_down());  // pressed and released within the frame
  EXPECT_FALSE(input().pointer_held());
  EXPECT_EQ(input().pointer_position(), glm::vec2(200, 960));
}

TEST_F(SdlInputTest, FirstFingerIsThePointerAndTouchIsNeverSeenTwice) {
  // 0.5 * 540 = 270 and 960 - 0.25 * 960 = 720.
  source.handle_event(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  // The copy lies on the same pixel as the finger, so only its `which` tells them apart.
  source.handle_event(mouse_button(SDL_MOUSEBUTTONDOWN, 135, 120, SDL_TOUCH_MOUSEID));  // SDL's copy of the touch
  source.handle_event(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));                          // a second finger
  frame();
  EXPECT_TRUE(input().pointer_down());
  EXPECT_EQ(input().pointer_position(), glm::vec2(270, 720));
  // Neither the second finger's lift nor the copy's release may end the first finger's press.
  source.handle_event(finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
  source.handle_event(mouse_button(SDL_MOUSEBUTTONUP, 135, 120, SDL_TOUCH_MOUSEID));
  source.handle_event(finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f));
  frame();
  EXPECT_TRUE(input().pointer_held());
  EXPECT_FALSE(input().pointer_up());
  EXPECT_EQ(input().pointer_position(), glm::vec2(135, 480));
  source.handle_event(finger(SDL_FINGERUP, 7, 0.25f, 0.5f));
  frame();
  EXPECT_TRUE(input().pointer_up());
  EXPECT_FALSE(input().pointer_held());
}

}  // namespace
}  // namespace mb
