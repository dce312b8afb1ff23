#pragma once
// Glides two objects of the final set into their places, moving and turning
// both at once; nothing follows. The test handler of after_mixing enables it
// (the scene keeps it disabled until then).

#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class final_environment : public Component {
 public:
  std::vector<ObjectRef> final_object;                  // [0] and [1]
  std::vector<ObjectRef> final_object_1st_destination;  // [0] and [1]
  float final_object_moving_duraion = 0.0f;
  float final_object_rotating_duration = 0.0f;

  void on_start() override;
};

}  // namespace mb
