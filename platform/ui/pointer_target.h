#pragma once
// A component that can catch the pointer in UI hit testing. Widgets of any
// folder opt in by deriving from it, so the UI system needs no list of them.

namespace mb {

class PointerTarget {
 public:
  // Asked only while the component is enabled.
  virtual bool catches_pointer() const = 0;

 protected:
  ~PointerTarget() = default;
};

}  // namespace mb
