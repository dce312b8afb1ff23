// PhysicsWorld: records, placement of colliders into bodies or standalone
// collision objects, and the fixed step.
//
// [SECTION] set-up
// [SECTION] colliders
// [SECTION] bodies
// [SECTION] fixed step

#include "platform/physics/physics_world.h"

#include <cmath>

#include "platform/physics/bullet_memory.h"
#include "platform/physics/physics_state.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace mb {

namespace {

constexpr size_t kReservedPairs = 512;
constexpr int kReservedBulletPairs = 4096;
constexpr size_t kReservedMembers = 64;  // colliders of one body
constexpr size_t kReservedRecords = 1024;  // freed records waiting for reuse
constexpr size_t kCollidersPerBody = 4;    // room in a body record's lists
// Bullet blocks kept ready from the load, per size class (about 1 MiB in
// all): room for its arrays to grow in a busy step, many small ones at once
// (a compound pair's list of child pairs), a few large (the island lists).
constexpr size_t kReadySmallBlockBytes = 1024;
constexpr size_t kReadySmallBlocksPerClass = 16;
constexpr size_t kReadyBlockBytes = 64 * 1024;
constexpr size_t kReadyBlocksPerClass = 4;

template <class Record>
int take_record(std::vector<Record>& records, std::vector<int>& freeList) {
  if (!freeList.empty()) {
    int index = freeList.back();
    freeList.pop_back();
    return index;
  }
  records.emplace_back();
  return int(records.size()) - 1;
}

// A scale worth rebuilding a shape for (a broken, non-finite scale is not).
bool scale_changed(glm::vec3 now, glm::vec3 built) {
  bool finite = std::isfinite(now.x) && std::isfinite(now.y) && std::isfinite(now.z);
  return finite && now != built;
}

btTransform centre_offset(const Collider& c, glm::vec3 worldScale) {
  return btTransform(btQuaternion::getIdentity(), to_bt(c.center() * worldScale));
}

// Sleeping bodies do not notice a static collider that moves or goes away
// under them: wake every body whose bounds meet the given box.
void wake_bodies_in(btCollisionWorld& world, const btVector3& min, const btVector3& max) {
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (!object->isStaticOrKinematicObject()) object->activate(true);
      return true;
    }
  } waker;
  world.getBroadphase()->aabbTest(min, max, waker);
}

void wake_bodies_around(btCollisionWorld& world, const btCollisionObject& object) {
  if (const btBroadphaseProxy* proxy = object.getBroadphaseHandle())
    wake_bodies_in(world, proxy->m_aabbMin, proxy->m_aabbMax);
}

// Bullet's pair cache grows (and rehashes) only when the pairs reach a new
// peak, in whatever step that happens. Growing it once here, with pairs of
// stand-in proxies that are removed again, leaves it room for a pile-up.
void reserve_pairs(btOverlappingPairCache& cache, btDispatcher& dispatcher, int count) {
  std::vector<btBroadphaseProxy> proxies(static_cast<size_t>(count) + 1);
  for (size_t i = 0; i < proxies.size(); ++i) {
    proxies[i].m_uniqueId = int(i) + 1;
    proxies[i].m_collisionFilterGroup = proxies[i].m_collisionFilterMask = -1;
  }
  for (size_t i = 1; i < proxies.size(); ++i) cache.addOverlappingPair(&proxies[0], &proxies[i]);
  for (size_t i = 1; i < proxies.size(); ++i) cache.removeOverlappingPair(&proxies[0], &proxies[i], &dispatcher);
}

// Whether the object or an ancestor is being destroyed: its colliders go in
// the same pass and need no new place meanwhile.
bool going(const GameObject& o) {
  for (const GameObject* at = &o; at; at = at->parent())
    if (at->destroyed()) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] set-up

// Bullet's memory goes through the recycling pool before the world's first
// allocation (installing is done at start-up already; this keeps it linked).
PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene), state_((BulletMemory::install(), std::make_unique<PhysicsState>())) {
  state_->world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Room in the island finder for a level's worth of objects, so that it
  // does not grow each time a few more join.
  state_->world.getSimulationIslandManager()->getUnionFind().allocate(1024);
  state_->world.reserve(int(kReservedRecords));
  // The same for the contact lists of a step (a pile-up of a few hundred
  // pairs finds them big enough) and the lists a removal writes to.
  state_->touching.reserve(kReservedPairs);
  state_->found.reserve(kReservedPairs);
  state_->notices.reserve(kReservedPairs);
  state_->members.reserve(kReservedMembers);
  state_->overlapping.reserve(kReservedPairs);
  state_->rescaled.reserve(kReservedRecords);  // shrinking pieces
  reserve_pairs(*state_->broadphase.getOverlappingPairCache(), state_->dispatcher, kReservedBulletPairs);
  state_->freeColliders.reserve(kReservedRecords);
  state_->freeBodies.reserve(kReservedRecords);
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave first; whatever is left is unhooked here so
  // that Bullet never sees a freed object.
  PhysicsState& s = *state_;
  for (ColliderRecord& r : s.colliders) {
    if (r.standalone) s.world.removeCollisionObject(r.standalone.get());
    if (r.collider) r.collider->world_ = nullptr;
  }
  for (BodyRecord& b : s.bodies) {
    if (b.inDynamicsWorld) s.world.removeRigidBody(b.rigid.get());
    if (b.body) b.body->world_ = nullptr;
  }
}

glm::vec3 PhysicsWorld::gravity() const { return to_glm(state_->world.getGravity()); }

void PhysicsWorld::set_gravity(glm::vec3 metresPerSecond2) {
  state_->world.setGravity(to_bt(metresPerSecond2));
  for (BodyRecord& b : state_->bodies)
    if (b.body) configure_body(int(&b - state_->bodies.data()));
}

size_t PhysicsWorld::body_count() const { return state_->liveBodies; }
size_t PhysicsWorld::collider_count() const { return state_->liveColliders; }

Rigidbody* PhysicsWorld::collider_body(const Collider& collider) const {
  if (collider.world_ != this) return nullptr;
  int body = state_->colliders[collider.record_].body;
  return body < 0 ? nullptr : state_->bodies[body].body;
}

// The nearest rigid body in the world on the object or an ancestor.
Rigidbody* PhysicsWorld::find_owner(GameObject& object) const {
  for (GameObject* at = &object; at; at = at->parent())
    for (Component* c : at->components())
      if (auto* body = dynamic_cast<Rigidbody*>(c); body && body->world_ == this) return body;
  return nullptr;
}

// ---------------------------------------------------------------- [SECTION] colliders

void PhysicsWorld::add_collider(Collider& collider) {
  if (collider.world_) return;
  PhysicsState& s = *state_;
  if (scene_.switching_on_load()) s.broadphase.hold_joins(true);  // the load's colliders join together
  int index = take_record(s.colliders, s.freeColliders);
  ColliderRecord& r = s.colliders[index];
  r = ColliderRecord{};
  r.collider = &collider;
  r.key = handle_key(collider);
  r.joinOrder = s.nextJoinOrder++;
  collider.world_ = this;
  collider.record_ = index;
  s.liveColliders++;
  place_collider(index);
}

void PhysicsWorld::remove_collider(Collider& collider) {
  if (collider.world_ != this) return;
  PhysicsState& s = *state_;
  int index = collider.record_;
  unplace_collider(index, true);
  s.colliders[index] = ColliderRecord{};
  s.freeColliders.push_back(index);
  s.liveColliders--;
  collider.world_ = nullptr;
  collider.record_ = -1;
}

void PhysicsWorld::rebuild_collider(Collider& collider) {
  if (collider.world_ != this) return;
  unplace_collider(collider.record_, true);
  place_collider(collider.record_);
}

// Builds the collider's shape and puts it into its body, or into a
// collision object of its own.
void PhysicsWorld::place_collider(int index) {
  PhysicsState& s = *state_;
  ColliderRecord& r = s.colliders[index];
  Collider& c = *r.collider;
  r.builtScale = c.object().lossy_scale();
  r.scaledTo = r.builtScale;
  r.shape = c.make_shape(r.builtScale);
  r.shape->setUserIndex(index);
  Rigidbody* owner = find_owner(c.object());
  r.body = owner ? owner->record_ : -1;
  if (owner && !c.is_trigger()) {
    BodyRecord& b = s.bodies[r.body];
    b.solids.push_back(index);
    rebuild_body_shape(r.body);
    return;
  }
  if (owner) s.bodies[r.body].triggers.push_back(index);
  make_standalone(index);
}

void PhysicsWorld::unplace_collider(int index, bool rebuildBody) {
  PhysicsState& s = *state_;
  ColliderRecord& r = s.colliders[index];
  if (r.standalone) {
    wake_bodies_around(s.world, *r.standalone);
    s.world.removeCollisionObject(r.standalone.get());
    r.standalone.reset();
  }
  if (r.body >= 0) {
    BodyRecord& b = s.bodies[r.body];
    bool wasSolid = std::erase(b.solids, index) > 0;
    std::erase(b.triggers, index);
    // The body's shape may still point at this collider's shape: rebuild
    // before the shape goes.
    if (wasSolid && rebuildBody) rebuild_body_shape(r.body);
    r.body = -1;
  }
  r.shape.reset();
}

void PhysicsWorld::make_standalone(int index) {
  PhysicsState& s = *state_;
  ColliderRecord& r = s.colliders[index];
  Collider& c = *r.collider;
  r.standalone = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *r.standalone;
  o.setCollisionShape(r.shape.get());
  o.setUserIndex(r.body);
  o.setUserIndex2(index);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.is_trigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  r.lastPosition = c.object().position();
  r.lastRotation = c.object().rotation();
  r.seenPoseVersion = c.object().pose_version();
  o.setWorldTransform(object_transform(c.object()) * centre_offset(c, r.builtScale));
  // Triggers see everything, static colliders included; static colliders
  // meet only moving bodies and triggers.
  if (c.is_trigger()) s.world.addCollisionObject(&o, kGroupTrigger, kMaskAll);
  else s.world.addCollisionObject(&o, kGroupStatic, kMaskAll ^ kGroupStatic);
}

// ---------------------------------------------------------------- [SECTION] bodies

// Empties a body record; its collider lists keep their storage (room for a
// few from the start), so a body taking a freed record allocates nothing.
// A new record takes lists made at load while there are some.
static void clear_record(BodyRecord& b, std::vector<std::vector<int>>& readyLists) {
  std::vector<int> solids = std::move(b.solids), triggers = std::move(b.triggers);
  b = BodyRecord{};
  for (std::vector<int>* list : {&solids, &triggers}) {
    list->clear();
    if (list->capacity() < kCollidersPerBody && !readyLists.empty()) {
      *list = std::move(readyLists.back());
      readyLists.pop_back();
    }
    list->reserve(kCollidersPerBody);
  }
  b.solids = std::move(solids);
  b.triggers = std::move(triggers);
}

void PhysicsWorld::add_body(Rigidbody& body) {
  if (body.world_) return;
  PhysicsState& s = *state_;
  if (scene_.switching_on_load()) s.broadphase.hold_joins(true);
  int index = take_record(s.bodies, s.freeBodies);
  BodyRecord& b = s.bodies[index];
  clear_record(b, s.readyLists);
  b.body = &body;
  b.placeholder = std::make_unique<btSphereShape>(0.05f);
  b.rigid = std::make_unique<btRigidBody>(body.massKg_, nullptr, b.placeholder.get());
  b.rigid->setUserIndex(index);
  b.writtenPosition = body.object().position();
  b.writtenRotation = body.object().rotation();
  btTransform pose = object_transform(body.object());
  b.rigid->setWorldTransform(pose);
  b.rigid->setInterpolationWorldTransform(pose);
  body.world_ = this;
  body.record_ = index;
  s.liveBodies++;

  // Take over the colliders below that now belong to this body.
  std::vector<Collider*>& below = s.below;  // keeps its room from body to body
  below.clear();
  body.object().get_all_in_children(below, false);
  for (Collider* c : below)
    if (c->world_ == this && find_owner(c->object()) == &body) {
      unplace_collider(c->record_, true);
      place_collider(c->record_);
    }
  rebuild_body_shape(index);
  Rigidbody& rb = body;
  b.rigid->setLinearVelocity(to_bt(rb.velocity_));
  b.rigid->setAngularVelocity(to_bt(rb.angularVelocity_));
  b.rigid->applyCentralForce(to_bt(rb.pendingForce_));
  b.rigid->applyTorque(to_bt(rb.pendingTorque_));
  b.rigid->applyTorqueImpulse(to_bt(rb.pendingTorqueImpulse_));
  rb.pendingForce_ = rb.pendingTorque_ = rb.pendingTorqueImpulse_ = glm::vec3(0.0f);
}

void PhysicsWorld::remove_body(Rigidbody& body) {
  if (body.world_ != this) return;
  PhysicsState& s = *state_;
  int index = body.record_;
  BodyRecord& b = s.bodies[index];
  body.velocity_ = to_glm(b.rigid->getLinearVelocity());
  body.angularVelocity_ = to_glm(b.rigid->getAngularVelocity());
  link_body(index, false);
  body.world_ = nullptr;
  body.record_ = -1;
  std::vector<int>& members = s.members;  // keeps its storage: a shot going allocates nothing
  members.assign(b.solids.begin(), b.solids.end());
  members.insert(members.end(), b.triggers.begin(), b.triggers.end());
  for (int m : members) unplace_collider(m, false);
  // Now that the body is gone they belong to an ancestor's body or are static.
  for (int m : members)
    if (!going(s.colliders[m].collider->object())) place_collider(m);
  clear_record(s.bodies[index], s.readyLists);
  s.freeBodies.push_back(index);
  s.liveBodies--;
}

void PhysicsWorld::refresh_body(Rigidbody& body) {
  if (body.world_ == this) configure_body(body.record_);
}

// Adds the body to the dynamics world or takes it out, with the collision
// groups its kind and shape call for.
void PhysicsWorld::link_body(int index, bool inWorld) {
  PhysicsState& s = *state_;
  BodyRecord& b = s.bodies[index];
  if (b.inDynamicsWorld) {
    if (!inWorld) wake_bodies_around(s.world, *b.rigid);
    s.world.removeRigidBody(b.rigid.get());
  }
  b.inDynamicsWorld = inWorld;
  if (!inWorld) return;
  if (b.solids.empty()) s.world.addRigidBody(b.rigid.get(), 0, 0);  // nothing to touch
  else if (b.kinematic) s.world.addRigidBody(b.rigid.get(), kGroupStatic, kMaskAll ^ kGroupStatic);
  else s.world.addRigidBody(b.rigid.get(), kGroupDynamic, kMaskAll);
}

// The body's shape: its one centred collider's shape, or a compound of its
// solid colliders placed relative to the body's object.
void PhysicsWorld::rebuild_body_shape(int index) {
  PhysicsState& s = *state_;
  BodyRecord& b = s.bodies[index];
  bool wasIn = b.inDynamicsWorld;
  link_body(index, false);
  GameObject& owner = b.body->object();
  b.hasChildColliders = false;
  btCollisionShape* shape = b.placeholder.get();
  if (going(owner)) {
    // The body goes with its object in this same pass: it needs no new
    // shape (nor a place in the broadphase), only none of the going ones.
    b.rigid->setCollisionShape(shape);
    b.compound.reset();
    return;
  }
  auto compound = std::make_unique<btCompoundShape>(true, int(b.solids.size()));
  for (int ci : b.solids) {
    ColliderRecord& r = s.colliders[ci];
    GameObject& at = r.collider->object();
    b.hasChildColliders |= &at != &owner;
    btTransform local = object_transform(owner).inverse() * object_transform(at) * centre_offset(*r.collider, r.builtScale);
    compound->addChildShape(local, r.shape.get());
  }
  if (b.solids.size() == 1 && !b.hasChildColliders && s.colliders[b.solids[0]].collider->center() == glm::vec3(0.0f)) {
    shape = s.colliders[b.solids[0]].shape.get();
    compound.reset();
  } else if (!b.solids.empty()) {
    shape = compound.get();
  }
  b.rigid->setCollisionShape(shape);
  b.compound = std::move(compound);
  if (b.body->world_ == this && b.body->record_ == index) configure_body(index);
  if (wasIn || b.body->world_ == this) link_body(index, true);
}

// Mass, inertia, kind, damping, gravity and frozen axes from the component.
void PhysicsWorld::configure_body(int index) {
  PhysicsState& s = *state_;
  BodyRecord& b = s.bodies[index];
  Rigidbody& rb = *b.body;
  btRigidBody& r = *b.rigid;
  bool kindChanged = b.kinematic != rb.isKinematic_;
  b.kinematic = rb.isKinematic_;
  btVector3 inertia(0, 0, 0);
  if (!b.kinematic) r.getCollisionShape()->calculateLocalInertia(rb.massKg_, inertia);
  r.setMassProps(b.kinematic ? 0.0f : rb.massKg_, inertia);
  int flags = r.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  r.setCollisionFlags(b.kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
  r.forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  r.updateInertiaTensor();
  // Per-step drag factor 1 / (1 + drag * step), as Bullet's (1 - damping)^step.
  auto damping = [](float drag) {
    double step = kFixedStepSeconds;
    return float(1.0 - std::pow(1.0 + double(drag) * step, -1.0 / step));
  };
  r.setDamping(damping(rb.drag_), damping(rb.angularDrag_));
  int gravityFlags = r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
  r.setFlags(rb.useGravity_ ? gravityFlags : gravityFlags | BT_DISABLE_WORLD_GRAVITY);
  r.setGravity(rb.useGravity_ ? s.world.getGravity() : btVector3(0, 0, 0));
  r.setLinearFactor(to_bt(rb.linear_mask()));
  r.setAngularFactor(to_bt(rb.angular_mask()));
  r.setLinearVelocity(r.getLinearVelocity() * r.getLinearFactor());
  r.setAngularVelocity(r.getAngularVelocity() * r.getAngularFactor());
  r.activate(true);
  if (kindChanged && b.inDynamicsWorld) link_body(index, true);
}

// The part of configure_body a new size changes: mass properties (the mass
// stays, the inertia follows the shape). Woken, so it settles at its new size.
void PhysicsWorld::refresh_mass(int index) {
  BodyRecord& b = state_->bodies[index];
  btRigidBody& r = *b.rigid;
  const float mass = b.body->massKg_;
  btVector3 inertia(0, 0, 0);
  if (!b.kinematic) r.getCollisionShape()->calculateLocalInertia(mass, inertia);
  r.setMassProps(b.kinematic ? 0.0f : mass, inertia);
  r.updateInertiaTensor();
  r.activate(true);
}

void PhysicsWorld::set_body_velocity(Rigidbody& body, glm::vec3 linear, glm::vec3 angular) {
  btRigidBody& r = *state_->bodies[body.record_].rigid;
  r.setLinearVelocity(to_bt(linear) * r.getLinearFactor());
  r.setAngularVelocity(to_bt(angular) * r.getAngularFactor());
  r.activate(true);
}

void PhysicsWorld::get_body_velocity(const Rigidbody& body, glm::vec3& linear, glm::vec3& angular) const {
  const btRigidBody& r = *state_->bodies[body.record_].rigid;
  linear = to_glm(r.getLinearVelocity());
  angular = to_glm(r.getAngularVelocity());
}

void PhysicsWorld::apply_body_force(Rigidbody& body, glm::vec3 force, glm::vec3 torque) {
  btRigidBody& r = *state_->bodies[body.record_].rigid;
  r.applyCentralForce(to_bt(force));
  r.applyTorque(to_bt(torque));
  r.activate(true);
}

void PhysicsWorld::apply_body_impulse(Rigidbody& body, glm::vec3 impulse, glm::vec3 torqueImpulse) {
  btRigidBody& r = *state_->bodies[body.record_].rigid;
  r.applyCentralImpulse(to_bt(impulse));
  r.applyTorqueImpulse(to_bt(torqueImpulse));
  r.activate(true);
}

glm::vec3 PhysicsWorld::body_position(const Rigidbody& body) {
  sync_body(body.record_, true);  // the object may have been placed since the body was made
  return to_glm(state_->bodies[body.record_].rigid->getWorldTransform().getOrigin());
}

bool PhysicsWorld::body_sleeping(const Rigidbody& body) const {
  return state_->bodies[body.record_].rigid->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::wake_body(Rigidbody& body) { state_->bodies[body.record_].rigid->activate(true); }

// ---------------------------------------------------------------- [SECTION] fixed step

void PhysicsWorld::fixed_step(double stepSeconds) {
  if (stepSeconds <= 0.0) return;
  PhysicsState& s = *state_;
  sync_from_objects(false);
  for (BodyRecord& b : s.bodies)
    if (b.body) b.preStepVelocity = b.rigid->getLinearVelocity();
  s.world.stepSimulation(btScalar(stepSeconds), 0, btScalar(stepSeconds));
  forget_rescaled_marks();
  write_back();
  deliver_new_contacts();
}

void PhysicsWorld::loaded() {
  state_->broadphase.hold_joins(false);
  prepare_for_pooled_copies();
  BulletMemory::keep_ready(kReadySmallBlockBytes, kReadySmallBlocksPerClass);
  BulletMemory::keep_ready(kReadyBlockBytes, kReadyBlocksPerClass);
}

namespace {

// Every component of the kind in a tree, removed ones too (a dormant copy's).
template <class T>
void collect_in_tree(const GameObject& o, std::vector<T*>& out) {
  for (Component* c : o.components())
    if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
  for (const GameObject* child : o.children()) collect_in_tree(*child, out);
}

}  // namespace

// The copies and spare objects kept ready for play (Scene::instantiate,
// Scene::create_object) join the world in some frame later. So that they
// find their memory waiting, their records get room now (the records stay
// as many as are in use: the steps walk them all), and the Bullet objects
// they will make (shapes, bodies, compounds, broadphase entries) are made
// once in a scratch broadphase and freed, which leaves the blocks in
// Bullet's recycling lists.
void PhysicsWorld::prepare_for_pooled_copies() {
  PhysicsState& s = *state_;
  std::vector<Rigidbody*> bodies;
  std::vector<Collider*> colliders;
  for (const std::vector<GameObject*>* kept : {&scene_.dormant_copy_roots(), &scene_.spare_objects()})
    for (GameObject* copy : *kept) {
      collect_in_tree(*copy, bodies);
      collect_in_tree(*copy, colliders);
    }
  if (bodies.empty() && colliders.empty()) return;
  // Room for their records, and the collider lists of new body records.
  s.bodies.reserve(s.bodies.size() + bodies.size());
  s.colliders.reserve(s.colliders.size() + colliders.size());
  s.readyLists.resize(2 * bodies.size());
  for (std::vector<int>& list : s.readyLists) list.reserve(kCollidersPerBody);

  BalancedBroadphase scratch;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btBroadphaseProxy*> proxies;
  auto join = [&](btCollisionObject& o) {
    const btVector3 at(btScalar(proxies.size()) * 100.0f, 0, 0), half(1, 1, 1);
    proxies.push_back(scratch.createProxy(at - half, at + half, 0, &o, kGroupDynamic, kMaskAll, &s.dispatcher));
  };
  for (Collider* c : colliders) {
    shapes.push_back(c->make_shape(c->object().lossy_scale()));
    objects.push_back(std::make_unique<btCollisionObject>());
    objects.back()->setCollisionShape(shapes.back().get());
    join(*objects.back());
  }
  for (size_t i = 0; i < bodies.size(); ++i) {
    auto compound = std::make_unique<btCompoundShape>(true, 4);
    for (size_t k = 0; k < 4 && k < shapes.size(); ++k) compound->addChildShape(btTransform::getIdentity(), shapes[k].get());
    shapes.push_back(std::make_unique<btSphereShape>(0.05f));
    objects.push_back(std::make_unique<btRigidBody>(1.0f, nullptr, compound.get()));
    shapes.push_back(std::move(compound));
    join(*objects.back());
  }
  for (btBroadphaseProxy* proxy : proxies) scratch.destroyProxy(proxy, &s.dispatcher);
  objects.clear();
  while (!shapes.empty()) shapes.pop_back();  // compounds before their children
}

// Objects -> Bullet: scale changes, poses of static colliders, triggers and
// kinematic bodies, and dynamic bodies moved by code.
void PhysicsWorld::sync_from_objects(bool forQuery) {
  PhysicsState& s = *state_;
  for (size_t i = 0; i < s.bodies.size(); ++i)
    if (s.bodies[i].body) sync_body(int(i), forQuery);
  for (size_t i = 0; i < s.colliders.size(); ++i)
    if (s.colliders[i].standalone) sync_standalone(int(i));
}

// The step has cleared the manifolds of the bodies rescaled before it
// (RescaleAwareDispatcher); their marks go.
void PhysicsWorld::forget_rescaled_marks() {
  PhysicsState& s = *state_;
  for (int body : s.rescaled)
    if (s.bodies[body].rigid) s.bodies[body].rigid->setUserIndex3(-1);
  s.rescaled.clear();
}

void PhysicsWorld::sync_body(int index, bool forQuery) {
  PhysicsState& s = *state_;
  BodyRecord& b = s.bodies[index];
  // Only objects moved, turned or rescaled since the last look need work;
  // child colliders can move on their own, so such bodies always look.
  if (!b.hasChildColliders && b.body->object().pose_version() == b.seenPoseVersion) return;
  for (size_t k = 0; k < b.solids.size(); ++k) {
    int ci = b.solids[k];
    glm::vec3 scale = s.colliders[ci].collider->object().lossy_scale();
    if (!scale_changed(scale, s.colliders[ci].scaledTo) || rescale_in_place(index, ci, scale)) continue;
    rebuild_collider(*s.colliders[ci].collider);
    return sync_body(index, forQuery);  // the solid list was rebuilt
  }
  GameObject& o = b.body->object();
  glm::vec3 position = o.position();
  glm::quat rotation = o.rotation();
  btRigidBody& r = *b.rigid;
  if (position != b.writtenPosition || rotation != b.writtenRotation) {
    btTransform pose(to_bt(rotation), to_bt(position));
    r.setWorldTransform(pose);
    if (!b.kinematic) r.setInterpolationWorldTransform(pose);  // a teleport, not a motion
    r.activate(true);
    b.writtenPosition = position;
    b.writtenRotation = rotation;
    if (forQuery && b.inDynamicsWorld) s.world.updateSingleAabb(&r);
  }
  b.seenPoseVersion = o.pose_version();
  if (b.hasChildColliders && b.compound) {
    btTransform toBody = object_transform(o).inverse();
    for (size_t k = 0; k < b.solids.size(); ++k) {
      ColliderRecord& cr = s.colliders[b.solids[k]];
      btTransform local = toBody * object_transform(cr.collider->object()) * centre_offset(*cr.collider, cr.builtScale);
      b.compound->updateChildTransform(int(k), local, false);
    }
    b.compound->recalculateLocalAabb();
    if (b.inDynamicsWorld) s.world.updateSingleAabb(&r);
  }
}

// A body whose shape is one box (shrinking pieces, growing crates) follows a
// new scale by scaling that box: no rebuild and no re-link, so its contacts
// and pairs carry over. Anything else is rebuilt.
bool PhysicsWorld::rescale_in_place(int index, int collider, glm::vec3 worldScale) {
  PhysicsState& s = *state_;
  BodyRecord& b = s.bodies[index];
  ColliderRecord& r = s.colliders[collider];
  glm::vec3 built = r.builtScale;
  bool positive = glm::all(glm::greaterThan(built, glm::vec3(0.0f))) && glm::all(glm::greaterThan(worldScale, glm::vec3(0.0f)));
  if (b.compound || b.solids.size() != 1 || !positive || r.shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  r.shape->setLocalScaling(to_bt(worldScale / built));
  r.scaledTo = worldScale;
  refresh_mass(index);
  if (b.inDynamicsWorld) s.world.updateSingleAabb(b.rigid.get());
  if (b.rigid->getUserIndex3() != kRescaledMark) s.rescaled.push_back(index);
  b.rigid->setUserIndex3(kRescaledMark);
  return true;
}

void PhysicsWorld::sync_standalone(int index) {
  PhysicsState& s = *state_;
  ColliderRecord& r = s.colliders[index];
  GameObject& o = r.collider->object();
  if (o.pose_version() == r.seenPoseVersion) return;  // not moved, turned or rescaled since placed
  if (scale_changed(o.lossy_scale(), r.scaledTo)) {
    rebuild_collider(*r.collider);
    return;
  }
  glm::vec3 position = o.position();
  glm::quat rotation = o.rotation();
  r.seenPoseVersion = o.pose_version();
  if (position == r.lastPosition && rotation == r.lastRotation) return;
  r.lastPosition = position;
  r.lastRotation = rotation;
  wake_bodies_around(s.world, *r.standalone);  // whatever rested on it
  r.standalone->setWorldTransform(object_transform(o) * centre_offset(*r.collider, r.builtScale));
  s.world.updateSingleAabb(r.standalone.get());
  wake_bodies_around(s.world, *r.standalone);  // whatever it moved into
}

// Bullet -> objects for dynamic bodies that moved in this step.
void PhysicsWorld::write_back() {
  for (BodyRecord& b : state_->bodies) {
    if (!b.body || b.kinematic || !b.inDynamicsWorld || !b.rigid->isActive()) continue;
    GameObject& o = b.body->object();
    const btTransform& pose = b.rigid->getWorldTransform();
    o.set_position(to_glm(pose.getOrigin()));
    o.set_rotation(to_glm(pose.getRotation()));
    b.writtenPosition = o.position();
    b.writtenRotation = o.rotation();
    if (b.seenPoseVersion != 0) b.seenPoseVersion = o.pose_version();  // Bullet and the object agree
  }
}

}  // namespace mb
