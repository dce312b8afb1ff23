#pragma once
// The scene: owns every object and component, runs the frame loop, the
// delayed calls and routines, and holds the services of a run (time, input,
// stored settings, random source, trace, log).
//
// One frame (`step`), in this order:
//   1. The frame time is the unscaled time the caller passes, clamped to
//      [0, kMaxFrameSeconds] (a long stall counts as kMaxFrameSeconds; the
//      first frame is given what the caller passes, so with a fixed frame
//      time dt frame k runs at time (k + 1) * dt), then multiplied by the
//      time scale; game time advances by it. A time scale set during a frame
//      applies from the next frame. Then the input source is polled (edges
//      fed between frames count for this frame; see Input).
//   2. Start steps of components that became live since the last frame, in
//      the order they became live. Components that become live during these
//      start steps are started in the same phase.
//   3. Fixed steps of kFixedStepSeconds for the accumulated game time: every
//      component's fixed step in scene order, then each system's fixed step
//      (the physics world steps and delivers contact and trigger notices).
//   4. Frame steps, in scene order: depth first, parents before children,
//      components in the order they sit on their object.
//   5. Timers: due delayed destroys, due delayed calls (by due time, then in
//      the order they were scheduled), due routines, then each system's
//      update (tweens).
//   6. Late steps, in scene order.
//   7. Render (systems that draw; nothing in headless runs).
//   8. Sweep: destroyed objects and components are freed; a requested reload
//      happens here.
//
// Decisions the gameplay relies on:
//   - A component that becomes live during a frame (after phase 2) gets its
//     start step in phase 2 of the next frame, before its first frame step.
//   - Delayed calls still run while their component is disabled. While the
//     component's object is off, its due delayed calls and routines are held
//     and run in the first timer phase after the object is on again.
//   - Destroy "now" takes effect at once for everything that matters: the
//     handles report invalid, the component gets on_disable/on_destroy, and
//     it gets no more steps or notices. The memory is released in the sweep,
//     so raw pointers stay usable until the end of the current frame.
//   - Delays are in game time; at time scale 0 nothing waits out.
//
// The pause (the app in the background, or a pause asked for) is outside the
// game's time. A paused frame advances the frame count and the unscaled run
// time, polls input and renders (phases 1 and 7), and nothing of the game
// runs: no start, fixed, frame or late steps, no delayed calls, routines or
// tweens; game time and the time scale hold. Pausing flushes the stored
// settings, and systems hear of it (sound is held). In front, a tap (a press
// and its release, both while paused) goes on. Going on hands the game a
// release of the pointer when it was held as the pause came, so a hold is
// never taken as still held. Asked for during a frame, pause and resume
// take effect at its end (after the sweep).

#include <filesystem>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/runtime/input.h"
#include "platform/runtime/component.h"
#include "platform/runtime/delayed_calls.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/random.h"
#include "platform/runtime/trace.h"

namespace mb {

class Settings;
class ComponentClass;
struct OperationInfo;

constexpr double kFixedStepSeconds = 0.02;
constexpr double kMaxFrameSeconds = 0.1;  // a long stall counts as this much

struct SceneOptions {
  uint64_t seed = 1;
  std::filesystem::path settingsDirectory;  // empty: the user's data directory
  bool mobilePlatform = false;
  // Load a scene with errors anyway: values of the wrong kind keep their
  // defaults, values that break a constraint are used as given (the
  // components' run-time checks meet them); the errors become load warnings.
  bool lenientLoad = false;
};

// What loading or checking a scene found, one line per problem naming the
// file, object, component and field.
struct LoadReport {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

struct FrameClock {
  double deltaSeconds = 0.0;          // scaled frame time
  double unscaledDeltaSeconds = 0.0;
  double timeSeconds = 0.0;           // game time since the run began
  double unscaledTimeSeconds = 0.0;
  double timeScale = 1.0;
  uint64_t frame = 0;                 // frames completed before this one
};

// A per-scene service with hooks into the frame loop (physics, tweens,
// rendering). Created on first use with `Scene::system<T>()`, or by every
// load for the services registered to be made then
// (`Registry::add_scene_service`); destroyed on reload after every component.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void fixed_step(double stepSeconds) {}
  virtual void update() {}  // timer phase, after delayed calls and routines
  virtual void render() {}
  virtual void loaded() {}  // a load's objects are all switched on: finish work gathered while they joined
  virtual void pause_changed(bool paused) {}  // the scene was paused or goes on
  // A paused frame in front: true when the system took its input (a pause
  // menu), so a tap does not go on by itself.
  virtual bool paused_update() { return false; }
};

// Pulls input from a device or a script into the scene's Input at phase 1.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void poll(Scene& scene, Input& input) = 0;
};

class Scene {
 public:
  explicit Scene(SceneOptions options = {});
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Loading. Throws SceneLoadError listing every problem; the scene is left
  // empty in that case.
  void load_file(const std::filesystem::path& path);
  void load_json(nlohmann::json document, const std::string& sourceName);
  // The warnings of the last load (faults the game copes with at run time).
  const std::vector<std::string>& load_warnings() const { return loadWarnings_; }
  // True while a load switches its objects on, until the systems' loaded().
  bool switching_on_load() const { return switchingOnLoad_; }
  // Whether later loads are lenient (see SceneOptions::lenientLoad).
  void set_lenient_load(bool lenient) { options_.lenientLoad = lenient; }
  // Reads and validates a scene file without starting it; the scene is left
  // empty. Never throws for a bad file: every problem is in the report.
  LoadReport check_file(const std::filesystem::path& path);
  // Reloads the active scene at the end of this frame. Stored settings and
  // the time scale survive; everything else starts again.
  void request_reload();
  // Asks the run to end after this frame (the player chose to leave); traced
  // as a "quit" event.
  void request_quit();
  bool quit_requested() const { return quitRequested_; }
  void clear();
  const std::string& source_name() const { return sourceName_; }

  // Objects.
  // A new object, on (below `parent` when given). A removed root without
  // children that is not a copy is kept as a spare, and the newest spare of
  // the same name is made new again here; components then added in the order
  // the spare had them reuse its ones, reset as new instances, so effects
  // that build pieces in play allocate nothing once their spares exist.
  GameObject& create_object(std::string name, GameObject* parent = nullptr);
  // Builds `count` spares named `name` with components T... (in this order)
  // ahead of need, off and in no list, for code that creates such objects in
  // play (pieces). Done at load, their physics memory is made there too.
  // `init` may give each a start (room in its lists, kept through the resets).
  template <class... T, class Init = void (*)(GameObject&)>
  void prepare_spare_objects(std::string_view name, size_t count, Init init = [](GameObject&) {});
  GameObject* find(std::string_view path) const;  // "/Root/Child"; "template:Name/Child" for templates
  GameObject* find_template(std::string_view name) const;
  // Copies a template (or any object) with its components and field values;
  // references inside the copied tree point to the copy. A removed copy of a
  // template is kept dormant (off, in no list, a new identity) and the next
  // copy of that template is made from it by assignment instead of from the
  // template's scene-file form: a default instance's state, the template's
  // field values, the same on_load/on_create/on_enable order, and no heap
  // memory once the level has warmed up.
  GameObject& instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                          GameObject* parent = nullptr);
  const std::vector<GameObject*>& roots() const { return roots_; }
  const std::vector<GameObject*>& templates() const { return templates_; }
  void destroy(GameObject& object, double delaySeconds = 0.0);
  void destroy(Component& component, double delaySeconds = 0.0);
  // Visits every live object depth first (templates excluded).
  template <class F> void for_each_object(F&& visit) const;

  // Scene search: first component of the kind on an object that is on; the
  // component itself may be disabled.
  template <class T> T* find_component() const;
  template <class T> std::vector<T*> find_components() const;
  std::vector<GameObject*> find_objects_with_tag(std::string_view tag) const;
  // The first object that is on and has the tag, without building a list.
  GameObject* find_object_with_tag(std::string_view tag) const;
  // Changes whenever objects or components are created, destroyed, switched
  // on or off, re-parented or re-tagged: lets callers cache scene searches.
  uint64_t hierarchy_version() const { return hierarchyVersion_; }
  // Counts the objects destroyed so far: an object pointer found while it
  // stays the same still points at a live object.
  uint64_t destroyed_object_count() const { return destroyedObjects_; }
  // The same search by registered class name, for code that must not depend
  // on the class's header.
  Component* find_component_by_class(std::string_view className) const;

  // Class-wide slots: one live instance per class and scene.
  template <class T> void set_slot(T* component) { set_slot(typeid(T), component); }
  template <class T> T* slot() const;
  // The same slot by class type, for callers that know the class only by name.
  Component* slot(std::type_index type) const;
  void set_slot(std::type_index type, Component* component);

  // Operations by name (delayed calls, UI bindings, the run command).
  bool call_operation(Component& component, std::string_view operation, const nlohmann::json* argument = nullptr);

  // Time.
  const FrameClock& clock() const { return clock_; }
  // Inside a fixed step this is the fixed step.
  double delta_time() const { return inFixedStep_ ? kFixedStepSeconds : clock_.deltaSeconds; }
  double unscaled_delta_time() const { return clock_.unscaledDeltaSeconds; }
  double time() const { return clock_.timeSeconds; }
  double unscaled_time() const { return clock_.unscaledTimeSeconds; }
  uint64_t frame() const { return clock_.frame; }
  double time_scale() const { return pendingTimeScale_; }
  void set_time_scale(double scale);
  int target_frame_rate() const { return targetFrameRate_; }
  void set_target_frame_rate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
  bool is_mobile_platform() const { return options_.mobilePlatform; }

  // Services.
  Input& input() { return input_; }
  void set_input_source(InputSource* source) { inputSource_ = source; }
  Settings& settings() { return *settings_; }
  const Settings& settings() const { return *settings_; }
  Random& random() { return random_; }
  Trace& trace() { return trace_; }
  // Writes a line to the diagnostic log (stderr) and the trace.
  void log(std::string_view text);
  // Adds an event to the run trace (no-op without a trace).
  void trace_event(std::string_view event, nlohmann::json fields);
  bool tracing() const { return trace_.enabled(); }
  template <class T> T& system();
  template <class T> T* find_system() const;

  // The pause (see the frame order above). `reason` goes to the trace's
  // "pause" event. Resuming has no effect while in the background.
  void pause(std::string_view reason);
  void resume();
  // The app went to the background (pauses, reason "background") or came
  // back in front (the pause stays until a tap or resume()).
  void set_in_background(bool background);
  bool paused() const { return paused_; }
  bool in_background() const { return background_; }

  // Runs one frame of `unscaledDeltaSeconds`.
  void step(double unscaledDeltaSeconds);
  bool frame_in_progress() const { return inFrame_; }

  // Introspection for the inspector and tests.
  size_t pending_delayed_calls() const { return delayedCalls_.size(); }
  size_t running_routines() const;
  // Copies made by `instantiate` since the scene was made.
  uint64_t copies_made() const { return copiesMade_; }
  // Copies built from the original's scene-file form: there was no removed
  // copy to reuse (the copies alive reached a new peak, or the first copy).
  uint64_t copies_built() const { return copiesBuilt_; }
  // Removed copies kept for reuse.
  size_t dormant_copies() const { return dormantCopies_.size(); }
  const std::vector<GameObject*>& dormant_copy_roots() const { return dormantCopies_; }
  // Removed (or prepared) objects waiting to be made new by create_object.
  const std::vector<GameObject*>& spare_objects() const { return spareObjects_; }
  // The most copies of one template kept ready (a template's "pool" count).
  static constexpr int kMaxPooledCopies = 1024;

  // Slot resolution for handles.
  GameObject* object_at(SlotId id) const;
  Component* component_at(SlotId id) const;
  SlotId component_slot(const Component& component) const;

 private:
  friend class Component;
  friend class GameObject;
  friend class RoutineHandle;
  friend class SceneLoader;
  friend class ModelLibrary;  // builds a model's nodes while the scene loads
  friend struct Routine::promise_type;

  template <class T, class Delete = std::default_delete<T>>
  struct Slot {
    std::unique_ptr<T, Delete> owner;
    uint32_t generation = 1;
  };
  // Components live in a pool of their own so the frame steps walk dense
  // memory instead of memory shared with objects, names and lists.
  struct PooledDelete {
    std::pmr::memory_resource* pool = nullptr;
    void operator()(Component* c) const;
  };

  void hierarchy_changed() { ++hierarchyVersion_; }
  template <class F> static void visit_subtree(GameObject& o, F& visit);
  GameObject& new_object(std::string name, GameObject* parent, bool isTemplate);
  Component& attach(GameObject& object, const ComponentClass& cls);
  void activate_component(Component& c);
  void deactivate_component(Component& c);
  void mark_destroyed(GameObject& object);
  void mark_destroyed(Component& component);
  void destroy_now(GameObject& object);
  void destroy_now(Component& component);
  void rebuild_order();
  template <class Step> void run_step(std::vector<Component*>& order, Step step);
  void run_start_steps();
  void run_fixed_steps();
  void run_timers();
  void run_routines();
  void sweep();
  void reload_now();
  void step_paused();
  void apply_pause_requests();
  void set_paused(bool paused, std::string_view reason);
  void release_everything();
  static bool same_shape(const GameObject& original, const GameObject& copy);
  void keep_copy(GameObject& copy);
  void set_dormant(GameObject& object);
  void free_dormant(GameObject& object);
  GameObject* reuse_copy(const GameObject& original);
  void build_copies(const GameObject& original, int count, std::vector<GameObject*>& out);
  void fill_pools();
  static void fill_routine_frames();
  static void mark_never_live(GameObject& object);
  void keep_spare(GameObject& object);
  void add_spare(GameObject& object);
  GameObject* reuse_spare(std::string& name, GameObject* parent);
  Component* reuse_spare_component(GameObject& object, const ComponentClass& cls);
  void release_spare_components();
  void reset_copy(const GameObject& from, GameObject& to);
  void run_loads(GameObject& object);
  void schedule_call(Component& c, const OperationInfo& op, double delaySeconds, double repeatSeconds);
  void run_call(Component& c, const OperationInfo& op, const nlohmann::json& argument);
  RoutineHandle start_routine(Component& owner, Routine routine);
  void stop_routines(const Component& owner);
  bool routine_running(uint64_t id) const;
  void stop_routine(uint64_t id);

  LoadReport build_document(const nlohmann::json& document, const std::string& sourceName);

  SceneOptions options_;
  std::string sourceName_;
  std::unique_ptr<nlohmann::json> document_;  // kept for reloads
  std::vector<std::string> loadWarnings_;
  bool reloadRequested_ = false;
  bool quitRequested_ = false;
  bool paused_ = false, background_ = false;
  bool heldAtPause_ = false;  // the game's pointer was held as the pause came
  bool tapPressed_ = false;   // a press began in front while paused
  enum class PauseRequest { None, Pause, Resume };
  PauseRequest pauseRequest_ = PauseRequest::None;
  std::string pauseReason_;
  bool loading_ = false;  // objects stay off until the whole file is read
  bool switchingOnLoad_ = false;

  std::pmr::unsynchronized_pool_resource componentMemory_;  // outlives the slots below
  std::vector<Slot<GameObject>> objectSlots_;
  std::vector<Slot<Component, PooledDelete>> componentSlots_;
  std::vector<uint32_t> freeObjectSlots_, freeComponentSlots_;
  std::vector<GameObject*> roots_, templates_;
  std::vector<GameObject*> doomedObjects_;
  std::vector<Component*> doomedComponents_;
  // Scene order of the components that have a fixed, frame or late step.
  std::vector<Component*> fixedOrder_, updateOrder_, lateOrder_;
  bool orderDirty_ = true;
  uint64_t hierarchyVersion_ = 0;
  uint64_t copiesMade_ = 0, copiesBuilt_ = 0;
  uint64_t destroyedObjects_ = 0;
  std::vector<GameObject*> dormantCopies_;  // roots, oldest first; room reserved
  // Templates and how many copies of each the load makes ready ("pool").
  std::vector<std::pair<GameObject*, int>> declaredPools_;
  std::vector<GameObject*> spareObjects_;  // newest last; room reserved
  // The components of the spare being made new, taken in order by attach().
  GameObject* spareOwner_ = nullptr;
  std::vector<Component*> spareComponents_;
  size_t nextSpareComponent_ = 0;
  bool keepCopies_ = true;                  // off while the scene is released
  std::vector<ComponentRefBase> pendingStart_, startBatch_;
  // A handful of classes: a list with room for all of them, so that a
  // component taking its slot in a frame allocates nothing.
  std::vector<std::pair<std::type_index, ComponentRefBase>> slots_;

  DelayedCalls delayedCalls_;
  struct DelayedDestroy {
    double dueSeconds;
    ObjectRef object;
    ComponentRefBase component;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  struct RoutineEntry {
    uint64_t id;
    Routine::Handle handle;
    ComponentRefBase owner;
    bool stopped = false;
  };
  std::vector<RoutineEntry> routines_;
  uint64_t nextRoutineId_ = 1;

  std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;

  FrameClock clock_;
  double pendingTimeScale_ = 1.0;
  double fixedAccumulator_ = 0.0;
  bool inFixedStep_ = false;
  bool inFrame_ = false;
  int targetFrameRate_ = 60;

  Input input_;
  InputSource* inputSource_ = nullptr;
  std::unique_ptr<Settings> settings_;
  Random random_;
  Trace trace_;
};

class SceneLoadError : public std::runtime_error {
 public:
  explicit SceneLoadError(std::vector<std::string> problems);
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::vector<std::string> problems_;
};

}  // namespace mb

#include "platform/runtime/scene.inl"
