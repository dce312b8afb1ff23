#pragma once
// On every tap (the frame the pointer goes down) makes the rigid bodies of
// its object and of its descendants heavily dragged and light, so that
// whatever they carry settles quickly. The bodies are collected once, before
// the first frame, from the object and its descendants that are on at that
// moment. Earlier values are never restored.

#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class Rigidbody;

class ChangeChildRigidbodyValues : public Component {
 public:
  static constexpr float kTapDrag = 20.0f;
  static constexpr float kTapMassKg = 1.0f;

  void on_start() override;
  void on_update() override;

 private:
  std::vector<ComponentRef<Rigidbody>> childRigidbodies;  // bodies removed later are skipped
};

}  // namespace mb
