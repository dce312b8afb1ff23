/*
 * Maintains the tree of scene objects: paths, active state, local and world pose, and
 * re-parenting. Local position, rotation and scale are the stored truth; world values are a cache
 * that recompute_world rebuilds from the parent after a move. World setters convert into the
 * parent's frame and store a local value. Active state flows down from parent to child through
 * refresh_active, which also has the scene activate or deactivate the components.
 */
#include "platform/runtime/game_object.h"

#include <cmath>

#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <nlohmann/json.hpp>

#include "platform/runtime/scene.h"

namespace mb {

glm::quat quat_from_euler_degrees(glm::vec3 degrees) {
  glm::vec3 r = glm::radians(degrees);
  // Yaw (y) last: q = qy * qx * qz.
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Brings an angle into 0 up to 360: -90 becomes 270. The last test turns near-full turns such as
// 359.9997 into 0, and also catches a tiny negative angle, which rounds to exactly 360 when 360 is
// added.
static float wrap_degrees(float d) {
  float w = std::fmod(d, 360.0f);
  if (w < 0.0f) w += 360.0f;
  if (w >= 359.9995f) w = 0.0f;
  return w;
}

glm::vec3 euler_degrees_from_quat(glm::quat q) {
  glm::mat4 m = glm::mat4_cast(glm::normalize(q));
  float yaw = 0, pitch = 0, roll = 0;
  // The YXZ order must match the product in quat_from_euler_degrees, or the angles would not
  // rebuild the same rotation.
  glm::extractEulerAngleYXZ(m, yaw, pitch, roll);
  return {wrap_degrees(glm::degrees(pitch)), wrap_degrees(glm::degrees(yaw)), wrap_degrees(glm::degrees(roll))};
}

std::string GameObject::path() const {
  std::vector<const GameObject*> chain;
  for (const GameObject* o = this; o; o = o->parent_) chain.push_back(o);
  const GameObject* root = chain.back();
  // Root "Car" with child "Wheel" gives "/Car/Wheel", or "template:Car/Wheel" when the root is a
  // template.
  std::string p = root->template_ ? "template:" : "/";
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) p.push_back('/');
    p.append((*it)->name_);
  }
  return p;
}

void GameObject::set_active(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  if (scene_->tracing()) scene_->trace_event("active", {{"object", path()}, {"value", active}});
  refresh_active(parent_ ? parent_->activeInHierarchy_ : !template_);
}

void GameObject::refresh_active(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroyed_ && !template_ && !scene_->loading_;
  if (now == activeInHierarchy_) return;
  // Set before any step runs, so a step that calls set_active or set_parent works from the new
  // state and the check after each step can notice a reversal.
  activeInHierarchy_ = now;
  scene_->hierarchy_changed();
  // An activation step may add components or children; lists only grow
  // until the sweep (a re-parent may shrink one: hence the bound check), so
  // walking by index up to today's length is a snapshot.
  for (size_t i = 0, n = components_.size(); i < n && i < components_.size(); ++i) {
    if (now) scene_->activate_component(*components_[i]);
    else scene_->deactivate_component(*components_[i]);
    // The nested call has already walked the components and children, so going on would undo its
    // work.
    if (activeInHierarchy_ != now) return;  // a step switched us back
  }
  for (size_t i = 0, n = children_.size(); i < n && i < children_.size(); ++i) children_[i]->refresh_active(activeInHierarchy_);
}

glm::vec3 GameObject::local_euler_angles() const { return euler_degrees_from_quat(localRotation_); }
void GameObject::set_local_euler_angles(glm::vec3 degrees) {
  localRotation_ = quat_from_euler_degrees(degrees);
  mark_moved();
}

void GameObject::mark_subtree_moved() {
  worldDirty_ = true;
  ++poseVersion_;
  for (GameObject* child : children_) child->mark_moved();
}

// The same expressions, in the same order, as walking the parent chain on
// every read: cached values are bit for bit what the walk would give.
void GameObject::recompute_world() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  if (parent_) {
    // The parent's cache must be current before the lines below read it.
    parent_->refresh_world();
    world_ = parent_->world_ * local;
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
}

glm::mat4 GameObject::world_to_local() const { return glm::inverse(local_to_world()); }

glm::vec3 GameObject::position() const {
  return parent_ ? glm::vec3(parent_->local_to_world() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

glm::quat GameObject::rotation() const {
  refresh_world();
  return worldRotation_;
}

glm::vec3 GameObject::lossy_scale() const {
  refresh_world();
  return worldScale_;
}

void GameObject::set_tag(std::string tag) {
  tag_ = std::move(tag);
  scene_->hierarchy_changed();
}
glm::vec3 GameObject::euler_angles() const { return euler_degrees_from_quat(rotation()); }

void GameObject::set_position(glm::vec3 world) {
  localPosition_ = parent_ ? glm::vec3(parent_->world_to_local() * glm::vec4(world, 1.0f)) : world;
  mark_moved();
}

void GameObject::set_rotation(glm::quat world) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
  mark_moved();
}

void GameObject::set_euler_angles(glm::vec3 degrees) { set_rotation(quat_from_euler_degrees(degrees)); }

void GameObject::translate(glm::vec3 delta, Space space) {
  // A Self delta is rotated but not scaled: after a yaw of 90 degrees, (0, 0, 1) moves the object
  // by 1 along world +x.
  set_position(position() + (space == Space::Self ? rotation() * delta : delta));
}

void GameObject::rotate(glm::vec3 eulerDegrees, Space space) {
  glm::quat turn = quat_from_euler_degrees(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self) set_local_rotation(localRotation_ * turn);
  else set_rotation(turn * rotation());
}

void GameObject::look_at(glm::vec3 worldTarget, glm::vec3 worldUp) {
  glm::vec3 dir = worldTarget - position();
  if (glm::length(dir) < 1e-6f) return;
  set_rotation(glm::quatLookAt(glm::normalize(dir), worldUp));
}

void GameObject::set_parent(GameObject* parent, bool keepWorldPose) {
  if (parent == parent_ || parent == this || destroyed_) return;
  if (parent && parent->is_descendant_of(*this)) return;  // would make a cycle
  // Taken before the links change, since these getters go through the old parent.
  glm::vec3 worldPos = position();
  glm::quat worldRot = rotation();
  glm::vec3 worldScale = lossy_scale();
  // `template_` still has its old value here and tells which top-level list holds a parentless
  // object, so it may change only after the erase.
  auto& oldList = parent_ ? parent_->children_ : (template_ ? scene_->templates_ : scene_->roots_);
  std::erase(oldList, this);
  parent_ = parent;
  (parent ? parent->children_ : scene_->roots_).push_back(this);
  mark_subtree_moved();  // the new parent may be dirty while this object is clean
  if (!parent) template_ = false;
  else template_ = parent->template_;
  if (keepWorldPose) {
    set_position(worldPos);
    set_rotation(worldRot);
    glm::vec3 parentScale = parent ? parent->lossy_scale() : glm::vec3(1.0f);
    // World scale 2 under a parent of scale 4 is stored as 0.5.
    set_local_scale(worldScale / glm::max(parentScale, glm::vec3(1e-6f)));
  }
  scene_->orderDirty_ = true;
  scene_->hierarchy_changed();
  // Comes last because refresh_active reads `template_` and may run component steps, which need
  // the new links and pose in place.
  refresh_active(parent ? parent->activeInHierarchy_ : true);
}

Component* GameObject::get_by_class(std::string_view className) const {
  for (Component* c : components_)
    if (c->class_name() == className && ComponentRefBase(c).valid()) return c;
  return nullptr;
}

GameObject* GameObject::find_child(std::string_view relativePath) const {
  const GameObject* at = this;
  // Empty parts are skipped, so "a//b" equals "a/b" and an empty path returns this object. The
  // first matching child that is not destroyed is followed with no way back: a later one of the
  // same name is not searched.
  while (!relativePath.empty()) {
    size_t slash = relativePath.find('/');
    std::string_view part = relativePath.substr(0, slash);
    relativePath = slash == std::string_view::npos ? std::string_view() : relativePath.substr(slash + 1);
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    for (GameObject* c : at->children_)
      if (!c->destroyed_ && c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<GameObject*>(at);
}

bool GameObject::is_descendant_of(const GameObject& other) const {
  // Starts at the parent, so an object does not count as its own descendant; set_parent tests that
  // case separately.
  for (const GameObject* p = parent_; p; p = p->parent_)
    if (p == &other) return true;
  return false;
}

Component* GameObject::add_component(const ComponentClass& cls) {
  if (destroyed_) return nullptr;
  return &scene_->attach(*this, cls);
}

ObjectRef::ObjectRef(GameObject* object) {
  if (object) *this = object->ref();
}

}  // namespace mb
