#pragma once
// Checked handles to scene objects and components.
//
// A handle is {scene, slot index, generation}. The scene bumps a slot's
// generation the moment its object or component is destroyed, so `valid()`
// ("set and still exists") is one comparison and nothing dangles afterwards.
// The memory itself is released at the end of the frame, so a raw pointer
// taken earlier in the same step stays safe to finish the step with.

#include <cstdint>

namespace mb {

class Scene;
class GameObject;
class Component;

struct SlotId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is never a live generation: a default id is null
  bool operator==(const SlotId&) const = default;
};

// Resolves slots; implemented by Scene.
GameObject* resolve_object(const Scene* scene, SlotId id);
Component* resolve_component(const Scene* scene, SlotId id);

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(GameObject* object);  // NOLINT: a live object converts to its handle
  ObjectRef(const Scene* scene, SlotId id) : scene_(scene), id_(id) {}

  bool valid() const { return get() != nullptr; }
  explicit operator bool() const { return valid(); }
  GameObject* get() const { return scene_ ? resolve_object(scene_, id_) : nullptr; }
  GameObject* operator->() const { return get(); }
  GameObject& operator*() const { return *get(); }
  SlotId id() const { return id_; }
  bool operator==(const ObjectRef& other) const { return scene_ == other.scene_ && id_ == other.id_; }

 private:
  const Scene* scene_ = nullptr;
  SlotId id_;
};

class ComponentRefBase {
 public:
  ComponentRefBase() = default;
  ComponentRefBase(Component* component);  // NOLINT
  bool valid() const { return get() != nullptr; }
  explicit operator bool() const { return valid(); }
  Component* get() const { return scene_ ? resolve_component(scene_, id_) : nullptr; }
  SlotId id() const { return id_; }
  bool operator==(const ComponentRefBase& other) const { return scene_ == other.scene_ && id_ == other.id_; }

 private:
  const Scene* scene_ = nullptr;
  SlotId id_;
};

// A handle typed to a component class. Built only from a T*, so the stored
// slot always holds a T (or a class derived from it).
template <class T>
class ComponentRef : public ComponentRefBase {
 public:
  ComponentRef() = default;
  ComponentRef(T* component) : ComponentRefBase(component) {}  // NOLINT
  T* get() const { return static_cast<T*>(ComponentRefBase::get()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
};

}  // namespace mb
