// Contact-begin and trigger-enter notices: after each step, the collider
// pairs that touch now and did not after the previous step are collected
// with everything a handler needs, then delivered. Delivery may destroy or
// switch off anything, so it runs on handles only.

#include <algorithm>
#include <array>
#include <vector>

#include "platform/physics/contact.h"
#include "platform/physics/physics_state.h"

namespace mb {

namespace {

// A new pair starts touching within this distance; once touching it stays so
// while Bullet keeps any contact point for it (no flicker while resting).
constexpr btScalar kTouchDistance = 0.005f;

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
void notify_object(ObjectRef receiver, const Notice& notice, F&& notify) {
  GameObject* o = receiver.get();
  if (!o || !o->active_in_hierarchy()) return;
  // Handles first: a handler may add or remove components. Objects carry a
  // handful of components; a longer list is walked in chunks of handles.
  const size_t count = o->components().size();
  std::array<ComponentRefBase, 16> targets;
  for (size_t start = 0; start < count; start += targets.size()) {
    const size_t n = std::min(targets.size(), count - start);
    if (!receiver.valid() || receiver->components().size() < start + n) return;
    for (size_t k = 0; k < n; ++k) targets[k] = receiver->components()[start + k];
    for (size_t k = 0; k < n; ++k) {
      if (!receiver.valid() || !receiver->active_in_hierarchy()) return;
      if (!notice.a.collider.valid() || !notice.b.collider.valid()) return;
      if (Component* c = targets[k].get()) notify(*c);
    }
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
  s.found.clear();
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
    bool wasTouching = std::binary_search(s.touching.begin(), s.touching.end(), pair);
    int touchingPoint = -1;
    for (int k = 0; k < points && touchingPoint < 0; ++k)
      if (wasTouching || m->getContactPoint(k).getDistance() <= kTouchDistance) touchingPoint = k;
    if (touchingPoint >= 0) s.found.push_back({pair, i, touchingPoint, a, b, wasTouching});
  }
  // A pair may show up in more than one manifold: the first one counts.
  auto byPair = [](const TouchingManifold& x, const TouchingManifold& y) {
    return x.pair != y.pair ? x.pair < y.pair : x.manifold < y.manifold;
  };
  std::sort(s.found.begin(), s.found.end(), byPair);
  auto samePair = [](const TouchingManifold& x, const TouchingManifold& y) { return x.pair == y.pair; };
  s.found.erase(std::unique(s.found.begin(), s.found.end(), samePair), s.found.end());
  s.touching.clear();
  for (const TouchingManifold& f : s.found) s.touching.push_back(f.pair);
  std::erase_if(s.found, [](const TouchingManifold& f) { return f.wasTouching; });
  std::sort(s.found.begin(), s.found.end(),
            [](const TouchingManifold& x, const TouchingManifold& y) { return x.manifold < y.manifold; });

  // Delivery may destroy colliders and so change the manifold list: every
  // notice is built first. Handlers cannot step the world, so the buffer
  // stays ours while they run.
  s.notices.clear();
  for (const TouchingManifold& f : s.found) {
    const btManifoldPoint& p = dispatcher.getManifoldByIndexInternal(f.manifold)->getContactPoint(f.point);
    Notice notice;
    notice.a = side_of(s, f.a);
    notice.b = side_of(s, f.b);
    notice.trigger = s.colliders[f.a].collider->is_trigger() || s.colliders[f.b].collider->is_trigger();
    notice.point = to_glm(p.getPositionWorldOnB());
    notice.normalOnA = to_glm(p.m_normalWorldOnB);
    s.notices.push_back(notice);
  }
  for (size_t i = 0; i < s.notices.size(); ++i) {
    const Notice n = s.notices[i];
    deliver_side(n, n.a, n.b, n.normalOnA);
    deliver_side(n, n.b, n.a, -n.normalOnA);
  }
}

}  // namespace mb
