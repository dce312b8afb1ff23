// Ray casts and sphere overlaps.

#include <algorithm>

#include "platform/physics/physics_state.h"

namespace mb {

namespace {

// Shared filter of both queries. A body carries its record in the first user index and a
// standalone collider carries its own in the second, so an object with both negative has no record
// to report. Triggers are recognised by the no-contact-response flag that make_standalone gives
// them.
bool accepts(const btCollisionObject* object, QueryTriggers triggers) {
  if (object->getUserIndex() < 0 && object->getUserIndex2() < 0) return false;  // not ours
  bool trigger = object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
  return !trigger || triggers == QueryTriggers::Include;
}

// The closest accepted hit, with the compound child that was hit.
struct ClosestHit : btCollisionWorld::RayResultCallback {
  QueryTriggers triggers;
  const btCollisionObject* object = nullptr;
  int childIndex = -1;
  btVector3 normal;

  explicit ClosestHit(QueryTriggers t) : triggers(t) {}
  // The base check compares filter groups. A body without solid colliders is linked with group and
  // mask 0, so it fails here and its placeholder sphere is never hit.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return RayResultCallback::needsCollision(proxy) &&
           accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& hit, bool normalInWorldSpace) override {
    // A ray that starts inside a collider does not hit it.
    if (hit.m_hitFraction <= btScalar(0)) return m_closestHitFraction;
    // Shrinking the fraction makes Bullet pass over anything farther along the ray, so the last
    // hit stored is the closest.
    m_closestHitFraction = hit.m_hitFraction;
    object = hit.m_collisionObject;
    m_collisionObject = object;
    // For a compound, Bullet passes the child's index in m_triangleIndex; collider_of needs it to
    // find which collider of the body was hit.
    childIndex = hit.m_localShapeInfo ? hit.m_localShapeInfo->m_triangleIndex : -1;
    normal = normalInWorldSpace ? hit.m_hitNormalLocal
                                : object->getWorldTransform().getBasis() * hit.m_hitNormalLocal;
    return hit.m_hitFraction;
  }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  QueryTriggers triggers;
  const PhysicsState& state;
  std::vector<int>& found;

  OverlapCollector(QueryTriggers t, const PhysicsState& s, std::vector<int>& into) : triggers(t), state(s), found(into) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ContactResultCallback::needsCollision(proxy) &&
           accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), triggers);
  }
  btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    // A positive distance means the surfaces are still apart; exactly 0 counts as overlapping.
    if (p.getDistance() > btScalar(0)) return 0;
    // `a` is the query sphere; the other side is a collider of the world.
    bool queryIsA = a->getCollisionObject()->getUserIndex() < 0 && a->getCollisionObject()->getUserIndex2() < 0;
    const btCollisionObjectWrapper* other = queryIsA ? b : a;
    int child = queryIsA ? indexB : indexA;
    int record = collider_of(state, other->getCollisionObject(), child);
    // One collider can report several contact points, so the list may hold duplicates until
    // overlap_sphere drops them.
    if (record >= 0) found.push_back(record);
    return 0;
  }
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                QueryTriggers triggers) {
  float length = glm::length(direction);
  // The negated comparisons also turn away NaN, which fails every ordering test.
  if (!(length > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(length)) return std::nullopt;
  maxDistance = std::min(maxDistance, kUnlimitedDistance);
  // Moves made by code since the last step must reach Bullet first. This can rebuild shapes and
  // collision objects, so it comes before any of them is looked up.
  sync_from_objects(true);
  PhysicsState& s = *state_;
  btVector3 from = to_bt(origin);
  // Dividing by the length makes maxDistance a world distance: direction (0, 0, 2) with
  // maxDistance 10 ends 10 units away, and a hit fraction of 0.25 then gives a distance of 2.5.
  btVector3 to = to_bt(origin + direction / length * maxDistance);
  ClosestHit hit(triggers);
  s.world.rayTest(from, to, hit);
  if (!hit.object) return std::nullopt;
  int record = collider_of(s, hit.object, hit.childIndex);
  if (record < 0) return std::nullopt;
  const ColliderRecord& r = s.colliders[record];
  RaycastHit out;
  out.collider = r.collider;
  out.object = &r.collider->object();
  out.bodyObject = out.object;
  if (r.body >= 0) {
    out.rigidbody = s.bodies[r.body].body;
    out.bodyObject = &s.bodies[r.body].body->object();
  }
  out.distance = float(hit.m_closestHitFraction) * maxDistance;
  out.point = origin + direction / length * out.distance;
  out.normal = glm::normalize(to_glm(hit.normal));
  return out;
}

std::vector<ComponentRef<Collider>> PhysicsWorld::overlap_sphere(glm::vec3 centre, float radius,
                                                                 QueryTriggers triggers) {
  std::vector<ComponentRef<Collider>> out;
  overlap_sphere(centre, radius, triggers, out);
  return out;
}

// Replaces the contents of `out`, which ends up empty for a negative, NaN or infinite radius.
void PhysicsWorld::overlap_sphere(glm::vec3 centre, float radius, QueryTriggers triggers,
                                  std::vector<ComponentRef<Collider>>& out) {
  out.clear();
  if (!(radius >= 0.0f) || !std::isfinite(radius)) return;
  sync_from_objects(true);
  PhysicsState& s = *state_;
  // A radius of 0 is allowed and acts as a tiny sphere, in effect a point test.
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(centre)));
  std::vector<int>& found = s.overlapping;
  found.clear();
  OverlapCollector collector(triggers, s, found);
  s.world.contactTest(&query, collector);
  // Join order is unique to each collider, so sorting by it puts duplicates side by side for
  // std::unique and gives a result order independent of Bullet's. Records 7, 2, 7 with join orders
  // 3, 5, 3 become 7, 7, 2 and then 7, 2.
  std::sort(found.begin(), found.end(),
            [&](int a, int b) { return s.colliders[a].joinOrder < s.colliders[b].joinOrder; });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (int record : found) out.emplace_back(s.colliders[record].collider);
}

}  // namespace mb
