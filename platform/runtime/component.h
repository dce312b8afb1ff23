#pragma once
// Base class of every component. The scene owns components; a component
// reaches its object, its scene and other components through handles.
//
// Lifecycle moments, in the order a component meets them:
//   on_load          once its scene entry's fields are read, also while its
//                    object is off (a copy's at the copy): buffers made here
//                    are ready before the frame that switches it on
//   on_create        the first time its object is on (also when disabled)
//   on_enable        whenever it becomes enabled on an object that is on
//   on_start         once, before its first frame step
//   on_fixed_update  every physics step
//   on_update        every frame
//   on_late_update   after the frame's updates, delayed calls and tweens
//   on_after_render  after the camera of its object has drawn
//   on_disable       whenever it stops being enabled-and-on
//   on_destroy       once, when it or its object is destroyed
// A disabled component gets no frame, fixed or late steps, but contact and
// trigger notices still reach it. An object that is off runs nothing.

#include <cstdint>
#include <string_view>

#include "platform/runtime/handle.h"
#include "platform/runtime/routine.h"

namespace mb {

class ComponentClass;
class Collider;
struct Contact;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& object() const { return *object_; }
  Scene& scene() const;
  const ComponentClass& component_class() const { return *class_; }
  std::string_view class_name() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled, on an object that is on, and not destroyed.
  bool active_and_enabled() const;

  // Schedules the operation registered under `operation` to run once after
  // `delaySeconds` of game time. Several may be pending; all are cancelled
  // when this component is removed. An unknown name is logged and ignored.
  void invoke(std::string_view operation, double delaySeconds);
  // Like invoke, then again every `repeatSeconds` until cancelled.
  void invoke_repeating(std::string_view operation, double delaySeconds, double repeatSeconds);
  void cancel_invoke(std::string_view operation);
  void cancel_invoke();
  bool is_invoking(std::string_view operation) const;

  // Starts a coroutine of this component; it runs at once up to its first
  // wait. Stopped when the component is removed.
  RoutineHandle start_routine(Routine routine);
  void stop_routines();

  virtual void on_load() {}
  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_start() {}
  virtual void on_fixed_update() {}
  virtual void on_update() {}
  virtual void on_late_update() {}
  virtual void on_after_render() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}
  // Runs even while the component is disabled: notices are not gated.
  virtual void on_contact_begin(const Contact& contact) {}
  virtual void on_trigger_enter(Collider& other) {}

 protected:
  // A class's own assignment copies its fields and state; the base keeps
  // its identity (object, slot, lifecycle flags). The scene uses it to make
  // a removed copy new again (see Scene::instantiate).
  Component& operator=(const Component&) { return *this; }

 private:
  friend class Scene;
  friend class SceneLoader;
  friend class ComponentRefBase;
  friend class GameObject;

  // Kept small: the frame steps walk components, so every byte here is
  // memory traffic per component per frame. The slot's generation lives in
  // the scene's slot table.
  GameObject* object_ = nullptr;
  const ComponentClass* class_ = nullptr;
  uint32_t slotIndex_ = 0;
  bool enabled_ : 1 = true;
  bool created_ : 1 = false;
  bool started_ : 1 = false;
  bool live_ : 1 = false;  // enabled and its object on: on_enable has run
  bool destroyed_ : 1 = false;
};

}  // namespace mb
