#pragma once
// Animates a water surface: every frame each vertex's height becomes a sine
// wave travelling along the mesh's local x axis,
//   y = waveHeight * sin(offset_i + t * waveSpeed + x * waveFrequency),
// where t is game time and offset_i is a per-vertex phase that drifts at a
// random rate (0.5..2 x waveSpeed radians per second), so the surface does
// not stay perfectly regular. The vertex's own height is replaced, not
// added to. Normals are recomputed every frame.
//
// Needs a MeshFilter on the same object; the object's own copy of the mesh
// is written, never the shared asset. The arrays are made once in the start
// step and overwritten in place: the frame step allocates nothing.

#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class MeshFilter;

class RealisticWaterEffect : public Component {
 public:
  static constexpr float maxWaveOffset = 1000.0f;  // radians; wrap limit of a phase offset

  float waveHeight = 0.5f;     // mesh units
  float waveFrequency = 1.5f;  // radians per mesh unit along x
  float waveSpeed = 1.0f;      // rate of the wave in time and of the phase drift
  float splashForce = 10.0f;   // tuning value kept for the scene; no behaviour reads it

  // Adds `step` to a phase offset and wraps it by maxWaveOffset once it is
  // above the limit. 1000 is no whole number of periods, so a wrap shifts
  // the phase; that irregularity is part of the look.
  static float advance_offset(float offset, float step);

  void on_start() override;
  void on_update() override;

 private:
  ComponentRef<MeshFilter> meshFilter;
  std::vector<glm::vec3> originalVertices;   // as the mesh was at start
  std::vector<glm::vec3> displacedVertices;  // written to the mesh each frame
  std::vector<float> waveOffsets;            // radians, one per vertex
};

}  // namespace mb
