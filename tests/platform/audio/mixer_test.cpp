// The mixer on its own: fades, held buses and music crossfades, read from
// the samples it writes.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/mixer.h"

namespace mb {
namespace {

Mixer::Samples constant(float value, size_t count) {
  return std::make_shared<const std::vector<float>>(count, value);
}

std::vector<float> mix(Mixer& m, double seconds) {
  std::vector<float> out(size_t(seconds * Mixer::kSampleRate));
  m.mix(out.data(), out.size());
  return out;
}

float largest_step(const std::vector<float>& s) {
  float step = 0.0f;
  for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
  return step;
}

// A loop fades in and, once stopped, fades out and frees its voice: no step
// in the output is larger than the fade's slope.
TEST(Mixer, LoopsStartAndStopWithoutSteps) {
  Mixer m;
  int v = m.play(constant(0.5f, 1000), 1.0f, true, SoundBus::Game);
  std::vector<float> start = mix(m, 0.1);
  EXPECT_LT(largest_step(start), 0.01f);
  EXPECT_NEAR(start.back(), 0.5f, 1e-4);
  m.stop(v);
  std::vector<float> end = mix(m, Mixer::kStopFadeSeconds / 2);
  EXPECT_TRUE(m.playing(v));
  EXPECT_LT(largest_step(end), 0.01f);
  mix(m, Mixer::kStopFadeSeconds);
  EXPECT_FALSE(m.playing(v));
  EXPECT_EQ(m.voice_count(), 0u);
}

// Held game sounds keep their place and go on from it; interface sounds
// and music keep running meanwhile.
TEST(Mixer, AHeldGameBusKeepsItsPlaceWhileTheOthersRun) {
  Mixer m;
  std::vector<float> ramp(Mixer::kSampleRate);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / float(ramp.size());
  m.play(std::make_shared<const std::vector<float>>(ramp), 1.0f, false, SoundBus::Game);
  mix(m, 0.25);
  m.set_paused(SoundBus::Game, true);
  EXPECT_EQ(mix(m, 0.25).back(), 0.0f);
  int ui = m.play(constant(0.2f, Mixer::kSampleRate), 1.0f, false, SoundBus::Ui);
  EXPECT_NEAR(mix(m, 0.01).back(), 0.2f, 1e-4);
  m.stop(ui);
  mix(m, 0.1);
  m.set_paused(SoundBus::Game, false);
  std::vector<float> after(1);
  m.mix(after.data(), 1);
  EXPECT_NEAR(after[0], ramp[size_t(0.25 * Mixer::kSampleRate)], 1e-4);
}

// A new piece of music fades the old one out over the crossfade; asking for
// the piece that plays keeps it going.
TEST(Mixer, MusicCrossfadesAndAPieceAlreadyPlayingGoesOn) {
  Mixer m;
  Mixer::Samples first = constant(0.3f, 1000), second = constant(-0.3f, 1000);
  int a = m.play(first, 1.0f, false, SoundBus::Music);
  mix(m, Mixer::kMusicFadeSeconds + 0.1);
  EXPECT_EQ(m.play(first, 1.0f, false, SoundBus::Music), a);
  int b = m.play(second, 1.0f, false, SoundBus::Music);
  std::vector<float> half = mix(m, Mixer::kMusicFadeSeconds / 2);
  EXPECT_TRUE(m.playing(a));
  EXPECT_NEAR(half.back(), 0.0f, 0.01f);  // the two meet halfway
  mix(m, Mixer::kMusicFadeSeconds);
  EXPECT_FALSE(m.playing(a));
  EXPECT_TRUE(m.playing(b));  // music loops
  EXPECT_NEAR(mix(m, 0.01).back(), -0.3f, 1e-4);
}

// Below the knee the mix is the plain sum; above it the sum bends towards
// full scale and never passes it.
TEST(Mixer, ManyLoudVoicesStayBelowFullScale) {
  Mixer m;
  for (int i = 0; i < 8; ++i) m.play(constant(0.4f, 1000), 1.0f, false, SoundBus::Ui);
  std::vector<float> out = mix(m, 0.01);
  EXPECT_GT(out.back(), 0.95f);
  EXPECT_LT(out.back(), 1.0f);
}

TEST(Mixer, WhenAllVoicesAreTakenTheOldestOneShotGivesWay) {
  Mixer m;
  int loop = m.play(constant(0.01f, 100), 1.0f, true, SoundBus::Game);
  int oldest = m.play(constant(0.01f, 100000), 1.0f, false, SoundBus::Game);
  for (size_t i = 2; i < Mixer::kMaxVoices; ++i) m.play(constant(0.01f, 100000), 1.0f, false, SoundBus::Game);
  int newest = m.play(constant(0.01f, 100000), 1.0f, false, SoundBus::Game);
  EXPECT_EQ(m.voice_count(), Mixer::kMaxVoices);
  EXPECT_TRUE(m.playing(loop));
  EXPECT_FALSE(m.playing(oldest));
  EXPECT_TRUE(m.playing(newest));
}

// A bus the player switched off plays on unheard: switched on again, it is
// where it would have been.
TEST(Mixer, AMutedBusPlaysOnUnheard) {
  Mixer m;
  std::vector<float> ramp(Mixer::kSampleRate);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / float(ramp.size());
  m.play(std::make_shared<const std::vector<float>>(ramp), 1.0f, false, SoundBus::Ui);
  m.play(constant(0.2f, Mixer::kSampleRate), 1.0f, false, SoundBus::Music);
  m.set_muted(SoundBus::Music, true);
  m.set_muted(SoundBus::Ui, true);
  const std::vector<float> muted = mix(m, 0.5);
  EXPECT_TRUE(std::all_of(muted.begin(), muted.end(), [](float s) { return s == 0.0f; }));
  m.set_muted(SoundBus::Ui, false);
  EXPECT_GT(mix(m, 0.01).back(), 0.45f) << "the sound went on while muted";
}

}  // namespace
}  // namespace mb
