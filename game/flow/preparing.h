#pragma once
// Starts the scene in preparing mode: before its first frame the preparing
// objects come on and the fighting objects go off (the mixing show switches
// them on later).

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class preparing : public Component {
 public:
  ObjectRef preparing_mode;
  ObjectRef fighting_mode;

  void on_start() override;
};

}  // namespace mb
