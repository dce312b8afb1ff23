#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

TEST(AudioSource, SwitchedOnPlaysSilentlyInAHeadlessRun) {
  test::SceneFixture t(R"({"assets": {"sounds": {"frost": {"tone": 660, "seconds": 0.4}}},
    "objects": [{"name": "Camera", "components": [{"type": "AudioSource", "clip": "frost", "enabled": false}]}]})");
  AudioSource* source = t.object("/Camera").get<AudioSource>();
  t.run_frames(2);
  EXPECT_EQ(source->play_count(), 0);
  source->set_enabled(true);
  EXPECT_EQ(source->play_count(), 1);
  EXPECT_FALSE(t.scene.system<AudioSystem>().device_open());
  t.run_seconds(0.2);
  EXPECT_TRUE(source->playing());
  t.run_seconds(0.4);
  EXPECT_FALSE(source->playing());
}

TEST(AudioSource, BrokenSoundSectionIsALoadError) {
  EXPECT_THROW(test::SceneFixture(R"({"assets": {"sounds": {"hit": {"file": "no/such.wav"}}}, "objects": []})"),
               SceneLoadError);
}

}  // namespace
}  // namespace mb
