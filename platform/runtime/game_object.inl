#pragma once
// Template members of GameObject (included from game_object.h).

#include "platform/runtime/component.h"
#include "platform/runtime/component_class.h"

namespace mb {

template <class T>
T* GameObject::add() {
  const ComponentClass* cls = Registry::instance().find(typeid(T));
  if (!cls) return nullptr;  // unregistered classes cannot be scene components
  return static_cast<T*>(add_component(*cls));
}

template <class T>
T* GameObject::get() const {
  for (Component* c : components_)
    if (!c->destroyed_)
      if (T* t = dynamic_cast<T*>(c)) return t;
  return nullptr;
}

template <class T>
void GameObject::get_all_in_children(std::vector<T*>& out, bool includeOff) const {
  if (destroyed_ || (!includeOff && !activeInHierarchy_)) return;
  for (Component* c : components_)
    if (!c->destroyed_)
      if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
  for (GameObject* child : children_) child->get_all_in_children(out, includeOff);
}

template <class T>
T* GameObject::get_in_children(bool includeOff) const {
  if (destroyed_ || (!includeOff && !activeInHierarchy_)) return nullptr;
  if (T* t = get<T>()) return t;
  for (GameObject* child : children_)
    if (T* t = child->get_in_children<T>(includeOff)) return t;
  return nullptr;
}

}  // namespace mb
