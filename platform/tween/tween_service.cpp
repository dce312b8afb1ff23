#include "platform/tween/tween_service.h"

#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"

// Index
// [SECTION] helpers
// [SECTION] making tweens
// [SECTION] the frame update
// [SECTION] values
// [SECTION] ending

namespace mb {

// ---------------------------------------------------------------- [SECTION] helpers

namespace {

constexpr uint8_t kDefaultEaseKind = static_cast<uint8_t>(kDefaultEase);
constexpr float kShortestPlaySeconds = 1e-6f;  // shorter plays count as instant
// Frame times summed in float drift by far less than this; without it a
// 0.1 s tween of 0.02 s frames would end one frame late.
constexpr float kEndToleranceSeconds = 1e-4f;

glm::vec4 pack(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::quat unpack(glm::vec4 v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::vec4 pack(glm::vec3 v) { return {v, 0.0f}; }

// The change from `from` to `to` degrees that takes the short way round.
float shortest_turn_degrees(float from, float to) {
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  return delta;
}

}  // namespace

// Room for the tweens a level runs at once, so that steady frames never
// grow the lists: the slots are made now (the details' deque allocates per
// slot) and wait in the free list, lowest first, as new slots would come.
TweenService::TweenService(Scene& scene) : scene_(scene) {
  constexpr size_t kExpectedTweens = 256;
  states_.resize(kExpectedTweens);
  details_.resize(kExpectedTweens);
  live_.reserve(kExpectedTweens);
  free_.reserve(kExpectedTweens);
  for (size_t i = kExpectedTweens; i-- > 0;) free_.push_back(static_cast<uint32_t>(i));
}

size_t TweenService::active_count() const {
  size_t count = 0;
  for (uint32_t index : live_) {
    const State& s = states_[index];
    if (s.phase != Phase::Ended && object_of(s)) ++count;
  }
  return count;
}

const char* TweenService::kind_name(Kind kind) {
  switch (kind) {
    case Kind::Move: return "move";
    case Kind::Rotate: return "rotate";
    case Kind::RotateLocal: return "rotate_local";
    case Kind::Scale: return "scale";
    case Kind::Value: return "value";
    case Kind::AnchoredPosition: return "anchored_position";
    case Kind::Fade: return "fade";
    case Kind::Color: return "color";
  }
  return "unknown";
}

TweenService::State* TweenService::live(uint32_t index, uint32_t generation) {
  if (index >= states_.size() || details_[index].generation != generation) return nullptr;
  State& s = states_[index];
  return s.phase == Phase::Waiting || s.phase == Phase::Playing ? &s : nullptr;
}

const TweenService::State* TweenService::live(uint32_t index, uint32_t generation) const {
  return const_cast<TweenService*>(this)->live(index, generation);
}

// ---------------------------------------------------------------- [SECTION] making tweens

Tween TweenService::move(GameObject& object, glm::vec3 worldTarget, float seconds) {
  return make(object, Kind::Move, seconds, pack(worldTarget));
}

Tween TweenService::move(GameObject& object, const GameObject& destination, float seconds) {
  Tween t = make(object, Kind::Move, seconds, pack(destination.position()));
  details_[t.index_].destination = destination.ref();
  return t;
}

Tween TweenService::rotate(GameObject& object, glm::quat worldTarget, float seconds) {
  return make(object, Kind::Rotate, seconds, pack(glm::normalize(worldTarget)));
}

Tween TweenService::rotate(GameObject& object, const GameObject& destination, float seconds) {
  Tween t = make(object, Kind::Rotate, seconds, pack(destination.rotation()));
  details_[t.index_].destination = destination.ref();
  return t;
}

Tween TweenService::rotate_local(GameObject& object, glm::vec3 eulerDegrees, float seconds) {
  return make(object, Kind::RotateLocal, seconds, pack(eulerDegrees));
}

Tween TweenService::scale(GameObject& object, float to, float seconds) {
  return make(object, Kind::Scale, seconds, pack(glm::vec3(to)));
}

Tween TweenService::value(GameObject& object, float from, float to, float seconds,
                          std::function<void(float)> setter) {
  Tween t = make_accessor(object, Kind::Value, seconds, glm::vec4(to), std::move(setter));
  states_[t.index_].from = glm::vec4(from);
  return t;
}

Tween TweenService::value(GameObject& object, TweenAccess<float> access, float to, float seconds) {
  return make_accessor(object, Kind::Value, seconds, glm::vec4(to), std::move(access));
}

Tween TweenService::anchored_position(GameObject& object, TweenAccess<glm::vec2> rect, glm::vec2 target,
                                      float seconds, TweenAxes axes) {
  Tween t = make_accessor(object, Kind::AnchoredPosition, seconds, glm::vec4(target, 0.0f, 0.0f), std::move(rect));
  details_[t.index_].axes = axes;
  return t;
}

Tween TweenService::fade(GameObject& object, TweenAccess<Color> image, float alpha, float seconds) {
  return make_accessor(object, Kind::Fade, seconds, glm::vec4(alpha), std::move(image));
}

Tween TweenService::color(GameObject& object, TweenAccess<Color> graphic, Color target, float seconds) {
  return make_accessor(object, Kind::Color, seconds, target.vec(), std::move(graphic));
}

Tween TweenService::make(GameObject& object, Kind kind, float seconds, glm::vec4 to) {
  const uint32_t index = acquire();
  State& s = states_[index];
  s.object = object.ref().id();
  s.target = object_of(s);  // null for an object already destroyed
  s.kind = kind;
  s.phase = Phase::Waiting;
  s.to = to;
  s.durationSeconds = checked_seconds(object, kind, "duration", seconds);
  if (s.durationSeconds < kShortestPlaySeconds) s.durationSeconds = 0.0f;
  // Made in a frame whose update has not finished: that frame's time passed before it.
  s.fresh = scene_.frame_in_progress() && lastUpdatedFrame_ != scene_.frame();
  live_.push_back(index);
  return Tween(&scene_, index, details_[index].generation);
}

Tween TweenService::make_accessor(GameObject& object, Kind kind, float seconds, glm::vec4 to, Access access) {
  Tween t = make(object, kind, seconds, to);
  details_[t.index_].access = std::move(access);
  return t;
}

bool TweenService::read_access(const Access& access, glm::vec4& out) {
  if (const auto* a = std::get_if<TweenAccess<float>>(&access)) out = glm::vec4(a->get ? a->get() : 0.0f);
  else if (const auto* r = std::get_if<TweenAccess<glm::vec2>>(&access))
    out = r->get ? glm::vec4(r->get(), 0.0f, 0.0f) : glm::vec4(0.0f);
  else if (const auto* c = std::get_if<TweenAccess<Color>>(&access)) out = c->get ? c->get().vec() : Color().vec();
  else return false;
  return true;
}

void TweenService::write_access(const Access& access, const glm::vec4& value) {
  if (const auto* f = std::get_if<std::function<void(float)>>(&access)) {
    if (*f) (*f)(value.x);
  } else if (const auto* a = std::get_if<TweenAccess<float>>(&access)) {
    if (a->set) a->set(value.x);
  } else if (const auto* r = std::get_if<TweenAccess<glm::vec2>>(&access)) {
    if (r->set) r->set(glm::vec2(value));
  } else if (const auto* c = std::get_if<TweenAccess<Color>>(&access)) {
    if (c->set) c->set(Color(value));
  }
}

// A slot in its fresh state (release() clears freed ones).
uint32_t TweenService::acquire() {
  if (free_.empty()) {
    states_.emplace_back();
    details_.emplace_back();
    return static_cast<uint32_t>(states_.size() - 1);
  }
  const uint32_t index = free_.back();
  free_.pop_back();
  return index;
}

float TweenService::checked_seconds(const GameObject& object, Kind kind, const char* what, float seconds) {
  if (seconds >= 0.0f && std::isfinite(seconds)) return seconds;
  scene_.log(fmt::format("tween {} of {}: {} {} s is not a valid time; using 0", kind_name(kind), object.path(),
                         what, seconds));
  return 0.0f;
}

// ---------------------------------------------------------------- [SECTION] the frame update

void TweenService::update() {
  const FrameClock& clock = scene_.clock();
  const float scaledSeconds = static_cast<float>(clock.deltaSeconds);
  const float unscaledSeconds = static_cast<float>(clock.unscaledDeltaSeconds);
  // Tweens made by the steps below are appended and reached in this loop;
  // ended ones are dropped from the list as it is walked.
  // The short path looks the targets up, and so finds them afresh, unless
  // no object has been destroyed since they were last found. A step that
  // destroys one meanwhile sends the rest of the frame down the lookups.
  const uint64_t destroyedBefore = scene_.destroyed_object_count();
  bool targetsFound = targetsFound_ == destroyedBefore;
  size_t kept = 0;
  size_t k = 0;
  while ((k = targetsFound ? advance_steady<true>(k, kept, scaledSeconds, unscaledSeconds)
                           : advance_steady<false>(k, kept, scaledSeconds, unscaledSeconds)) < live_.size()) {
    const uint32_t index = live_[k++];
    run(index, states_[index].unscaled ? unscaledSeconds : scaledSeconds);
    if (states_[index].phase == Phase::Ended) release(index);
    else live_[kept++] = index;
    targetsFound = targetsFound && scene_.destroyed_object_count() == destroyedBefore;
  }
  live_.resize(kept);
  // Every live state was looked up in this walk (or made during it): their
  // targets hold if nothing was destroyed while it ran.
  const bool nothingDestroyed = scene_.destroyed_object_count() == destroyedBefore;
  targetsFound_ = nothingDestroyed ? destroyedBefore : std::numeric_limits<uint64_t>::max();
  lastUpdatedFrame_ = clock.frame;
}

// The common case, kept tight for speed: steady tweens that stay inside
// their current play. Their writes run no gameplay code, so the vectors
// cannot move meanwhile. Returns the position of the first tween in live_
// that needs run().
template <bool kTargetsFound>
size_t TweenService::advance_steady(size_t k, size_t& kept, float scaledSeconds, float unscaledSeconds) {
  uint32_t* const live = live_.data();
  State* const states = states_.data();
  const size_t count = live_.size();
  size_t written = kept;  // a local, so the setter calls cannot be thought to change it
  for (; k < count; ++k) {
    const uint32_t index = live[k];
    State& s = states[index];
    if (!s.steady) break;
    const float elapsedSeconds = s.elapsedSeconds + (s.unscaled ? unscaledSeconds : scaledSeconds);
    if (!(elapsedSeconds < s.durationSeconds - kEndToleranceSeconds)) break;
    GameObject* object = kTargetsFound ? s.target : (s.target = object_of(s));
    if (!object) break;
    s.elapsedSeconds = elapsedSeconds;
    const float playTime = elapsedSeconds / s.durationSeconds;
    if (s.kind == Kind::Move) {  // the bulk of the game's tweens, spelled out
      const float t = s.backward ? 1.0f - playTime : playTime;
      const float progress = s.easeKind == kDefaultEaseKind ? evaluate_default_ease(t) : evaluate_ease(s.ease(), t);
      object->set_position(glm::mix(glm::vec3(s.from), glm::vec3(s.to), progress));
    } else {
      apply_transform(s, *object, playTime);
    }
    live[written++] = index;
  }
  kept = written;
  return k;
}

void TweenService::run(uint32_t index, float deltaSeconds) {
  State& s = states_[index];
  if (s.phase == Phase::Ended) return;
  GameObject* object = object_of(s);
  if (!object) {
    end(index, "stop");
    return;
  }
  if (s.fresh) {  // may start, does not advance
    s.fresh = false;
    if (s.phase == Phase::Waiting && details_[index].delaySeconds <= 0.0f) begin(index);
    return;
  }
  if (s.phase == Phase::Playing) {
    advance(index, *object, deltaSeconds);
  } else if (wait(index, deltaSeconds)) {
    advance(index, *object_of(states_[index]), deltaSeconds);
  }
  State& after = states_[index];
  after.steady = after.phase == Phase::Playing && !after.hasUpdateStep && after.kind <= Kind::Scale;
}

// Counts the delay down; when it is over, starts the tween and leaves in
// `deltaSeconds` the part of the frame after the delay. False while waiting
// or when the tween ended at its start.
bool TweenService::wait(uint32_t index, float& deltaSeconds) {
  Detail& d = details_[index];
  d.delaySeconds -= deltaSeconds;
  if (d.delaySeconds > 0.0f) return false;
  deltaSeconds = -d.delaySeconds;
  d.delaySeconds = 0.0f;
  return begin(index);
}

// Reads the start values and the target, then runs the start step. False
// if the tween ended instead (destination gone, or stopped by its own step).
bool TweenService::begin(uint32_t index) {
  Detail& d = details_[index];
  GameObject& object = *object_of(states_[index]);
  const bool toDestination = !(d.destination == ObjectRef());
  if (toDestination && !read_destination(index, object)) return false;
  // The accessor is gameplay code that may make tweens: read it before
  // holding on to the state.
  glm::vec4 current(0.0f);
  const bool readable = read_access(d.access, current);
  State& s = states_[index];
  switch (s.kind) {
    case Kind::Move: s.from = pack(object.position()); break;
    case Kind::Rotate: s.from = pack(object.rotation()); break;
    case Kind::Scale: s.from = pack(object.local_scale()); break;
    case Kind::RotateLocal: {
      const glm::vec3 from = object.local_euler_angles();
      s.from = pack(from);
      for (int axis = 0; axis < 3; ++axis) s.to[axis] = from[axis] + shortest_turn_degrees(from[axis], s.to[axis]);
      break;
    }
    case Kind::Value:
      if (readable) s.from = current;
      break;
    case Kind::AnchoredPosition:
    case Kind::Color: s.from = current; break;
    case Kind::Fade:
      s.from = current;
      s.to = glm::vec4(glm::vec3(current), s.to.a);
      break;
  }
  s.phase = Phase::Playing;
  trace(index, "start");
  call(d.onStart);  // may make tweens: `s` may be stale now
  return states_[index].phase == Phase::Playing && object_of(states_[index]);
}

bool TweenService::read_destination(uint32_t index, GameObject& object) {
  State& s = states_[index];
  GameObject* destination = details_[index].destination.get();
  if (!destination) {
    scene_.log(fmt::format("tween {} of {}: its destination is gone; the tween ends", kind_name(s.kind),
                           object.path()));
    end(index, nullptr);
    return false;
  }
  if (s.kind == Kind::Move) s.to = pack(destination->position());
  else s.to = pack(glm::normalize(quat_from_euler_degrees(destination->euler_angles())));
  return true;
}

void TweenService::advance(uint32_t index, GameObject& object, float deltaSeconds) {
  float playTime = 0.0f;
  const bool done = step_plays(states_[index], deltaSeconds, playTime);
  apply(states_[index], index, object, playTime);  // accessors are gameplay code: states_ may move
  if (states_[index].hasUpdateStep) call(details_[index].onUpdate);
  if (!done) return;
  const State& after = states_[index];
  if (after.phase == Phase::Playing && object_of(after)) complete(index);
}

// Moves the clock of the tween on by `deltaSeconds` over its plays. Leaves in
// `playTime` the normalised time into the current play; true when the last
// play is over.
bool TweenService::step_plays(State& s, float deltaSeconds, float& playTime) {
  s.elapsedSeconds += deltaSeconds;
  if (s.elapsedSeconds < s.durationSeconds - kEndToleranceSeconds) {
    playTime = s.elapsedSeconds / s.durationSeconds;
    return false;
  }
  const bool pingPong = s.pingPong;
  playTime = 1.0f;
  if (s.durationSeconds <= 0.0f) {  // instant plays: run them all now; endless ones hold
    if (s.playsLeft < 0) return false;
    if (pingPong && (s.playsLeft - 1) % 2 == 1) s.backward = !s.backward;
    return true;
  }
  const double passed = std::floor((static_cast<double>(s.elapsedSeconds) + kEndToleranceSeconds) / s.durationSeconds);
  if (s.playsLeft > 0 && passed >= s.playsLeft) {
    if (pingPong && (s.playsLeft - 1) % 2 == 1) s.backward = !s.backward;
    s.playsLeft = 0;
    return true;
  }
  s.elapsedSeconds = std::max(0.0f, static_cast<float>(s.elapsedSeconds - passed * s.durationSeconds));
  if (s.playsLeft > 0) s.playsLeft -= static_cast<int>(passed);
  if (pingPong && std::fmod(passed, 2.0) == 1.0) s.backward = !s.backward;
  playTime = s.elapsedSeconds / s.durationSeconds;
  return false;
}

// ---------------------------------------------------------------- [SECTION] values

void TweenService::apply(const State& s, uint32_t index, GameObject& object, float playTime) {
  if (s.kind <= Kind::Scale) {
    apply_transform(s, object, playTime);
    return;
  }
  const float progress = evaluate_ease(s.ease(), s.backward ? 1.0f - playTime : playTime);
  apply_accessor(s.kind, details_[index], glm::mix(s.from, s.to, progress));
}

// The kinds that write the object's transform, and nothing else.
void TweenService::apply_transform(const State& s, GameObject& object, float playTime) {
  const float progress = evaluate_ease(s.ease(), s.backward ? 1.0f - playTime : playTime);
  switch (s.kind) {
    case Kind::Move: object.set_position(glm::mix(glm::vec3(s.from), glm::vec3(s.to), progress)); break;
    case Kind::Rotate: object.set_rotation(glm::slerp(unpack(s.from), unpack(s.to), progress)); break;
    case Kind::RotateLocal:
      object.set_local_euler_angles(glm::mix(glm::vec3(s.from), glm::vec3(s.to), progress));
      break;
    case Kind::Scale: object.set_local_scale(glm::mix(glm::vec3(s.from), glm::vec3(s.to), progress)); break;
    default: break;
  }
}

// Writes through the accessor; single-axis slides and fades keep the other
// parts of the value as they are now, so other tweens may change them.
// Takes no State: the accessors are gameplay code and may make tweens.
void TweenService::apply_accessor(Kind kind, const Detail& d, glm::vec4 value) {
  const TweenAxes axes = d.axes;
  const bool partial = kind == Kind::Fade || (kind == Kind::AnchoredPosition && axes != TweenAxes::Both);
  if (glm::vec4 now(0.0f); partial && read_access(d.access, now)) {
    if (kind == Kind::Fade) now.a = value.a;
    else if (axes == TweenAxes::X) now.x = value.x;
    else now.y = value.y;
    value = now;
  }
  write_access(d.access, value);
}

// ---------------------------------------------------------------- [SECTION] ending

void TweenService::complete(uint32_t index) {
  end(index, "complete");
  TweenStep step = std::move(details_[index].onComplete);
  details_[index].onComplete = TweenStep{};
  call(step);
}

bool TweenService::is_set(const TweenStep& step) {
  const auto* plain = std::get_if<std::function<void()>>(&step);
  return plain ? static_cast<bool>(*plain) : std::get<BoundTweenStep>(step).step != nullptr;
}

// A bound step whose component has been removed, or whose object has been
// destroyed, is skipped: its slot's generation has moved on.
void TweenService::call(const TweenStep& step) {
  if (const auto* plain = std::get_if<std::function<void()>>(&step)) {
    if (*plain) (*plain)();
    return;
  }
  const BoundTweenStep& bound = std::get<BoundTweenStep>(step);
  if (Component* owner = scene_.component_at(bound.owner)) (owner->*bound.step)();
}

// Ends a waiting or playing tween; `phase` names the trace event of a tween
// that had started (null: none).
void TweenService::end(uint32_t index, const char* phase) {
  State& s = states_[index];
  const bool started = s.phase == Phase::Playing;
  s.phase = Phase::Ended;
  s.steady = false;
  uint32_t& generation = details_[index].generation;
  if (++generation == 0) generation = 1;
  if (started && phase) trace(index, phase);
}

void TweenService::stop(uint32_t index, uint32_t generation) {
  if (live(index, generation)) end(index, "stop");
}

void TweenService::trace(uint32_t index, const char* phase) {
  if (!scene_.tracing()) return;
  const State& s = states_[index];
  std::string& path = details_[index].tracePath;
  if (path.empty()) {
    GameObject* object = object_of(s);
    path = object ? object->path() : std::string("(destroyed)");
  }
  scene_.trace_event("tween", {{"object", path},
                               {"kind", kind_name(s.kind)},
                               {"duration", std::round(s.durationSeconds * 1e6) / 1e6},
                               {"phase", phase}});
}

// Frees the slot of an ended tween that is no longer in the live list,
// dropping its callbacks; the generation lives on for stale handles.
void TweenService::release(uint32_t index) {
  const uint32_t generation = details_[index].generation;
  states_[index] = State{};
  details_[index] = Detail{};
  details_[index].generation = generation;
  free_.push_back(index);
}

// Made at load: the first tween of a run then finds its room ready.
[[maybe_unused]] static const bool mbTweensMadeAtLoad =
    (Registry::instance().add_scene_service("tweens", [](Scene& scene) { scene.system<TweenService>(); }, 1), true);

}  // namespace mb
