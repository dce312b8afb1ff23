#include "platform/physics/balanced_broadphase.h"

#include <algorithm>
#include <bit>
#include <new>

namespace mb {

namespace {

// Slack above twice the balanced height: short chains (a shelf of items, a
// row of crates) are normal and not worth touching.
constexpr int kDepthSlack = 8;
// From this many waiting proxies on they are built into the tree at once,
// and from a tree of this many leaves on a deep insert is rebalanced. Below
// that, Bullet's own tree is cheap enough and is left exactly as it is.
constexpr int kManyProxies = 1024;

int allowed_depth(int leaves) { return 2 * int(std::bit_width(unsigned(leaves))) + kDepthSlack; }

btDbvtNode* sibling_of(const btDbvtNode* node) {
  btDbvtNode* parent = node->parent;
  return parent->childs[parent->childs[0] == node ? 1 : 0];
}

// Nodes are made the way btDbvt makes them, so it frees them as its own.
btDbvtNode* new_node() { return new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode(); }

// Every leaf met overlaps the new proxy: a candidate pair for the cache,
// which applies the collision filters.
struct PairFinder : btDbvt::ICollide {
  btDbvtBroadphase* broadphase = nullptr;
  btDbvtProxy* proxy = nullptr;
  void Process(const btDbvtNode* leaf) override {
    if (leaf == proxy->leaf) return;
    broadphase->m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(leaf->data), proxy);
    ++broadphase->m_newpairs;
  }
};

// Overlapping leaves of two trees (or of one tree with itself).
struct PairCollector : btDbvt::ICollide {
  btDbvtBroadphase* broadphase = nullptr;
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    broadphase->m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data), static_cast<btDbvtProxy*>(b->data));
    ++broadphase->m_newpairs;
  }
};

}  // namespace

BalancedBroadphase::~BalancedBroadphase() { join_waiting(); }  // the base frees proxies through the tree

btBroadphaseProxy* BalancedBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int, void* userPtr,
                                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher*) {
  auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
      btDbvtProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
  proxy->stage = m_stageCurrent;
  proxy->m_uniqueId = ++m_gid;
  proxy->leaf = nullptr;
  btDbvtProxy*& stage = m_stageRoots[m_stageCurrent];
  proxy->links[0] = nullptr;
  proxy->links[1] = stage;
  if (stage) stage->links[0] = proxy;
  stage = proxy;
  if (holding_) waiting_.push_back(proxy);
  else insert_one(*proxy);
  return proxy;
}

void BalancedBroadphase::hold_joins(bool hold) {
  if (!hold) join_waiting();
  holding_ = hold;
}

void BalancedBroadphase::join_waiting() {
  if (waiting_.size() >= size_t(kManyProxies)) {
    insert_many();
  } else {
    for (btDbvtProxy* proxy : waiting_) insert_one(*proxy);
  }
  waiting_.clear();
}

// As Bullet inserts: beside the nearest leaf, then the pairs in both trees.
void BalancedBroadphase::insert_one(btDbvtProxy& proxy) {
  proxy.leaf = m_sets[0].insert(btDbvtVolume::FromMM(proxy.m_aabbMin, proxy.m_aabbMax), &proxy);
  find_pairs(proxy);
  keep_shallow(m_sets[0], proxy.leaf);
}

// The waiting proxies as one balanced subtree, beside the tree's old root.
void BalancedBroadphase::insert_many() {
  btDbvt& tree = m_sets[0];
  leaves_.clear();
  inner_.clear();
  for (btDbvtProxy* proxy : waiting_) {
    btDbvtNode* leaf = new_node();
    leaf->volume = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    leaf->data = proxy;
    leaf->childs[1] = nullptr;
    proxy->leaf = leaf;
    leaves_.push_back(leaf);
  }
  for (size_t i = 1; i < waiting_.size(); ++i) inner_.push_back(new_node());
  btDbvtNode* const added = build(leaves_.data(), leaves_.data() + leaves_.size());
  btDbvtNode* const oldRoot = tree.m_root;
  btDbvtNode* root = added;
  if (oldRoot) {
    root = new_node();
    root->childs[0] = oldRoot;
    root->childs[1] = added;
    oldRoot->parent = root;
    added->parent = root;
    Merge(oldRoot->volume, added->volume, root->volume);
  }
  root->parent = nullptr;
  tree.m_root = root;
  tree.m_leaves += int(waiting_.size());
  if (m_deferedcollide) return;
  // Pairs tree against tree: each overlapping pair of leaves is met once.
  PairCollector pairs;
  pairs.broadphase = this;
  tree.collideTT(added, added, pairs);
  if (oldRoot) tree.collideTT(added, oldRoot, pairs);
  tree.collideTT(added, m_sets[1].m_root, pairs);
}

void BalancedBroadphase::find_pairs(btDbvtProxy& proxy) {
  if (m_deferedcollide) return;
  PairFinder finder;
  finder.broadphase = this;
  finder.proxy = &proxy;
  const btDbvtVolume volume = btDbvtVolume::FromMM(proxy.m_aabbMin, proxy.m_aabbMax);
  m_sets[0].collideTV(m_sets[0].m_root, volume, finder);
  m_sets[1].collideTV(m_sets[1].m_root, volume, finder);
}

int BalancedBroadphase::dynamic_tree_depth() {
  join_waiting();
  return m_sets[0].m_root ? btDbvt::maxdepth(m_sets[0].m_root) - 1 : 0;
}

void BalancedBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  join_waiting();
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void BalancedBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                 btDispatcher* dispatcher) {
  join_waiting();
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

void BalancedBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                                 const btVector3& aabbMin, const btVector3& aabbMax) {
  join_waiting();
  btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
}

void BalancedBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
  join_waiting();
  btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
}

void BalancedBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  join_waiting();
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

btOverlappingPairCache* BalancedBroadphase::getOverlappingPairCache() {
  join_waiting();
  return btDbvtBroadphase::getOverlappingPairCache();
}

void BalancedBroadphase::resetPool(btDispatcher* dispatcher) {
  join_waiting();
  btDbvtBroadphase::resetPool(dispatcher);
}

// Walks up from a leaf that is too deep to the lowest ancestor whose subtree
// is too deep for its own leaf count (the root at the latest) and rebuilds it.
void BalancedBroadphase::keep_shallow(btDbvt& tree, btDbvtNode* leaf) {
  if (tree.m_leaves < kManyProxies) return;
  int depth = 0;
  for (const btDbvtNode* n = leaf; n->parent; n = n->parent) ++depth;
  if (depth <= allowed_depth(tree.m_leaves)) return;
  btDbvtNode* top = leaf;
  int leaves = 1;
  for (int below = 1; top->parent; ++below) {
    btDbvtNode* sibling = sibling_of(top);
    leaves += sibling->isleaf() ? 1 : btDbvt::countLeaves(sibling);
    top = top->parent;
    if (below > allowed_depth(leaves)) break;
  }
  rebuild(tree, top);
}

// The subtree's own nodes are reused, so proxies keep their leaves and the
// tree's node count and the volumes above `top` stay as they were.
void BalancedBroadphase::rebuild(btDbvt& tree, btDbvtNode* top) {
  btDbvtNode* parent = top->parent;
  leaves_.clear();
  inner_.clear();
  stack_.assign(1, top);
  while (!stack_.empty()) {
    btDbvtNode* n = stack_.back();
    stack_.pop_back();
    if (n->isleaf()) {
      leaves_.push_back(n);
    } else {
      inner_.push_back(n);
      stack_.push_back(n->childs[0]);
      stack_.push_back(n->childs[1]);
    }
  }
  btDbvtNode* root = build(leaves_.data(), leaves_.data() + leaves_.size());
  root->parent = parent;
  if (!parent) tree.m_root = root;
  else parent->childs[parent->childs[0] == top ? 0 : 1] = root;
}

// Top-down: split at the median centre along the widest spread of centres,
// taking inner nodes from `inner_`.
btDbvtNode* BalancedBroadphase::build(btDbvtNode** first, btDbvtNode** last) {
  if (last - first == 1) return *first;
  btVector3 low = (*first)->volume.Center(), high = low;
  for (btDbvtNode** n = first; n != last; ++n) {
    low.setMin((*n)->volume.Center());
    high.setMax((*n)->volume.Center());
  }
  const int axis = (high - low).maxAxis();
  btDbvtNode** middle = first + (last - first) / 2;
  std::nth_element(first, middle, last, [axis](const btDbvtNode* a, const btDbvtNode* b) {
    return a->volume.Center()[axis] < b->volume.Center()[axis];
  });
  btDbvtNode* node = inner_.back();
  inner_.pop_back();
  node->childs[0] = build(first, middle);
  node->childs[1] = build(middle, last);
  node->childs[0]->parent = node;
  node->childs[1]->parent = node;
  Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
  return node;
}

}  // namespace mb
