#pragma once
// The queue of delayed calls: operations scheduled by name to run once (or
// repeatedly) after a delay of game time. Ordered by due time, then by the
// order of scheduling, so runs are deterministic.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/runtime/handle.h"

namespace mb {

struct OperationInfo;

struct DelayedCall {
  double dueSeconds;
  uint64_t sequence;
  ComponentRefBase target;
  const OperationInfo* operation;
  double repeatSeconds;  // 0: runs once
};

class DelayedCalls {
 public:
  // Room enough that steady frames never grow it: a component that schedules
  // a call in every frame of a 2 s delay (the freeze's lost end) holds 100
  // at 50 frames a second, 480 at 240.
  DelayedCalls() { heap_.reserve(1024); }
  void schedule(DelayedCall call);
  // Removes and returns the earliest call due at `nowSeconds` that was
  // scheduled before `sequenceLimit`; false when there is none.
  bool pop_due(double nowSeconds, uint64_t sequenceLimit, DelayedCall& out);
  void cancel(const ComponentRefBase& target, std::string_view operation);  // empty name: all
  bool pending(const ComponentRefBase& target, std::string_view operation) const;
  void clear() { heap_.clear(); }
  size_t size() const { return heap_.size(); }
  uint64_t next_sequence() { return nextSequence_++; }
  uint64_t peek_sequence() const { return nextSequence_; }
  const std::vector<DelayedCall>& entries() const { return heap_; }

 private:
  std::vector<DelayedCall> heap_;
  uint64_t nextSequence_ = 1;
};

}  // namespace mb
