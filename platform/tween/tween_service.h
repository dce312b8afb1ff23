#pragma once
// The per-scene tween runner (`scene.system<TweenService>()`), advanced in
// the timer phase of every frame. Gameplay normally uses the tween:: calls
// of tween.h, which forward here.
//
// Storage: one vector of 64-byte per-tween states walked every frame, a
// parallel store of the rest (callbacks, accessors, delay, destination), a
// free list of ended slots and a list of live slots in the order they were
// made, which is the order they are advanced in. Nothing is allocated per
// frame once the vectors have grown; the std::functions are moved in when a
// tween is made (a capture of up to 16 bytes that is trivially copyable,
// such as `this` or a handle, is kept without allocating). A tween that stays inside its current play takes a short
// path that touches only its state and its object. Each state keeps its
// object's pointer beside the checked id: while the scene has destroyed no
// object since the pointers were found, the short path uses them without a
// lookup.
//
// Trace: a "tween" event with "object", "kind", "duration" and "phase"
// ("start", "complete", "stop") when a tween starts, completes, is stopped
// or loses its object. Tweens that never started leave no event.

#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "platform/runtime/handle.h"
#include "platform/runtime/scene.h"
#include "platform/tween/tween.h"

namespace mb {

class TweenService : public SceneSystem {
 public:
  explicit TweenService(Scene& scene);
  TweenService(const TweenService&) = delete;
  TweenService& operator=(const TweenService&) = delete;

  Tween move(GameObject& object, glm::vec3 worldTarget, float seconds);
  Tween move(GameObject& object, const GameObject& destination, float seconds);
  Tween rotate(GameObject& object, glm::quat worldTarget, float seconds);
  Tween rotate(GameObject& object, const GameObject& destination, float seconds);
  Tween rotate_local(GameObject& object, glm::vec3 eulerDegrees, float seconds);
  Tween scale(GameObject& object, float to, float seconds);
  Tween value(GameObject& object, float from, float to, float seconds, std::function<void(float)> setter);
  Tween value(GameObject& object, TweenAccess<float> access, float to, float seconds);
  Tween anchored_position(GameObject& object, TweenAccess<glm::vec2> rect, glm::vec2 target, float seconds,
                          TweenAxes axes);
  Tween fade(GameObject& object, TweenAccess<Color> image, float alpha, float seconds);
  Tween color(GameObject& object, TweenAccess<Color> graphic, Color target, float seconds);

  void update() override;

  // Tweens waiting out their delay or playing.
  size_t active_count() const;

 private:
  friend class TweenHandle;
  friend class Tween;

  // The transform kinds come first: `kind <= Kind::Scale` tells them apart.
  enum class Kind : uint8_t { Move, Rotate, RotateLocal, Scale, Value, AnchoredPosition, Fade, Color };
  enum class Phase : uint8_t { Free, Waiting, Playing, Ended };

  // Walked every frame: one cache line per tween, holding everything a
  // frame and a change of play need.
  struct alignas(64) State {
    GameObject* target = nullptr;  // the object at `object`, while targetsFound_ holds
    SlotId object;                 // in scene_
    glm::vec4 from{0.0f};  // positions, Euler angles and scales use xyz; rotations hold a quaternion
    glm::vec4 to{0.0f};
    float elapsedSeconds = 0.0f;  // into the current play
    float durationSeconds = 0.0f;
    int playsLeft = 1;            // the current one included; negative = endless
    Kind kind = Kind::Move;
    Phase phase = Phase::Free;
    bool unscaled : 1 = false;
    bool pingPong : 1 = false;
    bool backward : 1 = false;       // ping-pong play going from `to` to `from`
    bool fresh : 1 = false;          // made this frame before or during the update: does not advance yet
    bool hasUpdateStep : 1 = false;
    bool steady : 1 = false;  // playing transform kind, not fresh, no update step: may take the short path
    // An Ease, in a byte so the state fits its cache line; never Unset:
    // resolved when set, which spares a dispatch per frame.
    uint8_t easeKind = static_cast<uint8_t>(kDefaultEase);
    Ease ease() const { return static_cast<Ease>(easeKind); }
  };
  static_assert(sizeof(State) == 64);

  // What an accessor tween reads and writes, kept as given: wrapping the
  // caller's functions in others would allocate for each tween made.
  using Access = std::variant<std::monostate, std::function<void(float)>, TweenAccess<float>,
                              TweenAccess<glm::vec2>, TweenAccess<Color>>;
  // The value now, packed; false for a plain setter, which has nothing to read.
  static bool read_access(const Access& access, glm::vec4& out);
  static void write_access(const Access& access, const glm::vec4& value);

  // Touched when a tween is made, starts or ends, and by handles. Kept in a
  // deque so a callback that makes tweens cannot move the one that runs.
  struct Detail {
    TweenStep onStart, onUpdate, onComplete;
    Access access;
    ObjectRef destination;      // `to` is read from it at start when set
    std::string tracePath;      // filled at start when tracing
    float delaySeconds = 0.0f;  // left to wait
    uint32_t generation = 1;
    TweenAxes axes = TweenAxes::Both;
  };

  Tween make(GameObject& object, Kind kind, float seconds, glm::vec4 to);
  Tween make_accessor(GameObject& object, Kind kind, float seconds, glm::vec4 to, Access access);
  uint32_t acquire();
  State* live(uint32_t index, uint32_t generation);
  const State* live(uint32_t index, uint32_t generation) const;
  float checked_seconds(const GameObject& object, Kind kind, const char* what, float seconds);

  bool wait(uint32_t index, float& deltaSeconds);
  bool begin(uint32_t index);
  bool read_destination(uint32_t index, GameObject& object);
  GameObject* object_of(const State& state) const { return scene_.object_at(state.object); }
  template <bool kTargetsFound>
  size_t advance_steady(size_t k, size_t& kept, float scaledSeconds, float unscaledSeconds);
  void run(uint32_t index, float deltaSeconds);
  void advance(uint32_t index, GameObject& object, float deltaSeconds);
  static bool step_plays(State& state, float deltaSeconds, float& playTime);
  void apply(const State& state, uint32_t index, GameObject& object, float playTime);
  static void apply_transform(const State& state, GameObject& object, float playTime);
  static void apply_accessor(Kind kind, const Detail& detail, glm::vec4 value);
  void complete(uint32_t index);
  void end(uint32_t index, const char* phase);
  void stop(uint32_t index, uint32_t generation);
  void trace(uint32_t index, const char* phase);
  void release(uint32_t index);

  static const char* kind_name(Kind kind);
  static bool is_set(const TweenStep& step);
  void call(const TweenStep& step);

  Scene& scene_;
  std::vector<State> states_;
  std::deque<Detail> details_;
  std::vector<uint32_t> live_;  // slots in use, in the order they were made
  std::vector<uint32_t> free_;
  uint64_t lastUpdatedFrame_ = std::numeric_limits<uint64_t>::max();  // frame of the last update()
  // The scene's destroyed-object count when every live state's `target` was
  // last found; any other value means the targets must be looked up again.
  uint64_t targetsFound_ = std::numeric_limits<uint64_t>::max();
};

}  // namespace mb
