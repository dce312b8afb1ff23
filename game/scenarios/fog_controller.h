#pragma once
// Thickens and tints the scene fog of the freeze scenario while the pointer
// is held. Before its first frame the fog gets `start_color` and density
// 0.0025 (it is not switched on here). Every held frame the density steps
// toward 0.005 by at most `fog_time`, and the colour covers the fraction
// `color_time` of the remaining way to `end_color`. Both steps are per frame,
// not per second: the change follows the frame rate.

#include "platform/runtime/color.h"
#include "platform/runtime/component.h"

namespace mb {

class FogController : public Component {
 public:
  static constexpr float kStartDensity = 0.0025f;
  static constexpr float kHeldDensity = 0.005f;

  // The live instance of the scene (filled on creation).
  static FogController* velmora(Scene& scene);

  float fog_time = 0.0f;    // largest density change per held frame
  float color_time = 0.0f;  // fraction of the remaining colour way per held frame (clamped to 0..1)
  Color start_color{0.0f, 0.0f, 0.0f, 0.0f};
  Color end_color{0.0f, 0.0f, 0.0f, 0.0f};

  void on_create() override;
  void on_start() override;
  void on_update() override;

 private:
  float density_step();

  bool stepReported_ = false;
};

}  // namespace mb
