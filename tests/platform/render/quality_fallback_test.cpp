// A slow device falls back to low quality once, judged on whole windows of
// frames after the first ones; a fast one, or one slow only while loading, keeps it.

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/quality_fallback.h"

namespace mb {
namespace {

struct Case {
  const char* what;
  std::vector<double> frames;  // milliseconds, in order
  int fallsBackAt;             // frame index (0-based) of the decision, -1: never
};

std::vector<double> frames(int count, double ms, std::vector<double> before = {}) {
  before.insert(before.end(), count, ms);
  return before;
}

TEST(QualityFallback, FallsBackOnceWhenAWindowOfFramesIsSlow) {
  // Budget 30 ms over windows of 4 frames, after 2 skipped ones.
  const Case cases[] = {
      {"fast throughout", frames(40, 16.0), -1},
      {"slow throughout", frames(40, 50.0), 5},
      {"slow only while loading", frames(20, 16.0, {500.0, 500.0}), -1},
      {"one slow frame in a fast window", frames(20, 16.0, {16, 16, 16, 16, 16, 60}), -1},
      {"slow from the second window", frames(20, 45.0, {16, 16, 16, 16, 16, 16}), 9},
  };
  for (const Case& c : cases) {
    QualityFallback fallback(30.0, 4, 2);
    int decidedAt = -1, decisions = 0;
    for (size_t i = 0; i < c.frames.size(); ++i)
      if (fallback.note_frame(c.frames[i])) decidedAt = static_cast<int>(i), ++decisions;
    EXPECT_EQ(decidedAt, c.fallsBackAt) << c.what;
    EXPECT_LE(decisions, 1) << c.what;
    EXPECT_EQ(fallback.fell_back(), c.fallsBackAt >= 0) << c.what;
  }
}

}  // namespace
}  // namespace mb
