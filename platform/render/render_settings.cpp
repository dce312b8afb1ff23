/*
 * Computes fog fading: density 0.01 at distance 100 leaves exp(-1), about 0.37.
 */
#include "platform/render/render_settings.h"

#include <cmath>

namespace mb {

float RenderSettings::fog_factor(float distance) const {
  if (!fog) return 1.0f;
  float x = fogDensity * distance;
  return std::exp(-x * x);
}

}  // namespace mb
