// Contact-begin and trigger-enter notices: after each step, the collider
// pairs that touch now and did not after the previous step are collected
// with everything a handler needs, then delivered. Delivery may destroy or
// switch off anything, so it runs on handles only.

#include <vector>

#include "platform/physics/contact.h"
#include "platform/physics/physics_state.h"

namespace mb {

namespace {

// A new pair starts touching within this distance; once touching it stays so
// while Bullet keeps any contact point for it (no flicker while resting).
constexpr btScalar kTouchDistance = 0.005f;

struct Side {
  ComponentRef<Collider> collider;
  ObjectRef colliderObject;
  ObjectRef bodyObject;  // the body's object, or the collider's own
  ComponentRef<Rigidbody> body;
  glm::vec3 velocity{0.0f};
};

struct Notice {
  bool trigger = false;
  Side a, b;
  glm::vec3 point{0.0f};
  glm::vec3 normalOnA{0.0f};  // from b toward a
};

Side side_of(const PhysicsState& s, int record) {
  const ColliderRecord& r = s.colliders[record];
  Side side;
  side.collider = r.collider;
  side.colliderObject = &r.collider->object();
  side.bodyObject = side.colliderObject;
  if (r.body >= 0) {
    const BodyRecord& b = s.bodies[r.body];
    side.body = b.body;
    side.bodyObject = &b.body->object();
    side.velocity = to_glm(b.kinematic ? b.rigid->getLinearVelocity() : b.preStepVelocity);
  }
  return side;
}

Contact contact_for(const Side& self, const Side& other, glm::vec3 point, glm::vec3 normal) {
  Contact c;
  c.other = other.bodyObject;
  c.otherCollider = other.collider;
  c.otherRigidbody = other.body;
  c.thisCollider = self.collider;
  c.point = point;
  c.normal = normal;
  c.relativeVelocity = other.velocity - self.velocity;
  return c;
}

// Calls `notify(component)` for every component on the object, re-checking
// before each call that the object is still there and on and that the pair
// still exists.
template <class F>
void notify_object(ObjectRef receiver, const Notice& n, F&& notify) {
  GameObject* o = receiver.get();
  if (!o || !o->active_in_hierarchy()) return;
  std::vector<ComponentRefBase> targets(o->components().begin(), o->components().end());
  for (const ComponentRefBase& target : targets) {
    if (!receiver.valid() || !receiver->active_in_hierarchy()) return;
    if (!n.a.collider.valid() || !n.b.collider.valid()) return;
    if (Component* c = target.get()) notify(*c);
  }
}

void deliver_side(const Notice& n, const Side& self, const Side& other, glm::vec3 normal) {
  auto each_receiver = [&](auto&& notify) {
    notify_object(self.colliderObject, n, notify);
    if (!(self.bodyObject == self.colliderObject)) notify_object(self.bodyObject, n, notify);
  };
  if (n.trigger) {
    each_receiver([&](Component& c) { c.on_trigger_enter(*other.collider.get()); });
  } else {
    Contact contact = contact_for(self, other, n.point, normal);
    each_receiver([&](Component& c) { c.on_contact_begin(contact); });
  }
}

}  // namespace

void PhysicsWorld::deliver_new_contacts() {
  PhysicsState& s = *state_;
  s.scratch.clear();
  std::vector<Notice> notices;
  btDispatcher& dispatcher = *s.world.getDispatcher();
  for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    const btManifoldPoint& first = m->getContactPoint(0);
    int a = collider_of(s, m->getBody0(), first.m_index0);
    int b = collider_of(s, m->getBody1(), first.m_index1);
    if (a < 0 || b < 0 || a == b) continue;
    if (s.colliders[a].body >= 0 && s.colliders[a].body == s.colliders[b].body) continue;  // one body's own parts
    uint64_t keyA = s.colliders[a].key, keyB = s.colliders[b].key;
    ColliderPair pair = keyA < keyB ? ColliderPair{keyA, keyB} : ColliderPair{keyB, keyA};
    bool wasTouching = s.touching.count(pair) > 0;
    int touchingPoint = -1;
    for (int k = 0; k < points && touchingPoint < 0; ++k)
      if (wasTouching || m->getContactPoint(k).getDistance() <= kTouchDistance) touchingPoint = k;
    if (touchingPoint < 0 || !s.scratch.insert(pair).second || wasTouching) continue;
    const btManifoldPoint& p = m->getContactPoint(touchingPoint);
    Notice notice;
    notice.a = side_of(s, a);
    notice.b = side_of(s, b);
    notice.trigger = s.colliders[a].collider->is_trigger() || s.colliders[b].collider->is_trigger();
    notice.point = to_glm(p.getPositionWorldOnB());
    notice.normalOnA = to_glm(p.m_normalWorldOnB);
    notices.push_back(notice);
  }
  std::swap(s.touching, s.scratch);
  for (const Notice& n : notices) {
    deliver_side(n, n.a, n.b, n.normalOnA);
    deliver_side(n, n.b, n.a, -n.normalOnA);
  }
}

}  // namespace mb
