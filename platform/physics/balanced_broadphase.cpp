#include "platform/physics/balanced_broadphase.h"

#include <algorithm>
#include <bit>

namespace mb {

namespace {

// Slack above twice the balanced height: short chains (a shelf of items, a
// row of crates) are normal and not worth touching.
constexpr int kDepthSlack = 8;

int allowed_depth(int leaves) { return 2 * int(std::bit_width(unsigned(leaves))) + kDepthSlack; }

btDbvtNode* sibling_of(const btDbvtNode* node) {
  btDbvtNode* parent = node->parent;
  return parent->childs[parent->childs[0] == node ? 1 : 0];
}

}  // namespace

btBroadphaseProxy* BalancedBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                   btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(btDbvtBroadphase::createProxy(
      aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher));
  keep_shallow(m_sets[0], proxy->leaf);  // new proxies join the moving-object tree
  return proxy;
}

int BalancedBroadphase::dynamic_tree_depth() const {
  return m_sets[0].m_root ? btDbvt::maxdepth(m_sets[0].m_root) - 1 : 0;
}

// Walks up from a leaf that is too deep to the lowest ancestor whose subtree
// is too deep for its own leaf count (the root at the latest) and rebuilds it.
void BalancedBroadphase::keep_shallow(btDbvt& tree, btDbvtNode* leaf) {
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

// Top-down: split at the median centre along the widest spread of centres.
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
