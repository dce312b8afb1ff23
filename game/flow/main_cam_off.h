#pragma once
// Switches one camera object off before its first frame.

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class main_cam_off : public Component {
 public:
  ObjectRef main_cam;

  void on_start() override;
};

}  // namespace mb
