// Start-up components: the screen fade, the frame-rate target, the SDK
// set-up, the camera switch, preparing mode and the level emitters.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "game/flow/image_fade.h"
#include "platform/sdk/sdk.h"
#include "platform/storage/settings.h"
#include "platform/ui/image.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// Doubled braces stand for single ones in the format string; only the lone pair takes the
// duration. The authored colour adds up to 0.6, which record_alpha relies on.
std::string fade_scene(float fadeDurationSeconds) {
  return fmt::format(R"({{"objects": [{{"name": "Fade", "components": [
    {{"type": "Image", "color": [0.1, 0.2, 0.3, 0.5]}},
    {{"type": "ImageFade", "targetImage": "/Fade#Image", "fadeDuration": {}}}]}}]}})",
                     fadeDurationSeconds);
}

struct AlphaAt {
  double timeSeconds;
  float alpha;
};

// The image's alpha after every frame of `seconds`, and a check that the
// colour itself never changes.
std::vector<AlphaAt> record_alpha(SceneFixture& f, double seconds) {
  std::vector<AlphaAt> out;
  const Image& image = f.component<Image>("/Fade");
  // The small margin keeps rounding in the summed frame times from adding one frame too many.
  while (f.scene.time() < seconds - 1e-9) {
    f.run_frames(1);
    out.push_back({f.scene.time(), image.alpha()});
    const Color c = image.color();
    // 0.1 + 0.2 + 0.3 is 0.6, so a fade that touched red, green or blue would normally shift this
    // sum.
    EXPECT_FLOAT_EQ(c.r + c.g + c.b, 0.6f) << "at " << f.scene.time();
  }
  return out;
}

// Walks through every frame: alpha climbs until it reaches 1, then never rises again and ends at
// exactly 0.
TEST(ImageFade, FadesInForOneSecondThenOutToExactlyZero) {
  SceneFixture f(fade_scene(1.0f));
  constexpr double kFadeOutStartSeconds = 1.02;  // 1 s after the first frame's start step
  float previous = 0.0f;
  for (const AlphaAt& a : record_alpha(f, 2.5)) {
    const bool fadingIn = a.timeSeconds < kFadeOutStartSeconds - 1e-6;
    // The strict rise is asked for only until alpha is full, as it may then hold at 1 until the
    // fade-out starts.
    if (fadingIn && previous < 1.0f) { EXPECT_GT(a.alpha, previous) << a.timeSeconds; }
    if (!fadingIn) { EXPECT_LE(a.alpha, previous) << a.timeSeconds; }
    if (std::abs(a.timeSeconds - 1.0) < 1e-6) { EXPECT_NEAR(a.alpha, 1.0f, 1e-5f); }
    // The first fade-out step already takes off one frame's share: 0.02 s of 1 s leaves 0.98.
    if (std::abs(a.timeSeconds - kFadeOutStartSeconds) < 1e-6) { EXPECT_NEAR(a.alpha, 0.98f, 1e-5f); }
    if (a.timeSeconds > 2.02 + 1e-6) { EXPECT_EQ(a.alpha, 0.0f) << a.timeSeconds; }
    if (a.timeSeconds < 2.0 - 1e-6) { EXPECT_GT(a.alpha, 0.0f) << a.timeSeconds; }
    previous = a.alpha;
  }
}

TEST(ImageFade, ZeroDurationSetsEachTargetAtOnce) {
  SceneFixture f(fade_scene(0.0f));
  // With no duration to divide by, alpha must be 1 from the first frame and 0 from 1.02 s on, with
  // nothing in between.
  for (const AlphaAt& a : record_alpha(f, 1.5))
    EXPECT_EQ(a.alpha, a.timeSeconds < 1.02 - 1e-6 ? 1.0f : 0.0f) << a.timeSeconds;
}

// The fade-out starts on schedule although a two-second fade-in is then only about half done. It
// begins at 1, not at the 0.5 reached, so its first step gives 1 - 0.02 / 2 = 0.99.
TEST(ImageFade, LongFadeInIsCutOffAndFadeOutStartsFromFullOpacity) {
  SceneFixture f(fade_scene(2.0f));
  const std::vector<AlphaAt> alpha = record_alpha(f, 3.5);
  for (const AlphaAt& a : alpha) {
    if (a.timeSeconds < 1.0) { EXPECT_LT(a.alpha, 0.55f) << a.timeSeconds; }
    // The fade-out's first step (at 1.02 s) lowers 1 by one frame's share.
    if (std::abs(a.timeSeconds - 1.02) < 1e-6) { EXPECT_NEAR(a.alpha, 0.99f, 1e-4f); }
    // The fade-out takes the full two seconds from about 1 s, so it is over shortly after 3 s.
    if (a.timeSeconds > 3.1) { EXPECT_EQ(a.alpha, 0.0f) << a.timeSeconds; }
  }
}

TEST(ImageFade, MissingImageIsReportedOnce) {
  SceneFixture f(R"({"objects": [{"name": "Fade", "components": [{"type": "ImageFade"}]}]})");
  // Long enough for both the fade-in and the fade-out to run into the missing image, which must
  // still give one message.
  f.run_seconds(2.5);
  EXPECT_EQ(f.log_count("test.json: /Fade: ImageFade.targetImage:"), 1);
}

// The mobile flag is a scene option, so the test builds each scene itself from its own options.
TEST(FPS60, AsksForThreeHundredFramesOnlyOnMobile) {
  for (const bool mobile : {true, false}) {
    TempDir dir;
    SceneOptions options;
    options.settingsDirectory = dir.path();
    options.mobilePlatform = mobile;
    Scene scene(options);
    // Read before the component loads, so the desktop case compares with the value the scene had
    // on its own.
    const int platformDefault = scene.target_frame_rate();
    scene.load_json(nlohmann::json::parse(R"({"objects": [{"name": "F", "components": [{"type": "FPS60"}]}]})"),
                    "test.json");
    scene.step(0.02);
    EXPECT_EQ(scene.target_frame_rate(), mobile ? 300 : platformDefault) << "mobile " << mobile;
  }
}

// Preparing is authored off, while MainCam and Fighting are on, so each check sees a real change
// after one frame.
TEST(StartUp, CameraOffPreparingOnFightingOffAndSdkSetUp) {
  SceneFixture f(R"({"objects": [
    {"name": "Start", "components": [{"type": "SdkStarter"},
      {"type": "main_cam_off", "main_cam": "/MainCam"},
      {"type": "preparing", "preparing_mode": "/Preparing", "fighting_mode": "/Fighting"}]},
    {"name": "MainCam"}, {"name": "Preparing", "active": false}, {"name": "Fighting"}]})");
  f.run_frames(1);
  EXPECT_FALSE(f.object("/MainCam").active_self());
  EXPECT_TRUE(f.object("/Preparing").active_self());
  EXPECT_FALSE(f.object("/Fighting").active_self());
  EXPECT_TRUE(Sdk::initialized());
}

constexpr const char* kEmitters = R"({"objects": [
  {"name": "Emitters", "components": [{"type": "emiter_on_off",
    "emiter": ["/E0", "/E1", "/E2", "/E3", "/E4"]}]},
  {"name": "E0"}, {"name": "E1", "active": false}, {"name": "E2", "active": false},
  {"name": "E3", "active": false}, {"name": "E4", "active": false}]})";

// Gives one digit per emitter from E0 to E4, so "00011" means that only E3 and E4 are on.
std::string emitters_on(const SceneFixture& f) {
  std::string on;
  for (int i = 0; i < 5; ++i) on += f.object(fmt::format("/E{}", i)).active_self() ? '1' : '0';
  return on;
}

// Stored level n lights emitter n + 1, so 2 gives "00010". No key counts as level 0, and 9 points
// beyond the five entries and lights none. E0 is authored on, so its leading 0 shows that it was
// switched off.
TEST(EmiterOnOff, KeepsEmitterZeroOffAndTheStoredLevelsEmitterOn) {
  const struct {
    int storedLevel;  // -1: nothing stored
    const char* on;
  } cases[] = {{-1, "01000"}, {0, "01000"}, {1, "00100"}, {2, "00010"}, {3, "00001"}, {9, "00000"}};
  for (const auto& c : cases) {
    SceneFixture f;
    if (c.storedLevel >= 0) f.scene.settings().set_int("currentlevel", c.storedLevel);
    f.load(kEmitters);
    f.run_frames(2);
    EXPECT_EQ(emitters_on(f), c.on) << "stored level " << c.storedLevel;
  }
}

// Level 2 lights E3, and moving to 3 adds E4 without switching E3 off. E0, put back on by hand,
// must be off again after the next frame, so it is held off continually and not only at the start.
TEST(EmiterOnOff, NextLevelsEmitterJoinsWhenTheIndexAdvances) {
  SceneFixture f;
  f.scene.settings().set_int("currentlevel", 2);
  f.load(kEmitters);
  f.run_frames(1);
  f.object("/E0").set_active(true);
  f.scene.settings().set_int("currentlevel", 3);
  f.run_frames(1);
  EXPECT_EQ(emitters_on(f), "00011");
}

TEST(EmiterOnOff, ShortListIsReportedOnce) {
  SceneFixture f(R"({"objects": [{"name": "Emitters", "components": [{"type": "emiter_on_off", "emiter": []}]}]})");
  // Twenty frames give a check that runs repeatedly many chances to repeat its message.
  f.run_frames(20);
  EXPECT_EQ(f.log_count("test.json: /Emitters: emiter_on_off.emiter:"), 1);
}

}  // namespace
}  // namespace mb::test
