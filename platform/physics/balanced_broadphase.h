#pragma once
// Bullet's dynamic AABB tree broadphase, kept shallow while objects join.
//
// Bullet puts each new proxy beside the leaf nearest to it and does not
// rebalance on insert, so objects that join in spatial order (a row of
// boxes, a grid of crates) grow a chain one level deeper per object, and
// every later insert and pair search walks it: N such objects cost N².
// When a new leaf lands deeper than a balanced tree of that size allows, the
// smallest subtree above it that is too deep for its own size is rebuilt
// balanced, which keeps inserts logarithmic (amortised). A tree that stays
// shallow is left exactly as Bullet builds it, so the pairs of a small scene
// are found in the same order as with the plain broadphase.
//
// Only joining is watched: Bullet's own incremental passes keep the tree in
// shape as objects move.

#include <vector>

#include <btBulletDynamicsCommon.h>

namespace mb {

class BalancedBroadphase : public btDbvtBroadphase {
 public:
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;

  // Depth of the deepest leaf of the moving-object tree (for tests).
  int dynamic_tree_depth() const;

 private:
  void keep_shallow(btDbvt& tree, btDbvtNode* leaf);
  void rebuild(btDbvt& tree, btDbvtNode* top);
  btDbvtNode* build(btDbvtNode** first, btDbvtNode** last);

  std::vector<btDbvtNode*> leaves_, inner_, stack_;  // scratch, reused between rebuilds
};

}  // namespace mb
