#pragma once
// A keyframed animation clip: tracks of one property of one object (the
// animated object itself or a descendant by relative path), sampled with
// linear interpolation (rotations: slerp of Euler-degree keys turned into
// quaternions). Before the first key a track holds its first value, after
// the last key its last value.

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace mb {

enum class AnimatedProperty { Position, Rotation, Scale, BlendShape };

struct AnimationKey {
  double timeSeconds = 0.0;
  glm::vec3 value{0.0f};  // blend-shape weights use x
};

struct AnimationTrack {
  std::string path;  // "" = the animated object, else "Child/Grandchild"
  AnimatedProperty property = AnimatedProperty::Position;
  int blendShapeIndex = 0;
  std::vector<AnimationKey> keys;  // sorted by time

  glm::vec3 sample(double timeSeconds) const;
  glm::quat sample_rotation(double timeSeconds) const;
};

// An operation called on a component of the animated object when playback
// passes `timeSeconds` ("component" empty: the first component that has the
// operation).
struct AnimationEvent {
  double timeSeconds = 0.0;
  std::string component;
  std::string operation;
  nlohmann::json argument;  // null: none
};

struct AnimationClip {
  std::string name;
  double lengthSeconds = 0.0;  // the last key's time unless given
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  // sorted by time
};

}  // namespace mb
