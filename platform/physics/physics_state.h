#pragma once
// Internal to platform/physics: the Bullet objects behind PhysicsWorld and
// the records that tie them to colliders and rigid bodies. Not for game code.
//
// Every collider in the world has a ColliderRecord; every rigid body a
// BodyRecord. A solid collider that belongs to a body is part of the body's
// shape (the collider's own shape, or a child of the body's compound); any
// other collider (static, or a trigger) has a collision object of its own
// that follows its object's transform. Shapes carry their collider record's
// index as user index; collision objects carry the body record index (or -1)
// as user index and their own collider record index (or -1) as user index 2.
// A body's user index 3 is kRescaledMark while its box has been rescaled
// since the last step.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/balanced_broadphase.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/handle.h"

namespace mb {

struct ColliderRecord {
  Collider* collider = nullptr;  // null: free slot
  uint64_t key = 0;              // the collider's handle, packed: pairs are keyed by it
  int body = -1;                 // owning body record, -1 for a static collider
  uint64_t joinOrder = 0;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> standalone;  // static or trigger colliders only
  glm::vec3 builtScale{0.0f};                     // world scale the shape was built for
  glm::vec3 scaledTo{0.0f};                       // world scale it stands for now (built, then rescaled)
  glm::vec3 lastPosition{0.0f};                   // object pose last written to a standalone object
  glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
  uint32_t seenPoseVersion = 0;  // the object's pose version when last placed (0: never)
};

struct BodyRecord {
  Rigidbody* body = nullptr;  // null: free slot
  std::unique_ptr<btRigidBody> rigid;
  std::unique_ptr<btCompoundShape> compound;  // when the body is more than one centred shape
  std::unique_ptr<btSphereShape> placeholder;  // body without solid colliders (collides with nothing)
  std::vector<int> solids;                     // solid collider records in the body's shape
  std::vector<int> triggers;                   // trigger collider records that belong to the body
  bool kinematic = false;                      // as last configured
  bool hasChildColliders = false;              // a solid collider sits on a descendant object
  bool shapeDirty = false;
  bool inDynamicsWorld = false;
  glm::vec3 writtenPosition{0.0f};  // the object's pose after the last write-back
  glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
  uint32_t seenPoseVersion = 0;  // the object's pose version when Bullet last matched it (0: never)
  btVector3 preStepVelocity{0, 0, 0};
};

// Collision filter groups (Bullet's own bits: dynamic 1, static 2, sensor 32).
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
constexpr int kMaskAll = btBroadphaseProxy::AllFilter;

struct ColliderPair {
  uint64_t a, b;  // collider handle keys, a < b
  auto operator<=>(const ColliderPair&) const = default;
};

// A pair found touching in this step's manifolds (the first point that
// counts), before duplicates of the same pair are dropped.
struct TouchingManifold {
  ColliderPair pair;
  int manifold = 0;  // index in the dispatcher's list: the delivery order
  int point = 0;
  int a = 0, b = 0;  // collider records
  bool wasTouching = false;
};

// One contact-begin or trigger-enter notice, with everything a handler needs.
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

// Bullet sizes its solver pools to exactly the contacts of each island, so a
// growing pile reallocates them step after step. Reserving twice what an
// island needs (and room for a level's worth from the start) keeps steady
// steps free of allocation; results are the same.
class ReservingSolver : public btSequentialImpulseConstraintSolver {
 public:
  // The level's worth is made with the world, not by the first step with a contact.
  ReservingSolver() {
    ensure(m_tmpSolverBodyPool, 1);
    ensure(m_tmpSolverContactConstraintPool, 1);
    ensure(m_tmpSolverContactFrictionConstraintPool, 1);
    ensure(m_tmpSolverContactRollingFrictionConstraintPool, 1);
    ensure(m_orderTmpConstraintPool, 1);
    ensure(m_orderFrictionConstraintPool, 1);
  }

 protected:
  btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override {
    int points = 0;
    for (int i = 0; i < numManifolds; ++i) points += manifolds[i]->getNumContacts();
    ensure(m_tmpSolverBodyPool, numBodies + 1);
    ensure(m_tmpSolverContactConstraintPool, points);
    ensure(m_tmpSolverContactFrictionConstraintPool, points * 2);
    ensure(m_tmpSolverContactRollingFrictionConstraintPool, points * 3);
    ensure(m_orderTmpConstraintPool, points);
    ensure(m_orderFrictionConstraintPool, points * 2);
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
  }

 private:
  static constexpr int kMinimumRoom = 1024;
  template <class Array>
  static void ensure(Array& array, int count) {
    if (array.capacity() < count) array.reserve(std::max(count * 2, kMinimumRoom));
  }
};

// A dispatcher whose list of contact manifolds has room for a pile-up from
// the start: Bullet grows it only at a new peak, inside a step.
class ReservingDispatcher : public btCollisionDispatcher {
 public:
  explicit ReservingDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {
    m_manifoldsPtr.reserve(kMinimumRoom);
  }

 private:
  static constexpr int kMinimumRoom = 1024;
};

// Cached contact points sit on a rescaled body's old surface and would keep
// holding it there, so the manifolds of bodies whose box was rescaled since
// the last step are cleared and the step finds their points anew (the pair
// and its manifold stay, so a resting contact does not begin again). The
// clearing is done pair by pair as the step reaches them, where the pair is
// at hand anyway, instead of in a walk over every manifold beforehand.
// (Moving the points with the surface instead keeps more of them, which
// costs the solver more than finding them again.)
constexpr int kRescaledMark = 1;

class RescaleAwareDispatcher : public ReservingDispatcher {
 public:
  explicit RescaleAwareDispatcher(btCollisionConfiguration* configuration) : ReservingDispatcher(configuration) {
    pairManifolds_.reserve(kPairRoom);
    setNearCallback(&RescaleAwareDispatcher::near_callback);
  }

 private:
  static bool rescaled(const btBroadphaseProxy* proxy) {
    return static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex3() == kRescaledMark;
  }
  static void near_callback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto& self = static_cast<RescaleAwareDispatcher&>(dispatcher);
    if (pair.m_algorithm && (rescaled(pair.m_pProxy0) || rescaled(pair.m_pProxy1))) {
      self.pairManifolds_.resizeNoInitialize(0);
      pair.m_algorithm->getAllContactManifolds(self.pairManifolds_);
      for (int i = 0; i < self.pairManifolds_.size(); ++i) self.pairManifolds_[i]->clearManifold();
    }
    defaultNearCallback(pair, dispatcher, info);
  }

  static constexpr int kPairRoom = 16;  // a pair's manifolds: one, or one per child of a compound
  btManifoldArray pairManifolds_;  // reused from pair to pair
};

// A dynamics world whose lists of objects and bodies have room for a level
// from the start: Bullet grows them only at a new peak, as a body joins.
class ReservingWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void reserve(int objects) {
    m_collisionObjects.reserve(objects);
    m_nonStaticRigidBodies.reserve(objects);
  }
};

struct PhysicsState {
  // For the benchmarks that copy a world into plain Bullet.
  static PhysicsState& of(PhysicsWorld& world) { return *world.state_; }

  btDefaultCollisionConfiguration configuration;
  RescaleAwareDispatcher dispatcher{&configuration};
  BalancedBroadphase broadphase;
  ReservingSolver solver;
  ReservingWorld world{&dispatcher, &broadphase, &solver, &configuration};

  std::vector<ColliderRecord> colliders;
  std::vector<BodyRecord> bodies;
  std::vector<int> freeColliders, freeBodies;
  std::vector<std::vector<int>> readyLists;  // collider lists for new body records, made at load
  std::vector<int> rescaled;  // bodies whose box was rescaled since the last step
  std::vector<int> members;   // scratch of remove_body
  std::vector<int> overlapping;  // scratch of overlap_sphere
  std::vector<Collider*> below;  // scratch of add_body
  uint64_t nextJoinOrder = 1;
  size_t liveColliders = 0, liveBodies = 0;

  // Pairs touching after the last step, sorted; the buffers below are
  // reused from step to step so that a step allocates nothing.
  std::vector<ColliderPair> touching;
  std::vector<TouchingManifold> found;
  std::vector<Notice> notices;
};

// Conversions between GLM and Bullet.
inline btVector3 to_bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion to_bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::vec3 to_glm(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline glm::quat to_glm(const btQuaternion& q) { return glm::quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }
inline uint64_t handle_key(Component& c) {
  SlotId id = ComponentRefBase(&c).id();
  return (uint64_t(id.index) << 32) | id.generation;
}

// The collider record behind one side of a Bullet contact or hit (-1: none).
inline int collider_of(const PhysicsState& s, const btCollisionObject* object, int childIndex) {
  if (object->getUserIndex2() >= 0) return object->getUserIndex2();
  int body = object->getUserIndex();
  if (body < 0) return -1;
  const BodyRecord& b = s.bodies[body];
  if (b.compound)
    return childIndex >= 0 && childIndex < b.compound->getNumChildShapes()
               ? b.compound->getChildShape(childIndex)->getUserIndex()
               : -1;
  return object->getCollisionShape()->getUserIndex();
}

// The world-space transform of a collider's object (rotation and position;
// the scale is baked into the shape).
inline btTransform object_transform(const GameObject& o) { return btTransform(to_bt(o.rotation()), to_bt(o.position())); }

}  // namespace mb
