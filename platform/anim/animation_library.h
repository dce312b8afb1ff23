#pragma once
// The scene's animation assets, read from the asset section "animations":
//   "animations": {
//     "clips": {
//       "Wave": {"loop": true, "length": 2.0, "tracks": [
//         {"path": "Arm", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 0, 45], [2, 0, 0, 0]]},
//         {"path": "Body", "property": "blendShape", "index": 3, "keys": [[0, 0], [1, 100]]}]}
//     },
//     "controllers": {"Happy": {"clips": ["Wave"]}}
//   }
// Keys are [time, x, y, z] (position, Euler degrees, scale) or [time, weight].
//
// Blend-shape tracks set weights (0..100) on the SkinnedMeshRenderer of the
// track's object; objects without one are skipped. A BlendShapeWriter, when
// installed, takes their place (tests, other mesh kinds).

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"
#include "platform/runtime/scene.h"

namespace mb {

class LoadContext;

// Sets blend shape `index` of the skinned mesh on `object` to `weight`
// (0..100); returns false when the object has no such mesh.
using BlendShapeWriter = std::function<bool(GameObject& object, int index, float weight)>;

class AnimationLibrary : public SceneSystem {
 public:
  explicit AnimationLibrary(Scene& scene) {}

  // Reads an "animations" section; problems go to `ctx` by name.
  void load(const nlohmann::json& section, LoadContext& ctx);
  void add_clip(AnimationClip clip);
  void add_controller(AnimatorController controller);
  const AnimationClip* find_clip(const std::string& name) const;
  const AnimatorController* find_controller(const std::string& name) const;

  void set_blend_shape_writer(BlendShapeWriter writer) { blendShapeWriter_ = std::move(writer); }
  const BlendShapeWriter& blend_shape_writer() const { return blendShapeWriter_; }

 private:
  std::map<std::string, AnimationClip, std::less<>> clips_;
  std::map<std::string, AnimatorController, std::less<>> controllers_;
  BlendShapeWriter blendShapeWriter_;
};

}  // namespace mb
