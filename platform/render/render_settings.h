#pragma once
// Scene-wide look: fog and ambient light. Reached from code through
// `scene.system<RenderSystem>().settings()`, and set in the scene file by the
// asset section "renderSettings":
//
//   "renderSettings": {"fog": true, "fogColor": [0.6, 0.7, 0.8, 1],
//                      "fogDensity": 0.01, "ambientLight": [0.4, 0.4, 0.45, 1]}
//
// Fog is exponential squared in the distance d from the camera: the share of
// the object's own colour left is exp(-(fogDensity * d)^2).

#include "platform/runtime/color.h"

namespace mb {

struct RenderSettings {
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogDensity = 0.01f;
  Color ambientLight{0.35f, 0.37f, 0.42f, 1.0f};

  // Share of an object's colour left at `distance` (1 without fog).
  float fog_factor(float distance) const;
};

}  // namespace mb
