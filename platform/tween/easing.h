#pragma once

// Easing curves for tweens: pure functions from normalised time to progress.
// Kinds are stored as integers in scene data, so the enum values are fixed.

namespace mb {

enum class Ease : int {
  Unset = 0, Linear = 1,
  InSine = 2, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  Flash, InFlash, OutFlash, InOutFlash
};

// What Unset means. Out-quad decelerates gently to rest, which reads well for
// UI slides, pop-backs, fades and object moves alike, and it never overshoots,
// so alpha, colour and scale tweens stay between their start and end values.
constexpr Ease kDefaultEase = Ease::OutQuad;

constexpr int kMaxEaseKind = static_cast<int>(Ease::InOutFlash);

// Flash kinds: number of flashes (rounded, at least 1) and decay per flash
// (0 = every flash dips all the way back to the start value).
constexpr float kDefaultFlashCount = 1.0f;
constexpr float kDefaultFlashPeriod = 0.0f;

// Maps normalised time t (clamped to [0,1]; NaN counts as 0) to eased
// progress: 0 at t=0 and 1 at t=1 for every kind, elastic and back overshoot
// in between. Unset and unknown values use kDefaultEase. No allocation.
float evaluate_ease(Ease ease, float t, float flashCount = kDefaultFlashCount,
                    float flashPeriod = kDefaultFlashPeriod);

// evaluate_ease(kDefaultEase, t) written inline, for the per-frame path of
// tweens, most of which keep the default: the same value, bit for bit.
inline float evaluate_default_ease(float t) {
  static_assert(kDefaultEase == Ease::OutQuad);
  const float clamped = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;  // NaN gives 0
  const float rest = 1.0f - clamped;
  return 1.0f - rest * rest;
}

bool is_valid_ease(int kind);      // true for 0..35
Ease ease_from_int(int kind);      // out-of-range values give Unset
const char* ease_name(Ease ease);  // "Linear", "InOutBounce", ...; "Unknown" if out of range

}  // namespace mb
