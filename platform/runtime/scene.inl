#pragma once
// Template members of Scene (included from scene.h).

namespace mb {

// Inline: tweens and handles test objects every frame.
inline GameObject* Scene::object_at(SlotId id) const {
  if (id.index == 0 || id.index >= objectSlots_.size()) return nullptr;
  const auto& slot = objectSlots_[id.index];
  return slot.generation == id.generation ? slot.owner.get() : nullptr;
}

inline Component* Scene::component_at(SlotId id) const {
  if (id.index == 0 || id.index >= componentSlots_.size()) return nullptr;
  const auto& slot = componentSlots_[id.index];
  return slot.generation == id.generation ? slot.owner.get() : nullptr;
}

inline SlotId Scene::component_slot(const Component& c) const {
  return {c.slotIndex_, componentSlots_[c.slotIndex_].generation};
}

template <class F>
void Scene::for_each_object(F&& visit) const {
  // Lists only grow during a frame (the sweep removes; a re-parent may move
  // one entry, hence the bound check), so walking by index up to the length
  // seen before visiting is a snapshot without a copy.
  for (size_t i = 0, n = roots_.size(); i < n && i < roots_.size(); ++i) visit_subtree(*roots_[i], visit);
}

template <class F>
void Scene::visit_subtree(GameObject& o, F& visit) {
  if (o.destroyed()) return;
  visit(o);
  const std::vector<GameObject*>& kids = o.children();
  for (size_t i = 0, n = kids.size(); i < n && i < kids.size(); ++i) visit_subtree(*kids[i], visit);
}

template <class T>
T* Scene::find_component() const {
  T* found = nullptr;
  for_each_object([&](GameObject& o) {
    if (!found && o.active_in_hierarchy()) found = o.get<T>();
  });
  return found;
}

template <class T>
std::vector<T*> Scene::find_components() const {
  std::vector<T*> out;
  for (GameObject* root : roots_) root->get_all_in_children(out, false);
  return out;
}

template <class T>
T* Scene::slot() const {
  return static_cast<T*>(slot(typeid(T)));
}

template <class T>
T& Scene::system() {
  if (T* existing = find_system<T>()) return *existing;
  auto created = std::make_unique<T>(*this);
  T& ref = *created;
  systems_.emplace_back(typeid(T), std::move(created));
  return ref;
}

template <class T>
T* Scene::find_system() const {
  for (const auto& [type, sys] : systems_)
    if (type == typeid(T)) return static_cast<T*>(sys.get());
  return nullptr;
}

template <class... T, class Init>
void Scene::prepare_spare_objects(std::string_view name, size_t count, Init init) {
  for (size_t i = 0; i < count; ++i) {
    GameObject& o = new_object(std::string(name), nullptr, false);
    (o.add<T>(), ...);
    init(o);
    add_spare(o);
  }
}

}  // namespace mb
