#include "platform/tween/easing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

// Sine to bounce follow Robert Penner's published easing equations, written on
// normalised time. Constants: back overshoot 1.70158 (times 1.525 for in-out),
// elastic amplitude 1 with period 0.3 (in/out) and 0.45 (in-out).

namespace mb {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
constexpr float kElasticStep = 2.0f * kPi / 3.0f;       // 2*pi / (period 0.3 * 10)
constexpr float kElasticInOutStep = 2.0f * kPi / 4.5f;  // 2*pi / (period 0.45 * 10)
constexpr float kMaxFlashCount = 1000.0f;

static_assert(kDefaultEase != Ease::Unset, "the default must be a real curve");

// Builds an in-out curve from an in curve: first half eased in, second half mirrored.
template <typename InCurve>
float in_out_of(InCurve in, float t) {
  return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

template <typename InCurve>
float out_of(InCurve in, float t) { return 1.0f - in(1.0f - t); }

float in_power(float t, int power) {
  float result = t;
  for (int i = 1; i < power; ++i) result *= t;
  return result;
}

float in_sine(float t) { return 1.0f - std::cos(t * kPi * 0.5f); }
float out_sine(float t) { return std::sin(t * kPi * 0.5f); }
float in_out_sine(float t) { return (1.0f - std::cos(kPi * t)) * 0.5f; }

// Penner's expo does not reach 0 and 1 exactly; the ends are pinned.
float in_expo(float t) { return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f); }
float out_expo(float t) { return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t); }
float in_out_expo(float t) {
  if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
  return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f
                  : (2.0f - std::exp2(10.0f - 20.0f * t)) * 0.5f;
}

float in_circ(float t) { return 1.0f - std::sqrt(1.0f - t * t); }

float in_elastic(float t) {
  if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
  return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElasticStep);
}
float out_elastic(float t) {
  if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
  return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * kElasticStep) + 1.0f;
}
float in_out_elastic(float t) {
  if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
  const float wave = std::sin((20.0f * t - 11.125f) * kElasticInOutStep);
  return t < 0.5f ? -std::exp2(20.0f * t - 10.0f) * wave * 0.5f
                  : std::exp2(10.0f - 20.0f * t) * wave * 0.5f + 1.0f;
}

float in_back(float t) { return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot); }
float in_back_in_out(float t) {
  return t * t * ((kBackInOutOvershoot + 1.0f) * t - kBackInOutOvershoot);
}

float out_bounce(float t) {
  constexpr float n1 = 7.5625f;
  constexpr float d1 = 2.75f;
  if (t < 1.0f / d1) return n1 * t * t;
  if (t < 2.0f / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
  if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}
float in_bounce(float t) { return 1.0f - out_bounce(1.0f - t); }

float in_quad(float t) { return t * t; }

// Shape of one flash swing: linear, in-quad, out-quad or in-out-quad.
float flash_swing_shape(Ease ease, float u) {
  switch (ease) {
    case Ease::InFlash: return in_quad(u);
    case Ease::OutFlash: return out_of(in_quad, u);
    case Ease::InOutFlash: return in_out_of(in_quad, u);
    default: return u;
  }
}

// Flash: n flashes (count rounded, clamped to 1..1000) split the time into
// 2n-1 equal swings, alternately rising to 1 and falling back, so the curve
// always ends at 1 and one flash is a plain ramp. Swing k covers
// [k/(2n-1), (k+1)/(2n-1)] with local time u. The j-th dip (j = 1..n-1) falls
// to 1 - exp(-period*(j-1)): period 0 dips to 0 every time, a positive period
// makes later dips shallower. A rising swing is low + (1-low)*s(u), a falling
// one 1 - (1-low)*s(u), where s is the kind's swing shape (flash_swing_shape).
float flash(Ease ease, float t, float flashCount, float flashPeriod) {
  const float count = flashCount >= 1.0f ? std::fmin(std::round(flashCount), kMaxFlashCount) : 1.0f;
  const float decay = flashPeriod > 0.0f ? flashPeriod : 0.0f;
  const int swings = 2 * static_cast<int>(count) - 1;
  const int swing = std::min(static_cast<int>(t * swings), swings - 1);
  const float u = t * swings - static_cast<float>(swing);
  const bool rising = swing % 2 == 0;
  const int dip = rising ? swing / 2 : (swing + 1) / 2;  // 0 = the start value
  const float low = dip == 0 ? 0.0f : 1.0f - std::exp(-decay * static_cast<float>(dip - 1));
  const float moved = (1.0f - low) * flash_swing_shape(ease, u);
  return rising ? low + moved : 1.0f - moved;
}

float evaluate_clamped(Ease ease, float t, float flashCount, float flashPeriod) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return in_sine(t);
    case Ease::OutSine: return out_sine(t);
    case Ease::InOutSine: return in_out_sine(t);
    case Ease::InQuad: return in_power(t, 2);
    case Ease::OutQuad: return out_of(in_quad, t);
    case Ease::InOutQuad: return in_out_of(in_quad, t);
    case Ease::InCubic: return in_power(t, 3);
    case Ease::OutCubic: return out_of([](float x) { return in_power(x, 3); }, t);
    case Ease::InOutCubic: return in_out_of([](float x) { return in_power(x, 3); }, t);
    case Ease::InQuart: return in_power(t, 4);
    case Ease::OutQuart: return out_of([](float x) { return in_power(x, 4); }, t);
    case Ease::InOutQuart: return in_out_of([](float x) { return in_power(x, 4); }, t);
    case Ease::InQuint: return in_power(t, 5);
    case Ease::OutQuint: return out_of([](float x) { return in_power(x, 5); }, t);
    case Ease::InOutQuint: return in_out_of([](float x) { return in_power(x, 5); }, t);
    case Ease::InExpo: return in_expo(t);
    case Ease::OutExpo: return out_expo(t);
    case Ease::InOutExpo: return in_out_expo(t);
    case Ease::InCirc: return in_circ(t);
    case Ease::OutCirc: return out_of(in_circ, t);
    case Ease::InOutCirc: return in_out_of(in_circ, t);
    case Ease::InElastic: return in_elastic(t);
    case Ease::OutElastic: return out_elastic(t);
    case Ease::InOutElastic: return in_out_elastic(t);
    case Ease::InBack: return in_back(t);
    case Ease::OutBack: return out_of(in_back, t);
    case Ease::InOutBack: return in_out_of(in_back_in_out, t);
    case Ease::InBounce: return in_bounce(t);
    case Ease::OutBounce: return out_bounce(t);
    case Ease::InOutBounce: return in_out_of(in_bounce, t);
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash: return flash(ease, t, flashCount, flashPeriod);
    case Ease::Unset: break;
  }
  return evaluate_clamped(kDefaultEase, t, flashCount, flashPeriod);  // also for values outside the enum
}

constexpr std::array<const char*, kMaxEaseKind + 1> kEaseNames = {
    "Unset", "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
    "Flash", "InFlash", "OutFlash", "InOutFlash"};

}  // namespace

float evaluate_ease(Ease ease, float t, float flashCount, float flashPeriod) {
  const float clamped = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;  // NaN gives 0
  return evaluate_clamped(ease, clamped, flashCount, flashPeriod);
}

bool is_valid_ease(int kind) { return kind >= 0 && kind <= kMaxEaseKind; }

Ease ease_from_int(int kind) { return is_valid_ease(kind) ? static_cast<Ease>(kind) : Ease::Unset; }

const char* ease_name(Ease ease) {
  const int kind = static_cast<int>(ease);
  return is_valid_ease(kind) ? kEaseNames[static_cast<std::size_t>(kind)] : "Unknown";
}

}  // namespace mb
