#include "platform/runtime/delayed_calls.h"

#include <algorithm>

#include "platform/runtime/registry.h"

namespace mb {

// Min-heap on (due, sequence): std::*_heap build max-heaps, so compare reversed.
static bool later(const DelayedCall& a, const DelayedCall& b) {
  return a.dueSeconds != b.dueSeconds ? a.dueSeconds > b.dueSeconds : a.sequence > b.sequence;
}

void DelayedCalls::schedule(DelayedCall call) {
  heap_.push_back(call);
  std::push_heap(heap_.begin(), heap_.end(), later);
}

bool DelayedCalls::pop_due(double nowSeconds, uint64_t sequenceLimit, DelayedCall& out) {
  // Calls past the limit were scheduled in this phase; they wait a frame.
  // They can sit at the top only when due now, so skip them by re-pushing.
  std::vector<DelayedCall> deferred;
  bool found = false;
  while (!heap_.empty() && heap_.front().dueSeconds <= nowSeconds) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    DelayedCall top = heap_.back();
    heap_.pop_back();
    if (top.sequence >= sequenceLimit) {
      deferred.push_back(top);
      continue;
    }
    out = top;
    found = true;
    break;
  }
  for (const DelayedCall& d : deferred) schedule(d);
  return found;
}

static bool matches(const DelayedCall& c, const ComponentRefBase& target, std::string_view operation) {
  return c.target == target && (operation.empty() || c.operation->name == operation);
}

void DelayedCalls::cancel(const ComponentRefBase& target, std::string_view operation) {
  size_t before = heap_.size();
  std::erase_if(heap_, [&](const DelayedCall& c) { return matches(c, target, operation); });
  if (heap_.size() != before) std::make_heap(heap_.begin(), heap_.end(), later);
}

bool DelayedCalls::pending(const ComponentRefBase& target, std::string_view operation) const {
  return std::any_of(heap_.begin(), heap_.end(), [&](const DelayedCall& c) { return matches(c, target, operation); });
}

}  // namespace mb
