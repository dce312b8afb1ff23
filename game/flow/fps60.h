#pragma once
// Asks phones and tablets for a high target frame rate (300 frames per
// second) when created; on other platforms the default stays.

#include "platform/runtime/component.h"

namespace mb {

class FPS60 : public Component {
 public:
  static constexpr int kMobileTargetFramesPerSecond = 300;

  void on_create() override;
};

}  // namespace mb
