/*
 * Checks an AudioSource in headless scenes, first by playing a clip and then by loading sound
 * entries that must be refused. The first test switches a disabled source on and runs past the end
 * of its clip, reading the play count and the playing state on the way. The second builds a scene
 * around each broken entry and looks for the sound's name and the fault in the one problem the
 * SceneLoadError carries. Its cases share a temporary file, written before the loop and removed
 * after it.
 */
#include <filesystem>
#include <fstream>
#include <string>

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
  // The play counts as soon as the source is enabled, with no frame run in between.
  EXPECT_EQ(source->play_count(), 1);
  EXPECT_FALSE(t.scene.system<AudioSystem>().device_open());
  // The clip lasts 0.4 s, so it still plays after 0.2 s and has run out after 0.2 + 0.4 = 0.6 s.
  t.run_seconds(0.2);
  EXPECT_TRUE(source->playing());
  t.run_seconds(0.4);
  EXPECT_FALSE(source->playing());
}

// Each broken entry is refused with the sound's name and what is wrong.
TEST(AudioSource, BrokenSoundSectionIsALoadError) {
  // The name ends in .ogg so that the entry is judged by its contents, not turned away for its
  // extension as CMakeLists.txt is.
  const std::filesystem::path notOgg = std::filesystem::temp_directory_path() / "mb-audio-test-not-ogg.ogg";
  std::ofstream(notOgg) << "plain text";
  const std::string notOggEntry = R"({"file": ")" + notOgg.string() + R"("})";
  const struct {
    std::string entry;
    const char* problem;
  } cases[] = {
      {R"({"file": "no/such.wav"})", "cannot read"},
      {R"({"file": "CMakeLists.txt"})", "unknown sound format"},
      {notOggEntry, "no Ogg page at byte 0"},
      {R"({"tone": 440, "bus": "loud"})", "\"bus\" must be"},
      {R"({"tone": 440, "loop": "yes"})", "\"loop\" must be"},
      {R"({"tone": 440, "volume": "max"})", "\"volume\" must be"},
      {R"({"sample": "hit.ogg"})", "needs"},
  };
  for (const auto& c : cases) {
    std::string scene = R"({"assets": {"sounds": {"hit": )" + c.entry + R"(}}, "objects": []})";
    try {
      test::SceneFixture t(scene);
      ADD_FAILURE() << c.entry << " was accepted";
    } catch (const SceneLoadError& e) {
      ASSERT_EQ(e.problems().size(), 1u) << c.entry;
      EXPECT_NE(e.problems()[0].find("sound \"hit\""), std::string::npos) << e.problems()[0];
      EXPECT_NE(e.problems()[0].find(c.problem), std::string::npos) << e.problems()[0];
    }
  }
  std::filesystem::remove(notOgg);
}

}  // namespace
}  // namespace mb
