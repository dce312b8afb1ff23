#pragma once
// A scene object: name, tag, on/off state, transform, children and components.
//
// Axes: right-handed, +Y up, an object's forward is its local -Z (the way a
// camera looks), right is +X. Euler angles are degrees, applied Z, then X,
// then Y (yaw last), and read back in [0, 360).

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/handle.h"

namespace mb {

class ComponentClass;

enum class Space { Self, World };

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Scene& scene() const { return *scene_; }
  ObjectRef ref() const { return ObjectRef(scene_, slot_); }
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag);
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }
  // "/Root/Child" for scene objects, "template:Name/Child" inside templates.
  std::string path() const;

  bool active_self() const { return activeSelf_; }
  bool active_in_hierarchy() const { return activeInHierarchy_; }
  void set_active(bool active);
  bool destroyed() const { return destroyed_; }
  bool is_template() const { return template_; }

  // Transform.
  glm::vec3 local_position() const { return localPosition_; }
  glm::quat local_rotation() const { return localRotation_; }
  glm::vec3 local_scale() const { return localScale_; }
  glm::vec3 local_euler_angles() const;
  void set_local_position(glm::vec3 p) {
    localPosition_ = p;
    mark_moved();
  }
  void set_local_rotation(glm::quat q) {
    localRotation_ = glm::normalize(q);
    mark_moved();
  }
  void set_local_scale(glm::vec3 s) {
    localScale_ = s;
    mark_moved();
  }
  void set_local_euler_angles(glm::vec3 degrees);

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 euler_angles() const;
  glm::vec3 lossy_scale() const;
  void set_position(glm::vec3 world);
  void set_rotation(glm::quat world);
  void set_euler_angles(glm::vec3 degrees);
  const glm::mat4& local_to_world() const {
    refresh_world();
    return world_;
  }
  glm::mat4 world_to_local() const;
  // Changes whenever the world pose or scale may have changed (the object's
  // own transform, an ancestor's, or the parent): readers that keep a copy
  // of a world pose compare it to skip unchanged objects.
  uint32_t pose_version() const { return poseVersion_; }

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, -1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  // Moves by `delta`, given along the object's own axes (Self) or the world's.
  void translate(glm::vec3 delta, Space space = Space::Self);
  // Turns by Euler degrees about the object's own axes (Self) or the world's.
  void rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
  void look_at(glm::vec3 worldTarget, glm::vec3 worldUp = {0, 1, 0});

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Re-parents; keeps the world pose when `keepWorldPose` (null = a root).
  void set_parent(GameObject* parent, bool keepWorldPose = true);
  // Room for `extra` more children than the list has room for now, made at
  // load by whoever hands objects over to this one in play.
  void reserve_children(size_t extra) { children_.reserve(children_.capacity() + extra); }
  // Finds a descendant by a relative path "Child/Grandchild".
  GameObject* find_child(std::string_view relativePath) const;
  bool is_descendant_of(const GameObject& other) const;

  // Components.
  const std::vector<Component*>& components() const { return components_; }
  Component* add_component(const ComponentClass& cls);
  template <class T> T* add();
  template <class T> T* get() const;
  // First live component whose registered class name is `className`.
  Component* get_by_class(std::string_view className) const;
  template <class T> T* get_in_children(bool includeOff = false) const;
  template <class T> void get_all_in_children(std::vector<T*>& out, bool includeOff = false) const;

 private:
  friend class Scene;
  friend class SceneLoader;
  GameObject(Scene* scene, SlotId slot, std::string name) : scene_(scene), slot_(slot), name_(std::move(name)) {}
  void refresh_active(bool parentActive);
  // World transforms are cached. A dirty mark covers the whole subtree, so a
  // clean object always has clean ancestors and marking can stop at an
  // object that is dirty already.
  void mark_moved() {
    if (!worldDirty_) mark_subtree_moved();
  }
  void mark_subtree_moved();
  void refresh_world() const {
    if (worldDirty_) recompute_world();
  }
  void recompute_world() const;

  Scene* scene_;
  SlotId slot_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool template_ = false;
  bool sweepChildren_ = false;  // marks a parent already swept this frame
  bool dormant_ = false;        // kept by the scene for its next copy of the same original
  bool freeing_ = false;        // a dormant object handed back to be freed
  ObjectRef copyOf_;            // the template a copy's root was made from
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable bool worldDirty_ = true;
  uint32_t poseVersion_ = 1;
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 worldScale_{1.0f};
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<Component*> components_;
};

// Euler helpers shared by the transform, the tweens and the scene loader.
glm::quat quat_from_euler_degrees(glm::vec3 degrees);
glm::vec3 euler_degrees_from_quat(glm::quat q);

}  // namespace mb

#include "platform/runtime/game_object.inl"
