/*
 * Checks the easing functions that turn a time between 0 and 1 into a progress value. One
 * parameterized test runs over every selectable curve for its ends and continuity, while tables of
 * worked values pin down the shapes in between, including repeated flashes. The remaining tests
 * cover input from outside the normal range: times that need clamping, unknown curve kinds and
 * stored integers. The functions are called with plain values, so the tests share no state and can
 * run in any order.
 */
#include "platform/tween/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace mb {
namespace {

// Wide enough for float rounding in the curves, yet far smaller than the differences between
// neighbouring families in the tables.
constexpr float kTolerance = 1e-5f;

// The parameter is the integer kind, so the test name and the curve both come from one number.
class EveryEase : public ::testing::TestWithParam<int> {};

TEST_P(EveryEase, StartsAtZeroEndsAtOneAndHasNoJumps) {
  const Ease ease = static_cast<Ease>(GetParam());
  EXPECT_NEAR(evaluate_ease(ease, 0.0f), 0.0f, kTolerance);
  EXPECT_NEAR(evaluate_ease(ease, 1.0f), 1.0f, kTolerance);
  // Over 1e-4 of time the steepest curves move at most ~0.014 (circ, whose
  // slope is infinite at its ends); a larger step means a misjoined piece.
  constexpr int kSteps = 10000;
  float previous = evaluate_ease(ease, 0.0f);
  // Compares each sample with the one before it, in steps of 1/10000. The assertion ends the test
  // at the first jump instead of reporting every later one.
  for (int i = 1; i <= kSteps; ++i) {
    const float value = evaluate_ease(ease, static_cast<float>(i) / kSteps);
    ASSERT_LT(std::fabs(value - previous), 0.02f) << "at t=" << static_cast<float>(i) / kSteps;
    previous = value;
  }
}

// Range excludes its end, hence the + 1 to include the last kind. It starts at 1 because 0 is
// Unset, which only stands for the default curve.
INSTANTIATE_TEST_SUITE_P(AllKinds, EveryEase, ::testing::Range(1, kMaxEaseKind + 1),
                         [](const auto& info) { return std::string(ease_name(static_cast<Ease>(info.param))); });

struct KnownValue {
  Ease ease;
  float t;
  double expected;  // worked out by hand from the published formulas
};

// Reference values for interior points of every curve family.
const KnownValue kKnownValues[] = {
    {Ease::Linear, 0.3f, 0.3},
    {Ease::InSine, 0.5f, 0.29289321881},    // 1 - cos(pi/4)
    {Ease::OutSine, 0.5f, 0.70710678119},   // sin(pi/4)
    {Ease::InOutSine, 0.25f, 0.14644660941},  // (1 - cos(pi/4)) / 2
    {Ease::InQuad, 0.5f, 0.25},
    {Ease::OutQuad, 0.5f, 0.75},
    {Ease::InOutQuad, 0.25f, 0.125},
    {Ease::InOutQuad, 0.75f, 0.875},
    {Ease::InCubic, 0.5f, 0.125},
    {Ease::OutCubic, 0.5f, 0.875},
    {Ease::InOutCubic, 0.25f, 0.0625},
    {Ease::InOutCubic, 0.75f, 0.9375},
    {Ease::InQuart, 0.5f, 0.0625},
    {Ease::OutQuart, 0.5f, 0.9375},
    {Ease::InOutQuart, 0.25f, 0.03125},
    {Ease::InQuint, 0.5f, 0.03125},
    {Ease::OutQuint, 0.5f, 0.96875},
    {Ease::InOutQuint, 0.75f, 0.984375},
    {Ease::InExpo, 0.5f, 0.03125},        // 2^-5
    {Ease::OutExpo, 0.5f, 0.96875},       // 1 - 2^-5
    {Ease::InOutExpo, 0.25f, 0.015625},   // 2^-5 / 2
    {Ease::InOutExpo, 0.75f, 0.984375},
    {Ease::InCirc, 0.5f, 0.13397459622},  // 1 - sqrt(3/4)
    {Ease::OutCirc, 0.5f, 0.86602540378},
    {Ease::InOutCirc, 0.25f, 0.06698729811},
    {Ease::InElastic, 0.5f, -0.015625},   // -2^-5 * sin(pi/6)
    {Ease::OutElastic, 0.5f, 1.015625},   // 1 + 2^-5 * sin(pi/6)
    {Ease::InOutElastic, 0.25f, 0.01196944437},  // sin(50 deg) / 64
    {Ease::InOutElastic, 0.75f, 0.98803055563},
    {Ease::InBack, 0.5f, -0.0876975},
    {Ease::OutBack, 0.5f, 1.0876975},
    {Ease::InOutBack, 0.25f, -0.09968184375},  // overshoot 1.70158 * 1.525
    {Ease::InBounce, 0.5f, 0.234375},
    {Ease::OutBounce, 0.2f, 0.3025},
    {Ease::OutBounce, 0.5f, 0.765625},
    {Ease::OutBounce, 0.8f, 0.94},
    {Ease::OutBounce, 0.95f, 0.98453125},
    {Ease::InOutBounce, 0.25f, 0.1171875},
    // One flash (the default) is a single swing of the kind's shape.
    {Ease::Flash, 0.3f, 0.3},
    {Ease::InFlash, 0.5f, 0.25},
    {Ease::OutFlash, 0.5f, 0.75},
    {Ease::InOutFlash, 0.25f, 0.125},
};

// The in-out rows follow from the halves: InBounce at 0.5 is 1 - 0.765625 = 0.234375, and
// InOutBounce at 0.25 is half of that, 0.1171875. A change to one piece of a curve can therefore
// break rows of its relatives too.
TEST(Easing, MatchesKnownInteriorValues) {
  for (const KnownValue& row : kKnownValues) {
    EXPECT_NEAR(evaluate_ease(row.ease, row.t), row.expected, kTolerance)
        << ease_name(row.ease) << " at t=" << row.t;
  }
}

// A row for the flash curves, which take a count and a period besides the time.
struct FlashValue {
  Ease ease;
  float flashCount;
  float flashPeriod;
  float t;
  double expected;
};

// Two flashes: up over [0,1/3], down over [1/3,2/3], up over [2/3,1].
// Three flashes with period ln 2: the second dip only falls halfway.
const FlashValue kFlashValues[] = {
    {Ease::Flash, 2, 0, 1.0f / 6, 0.5},
    {Ease::Flash, 2, 0, 1.0f / 3, 1.0},
    {Ease::Flash, 2, 0, 0.5f, 0.5},
    {Ease::Flash, 2, 0, 2.0f / 3, 0.0},
    {Ease::Flash, 2, 0, 1.0f, 1.0},
    {Ease::InFlash, 2, 0, 0.5f, 0.75},   // each swing starts slowly
    {Ease::OutFlash, 2, 0, 0.5f, 0.25},  // each swing ends slowly
    {Ease::Flash, 3, 0.69314718f, 0.3f, 0.5},
    {Ease::Flash, 3, 0.69314718f, 0.4f, 0.0},
    {Ease::Flash, 3, 0.69314718f, 0.7f, 0.75},
    {Ease::Flash, 3, 0.69314718f, 0.8f, 0.5},
    {Ease::Flash, 3, 0.69314718f, 1.0f, 1.0},
    {Ease::Flash, 2.6f, 0, 0.4f, 0.0},  // count rounds to 3
    {Ease::Flash, 0, 0, 0.3f, 0.3},     // fewer than one flash counts as one
    {Ease::Flash, std::numeric_limits<float>::quiet_NaN(), 0, 0.3f, 0.3},
    {Ease::Flash, 1e30f, 0, 1.0f, 1.0},  // absurd counts stay finite and end at 1
};

// A count of n splits the time into 2n - 1 swings. With two flashes, t = 0.5 is halfway down the
// second swing: InFlash eases 0.5 to 0.25 and gives 1 - 0.25 = 0.75. With three, each swing lasts
// 0.2, so a count of 2.6 at t = 0.4 gives 0 only if it was rounded to 3; two flashes would give
// 0.8 there.
TEST(Easing, FlashFollowsCountAndPeriod) {
  for (const FlashValue& row : kFlashValues) {
    EXPECT_NEAR(evaluate_ease(row.ease, row.t, row.flashCount, row.flashPeriod), row.expected, kTolerance)
        << ease_name(row.ease) << " count " << row.flashCount << " period " << row.flashPeriod << " at t=" << row.t;
  }
}

TEST(Easing, ClampsTimeToUnitRange) {
  // OutBack and InElastic leave the 0 to 1 range along the way, so these checks show that the time
  // is limited, not the result.
  EXPECT_FLOAT_EQ(evaluate_ease(Ease::OutBack, -0.5f), 0.0f);
  EXPECT_FLOAT_EQ(evaluate_ease(Ease::OutBack, 3.0f), 1.0f);
  // Comparisons with NaN are false, so a plain clamp could let it through; it has to count as the
  // start.
  EXPECT_FLOAT_EQ(evaluate_ease(Ease::InElastic, std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_FLOAT_EQ(evaluate_ease(Ease::Linear, std::numeric_limits<float>::infinity()), 1.0f);
}

TEST(Easing, UnsetAndUnknownValuesUseTheDefault) {
  // Interior times only, since all curves agree at 0 and 1 and would hide a wrong choice.
  for (float t : {0.2f, 0.5f, 0.9f}) {
    EXPECT_FLOAT_EQ(evaluate_ease(Ease::Unset, t), evaluate_ease(kDefaultEase, t));
    EXPECT_FLOAT_EQ(evaluate_ease(static_cast<Ease>(99), t), evaluate_ease(kDefaultEase, t));
  }
  // Ties the default to a known number, 1 - 0.5 * 0.5 = 0.75. The loop above compares the default
  // with itself and would pass for any curve.
  EXPECT_FLOAT_EQ(evaluate_ease(Ease::Unset, 0.5f), 0.75f);  // out-quad
}

TEST(Easing, InlineDefaultIsTheDefaultBitForBit) {
  // Uses exact equality, not a tolerance, so both paths must do the same arithmetic. NaN never
  // equals NaN, so that input must also give an ordinary number on both sides.
  for (float t : {-0.5f, 0.0f, 1e-7f, 0.3f, 0.5f, 0.999f, 1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN()})
    EXPECT_EQ(evaluate_default_ease(t), evaluate_ease(kDefaultEase, t)) << "t=" << t;
}

TEST(Easing, ConvertsStoredIntegers) {
  struct Row { int kind; bool valid; Ease ease; const char* name; };
  // The rows fix which number stands for which curve, so reordering the enum would change the
  // meaning of stored values and fail here. Both borders are covered: -1 and 36 are invalid, 0 and
  // 35 valid.
  const Row rows[] = {
      {-1, false, Ease::Unset, "Unset"},       {0, true, Ease::Unset, "Unset"},
      {1, true, Ease::Linear, "Linear"},       {2, true, Ease::InSine, "InSine"},
      {17, true, Ease::InExpo, "InExpo"},      {26, true, Ease::InBack, "InBack"},
      {31, true, Ease::InOutBounce, "InOutBounce"}, {32, true, Ease::Flash, "Flash"},
      {35, true, Ease::InOutFlash, "InOutFlash"},   {36, false, Ease::Unset, "Unset"},
      {1000000, false, Ease::Unset, "Unset"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(is_valid_ease(row.kind), row.valid) << row.kind;
    // An invalid number becomes Unset, which is why those rows also expect the name "Unset".
    EXPECT_EQ(ease_from_int(row.kind), row.ease) << row.kind;
    EXPECT_STREQ(ease_name(ease_from_int(row.kind)), row.name) << row.kind;
  }
  // The cast skips ease_from_int, so the name lookup itself meets a value outside the enum and
  // must still return text.
  EXPECT_STREQ(ease_name(static_cast<Ease>(36)), "Unknown");
}

}  // namespace
}  // namespace mb
