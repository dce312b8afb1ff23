// The scene's pause holds the whole sound device, and going on lets it play
// again (SDL's dummy audio driver stands in for a sound card).

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/audio/audio_system.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

TEST(AudioPause, ThePauseHoldsTheDeviceAndGoingOnPlaysAgain) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    SceneFixture f(R"({"assets": {"sounds": {"beep": {"tone": 440, "seconds": 2}}},
                       "objects": [{"name": "Speaker",
                                    "components": [{"type": "AudioSource", "clip": "beep", "playOnEnable": true}]}]})");
    f.run_frames(2);
    AudioSystem& audio = f.scene.system<AudioSystem>();
    ASSERT_TRUE(audio.device_open()) << "no dummy audio device";
    EXPECT_FALSE(audio.device_paused());
    f.scene.set_in_background(true);
    EXPECT_TRUE(audio.device_paused()) << "held at once, not at the next frame";
    f.scene.set_in_background(false);
    f.run_frames(3);
    EXPECT_TRUE(audio.device_paused()) << "PAUSED keeps it held";
    f.scene.resume();
    EXPECT_FALSE(audio.device_paused());
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace mb::test
