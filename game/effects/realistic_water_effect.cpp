/*
 * Keeps a copy of the mesh's vertices from the start step and rebuilds the surface from it every
 * frame, so displacements never accumulate. The three arrays run in parallel: index i is the same
 * vertex in each. Every update computes a vertex's height from its current phase, then drifts that
 * phase for the next frame.
 */
#include "game/effects/realistic_water_effect.h"

#include <cmath>

#include "game/common/scene_refs.h"
#include "platform/render/mesh_filter.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {
constexpr float kMinDriftFactor = 0.5f;
constexpr float kMaxDriftFactor = 2.0f;
}  // namespace

// An offset of 999.5 with a step of 1 gives 1000.5 and wraps to 0.5, while exactly 1000 stays. One
// subtraction is enough as long as the step is no larger than the limit.
float RealisticWaterEffect::advance_offset(float offset, float step) {
  offset += step;
  if (offset > maxWaveOffset) offset -= maxWaveOffset;
  return offset;
}

void RealisticWaterEffect::on_start() {
  MeshFilter* filter = object().get<MeshFilter>();
  if (!filter) {
    refs::report(*this, "meshFilter", "the object has no MeshFilter; the surface stays still");
    return;
  }
  meshFilter = filter;
  MeshPtr mesh = filter->mesh();
  if (!mesh) {
    refs::report(*this, "meshFilter", "the MeshFilter has no mesh; the surface stays still");
    return;
  }
  originalVertices = mesh->vertices();
  displacedVertices.assign(originalVertices.size(), glm::vec3(0.0f));
  // All phases start equal, so the first frame shows a regular wave; the random drift then pulls
  // the vertices apart.
  waveOffsets.assign(originalVertices.size(), 0.0f);
}

void RealisticWaterEffect::on_update() {
  MeshFilter* filter = meshFilter.get();
  if (!filter) return;
  MeshPtr mesh = filter->mesh();
  if (!mesh) return;
  Scene& s = scene();
  const float t = static_cast<float>(s.time());
  // At speed 1 a 0.02 s frame gives 0.02, which the random factor turns into a drift of 0.01 to
  // 0.04 radians for each vertex.
  const float driftPerFactor = static_cast<float>(s.delta_time()) * waveSpeed;
  Random& random = s.random();
  for (size_t i = 0; i < originalVertices.size(); ++i) {
    const glm::vec3& v = originalVertices[i];
    const float height = waveHeight * std::sin(waveOffsets[i] + t * waveSpeed + v.x * waveFrequency);
    displacedVertices[i] = glm::vec3(v.x, height, v.z);
    const float r = random.range(kMinDriftFactor, kMaxDriftFactor);
    waveOffsets[i] = advance_offset(waveOffsets[i], driftPerFactor * r);
  }
  // The vertices go in first because the normals are derived from them.
  mesh->set_vertices(displacedVertices);
  mesh->recalculate_normals();
}

MB_REGISTER_COMPONENT(RealisticWaterEffect, [](ClassBuilder<RealisticWaterEffect>& c) {
  MB_FIELD(c, waveHeight);
  MB_FIELD(c, waveFrequency);
  MB_FIELD(c, waveSpeed);
  MB_FIELD(c, splashForce);
});

}  // namespace mb
