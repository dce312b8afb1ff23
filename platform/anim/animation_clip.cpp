/*
 * Samples a track at a given time by finding the two keys around it and blending between them,
 * linearly for plain values and by slerp for rotations.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>

#include "platform/runtime/game_object.h"

namespace mb {

namespace {

// Index of the key at or before `t` and the blend factor toward the next one.
std::pair<size_t, float> locate(const std::vector<AnimationKey>& keys, double t) {
  // An empty list also yields index 0, so callers must rule it out first.
  if (keys.size() < 2 || t <= keys.front().timeSeconds) return {0, 0.0f};
  if (t >= keys.back().timeSeconds) return {keys.size() - 1, 0.0f};
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](double time, const AnimationKey& k) { return time < k.timeSeconds; });
  // With keys at 0, 1 and 2 s, t = 1.25 finds key 2 as the next one, giving index 1 and blend
  // 0.25.
  size_t i = static_cast<size_t>(next - keys.begin()) - 1;
  double span = keys[i + 1].timeSeconds - keys[i].timeSeconds;
  return {i, span > 0.0 ? static_cast<float>((t - keys[i].timeSeconds) / span) : 0.0f};
}

}  // namespace

glm::vec3 AnimationTrack::sample(double timeSeconds) const {
  if (keys.empty()) return glm::vec3(0.0f);
  auto [i, f] = locate(keys, timeSeconds);
  // A zero factor may mean the last key, where reading `i + 1` would run past the end.
  if (f == 0.0f) return keys[i].value;
  return glm::mix(keys[i].value, keys[i + 1].value, f);
}

glm::quat AnimationTrack::sample_rotation(double timeSeconds) const {
  if (keys.empty()) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  auto [i, f] = locate(keys, timeSeconds);
  glm::quat a = quat_from_euler_degrees(keys[i].value);
  if (f == 0.0f) return a;
  return glm::slerp(a, quat_from_euler_degrees(keys[i + 1].value), f);
}

}  // namespace mb
