#pragma once
// Bullet's dynamic AABB tree broadphase, kept shallow while objects join.
//
// Bullet puts each new proxy beside the leaf nearest to it and does not
// rebalance on insert, so objects that join in spatial order (a row of
// boxes, a grid of crates) grow a chain one level deeper per object, and
// every later insert and pair search walks it: N such objects cost N².
//
// Between `hold_joins(true)` and `hold_joins(false)` (a scene load) new
// proxies wait outside the tree, until then or until something reads the
// broadphase (a step, a query, a move, a removal). A few are then inserted
// one by one in the order they came, just as Bullet would have done at once,
// so a small scene finds its pairs in the same order as with the plain
// broadphase; many are built into a balanced subtree in one go. Otherwise a
// proxy joins at once, and when it lands deeper than a balanced tree of that
// size allows, the smallest subtree above it that is too deep for its own
// size is rebuilt balanced. Trees of fewer than a thousand or so leaves (a
// level's worth) are always left exactly as Bullet builds them.
//
// Only joining is watched: Bullet's own incremental passes keep the tree in
// shape as objects move.

#include <vector>

#include <btBulletDynamicsCommon.h>

namespace mb {

class BalancedBroadphase : public btDbvtBroadphase {
 public:
  ~BalancedBroadphase();

  // Holding: new proxies wait. Letting go puts the waiting into the tree.
  void hold_joins(bool hold);
  // Depth of the deepest leaf of the moving-object tree (for tests).
  int dynamic_tree_depth();

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
  // Everything that reads or changes the tree first lets the waiting join.
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
               const btVector3& aabbMin, const btVector3& aabbMax) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override;
  void resetPool(btDispatcher* dispatcher) override;

 private:
  void join_waiting();  // puts the waiting proxies into the tree and finds their pairs
  void insert_one(btDbvtProxy& proxy);
  void insert_many();
  void find_pairs(btDbvtProxy& proxy);
  void keep_shallow(btDbvt& tree, btDbvtNode* leaf);
  void rebuild(btDbvt& tree, btDbvtNode* top);
  btDbvtNode* build(btDbvtNode** first, btDbvtNode** last);

  bool holding_ = false;
  std::vector<btDbvtProxy*> waiting_;
  std::vector<btDbvtNode*> leaves_, inner_, stack_;  // scratch, reused between rebuilds
};

}  // namespace mb
