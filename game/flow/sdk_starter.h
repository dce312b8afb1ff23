#pragma once
// Sets the publisher's SDK (advertising, analytics, consent) up before its
// first frame. The SDK itself does it once per process, so scene reloads and
// a second starter change nothing.

#include "platform/runtime/component.h"

namespace mb {

class SdkStarter : public Component {
 public:
  void on_start() override;
};

}  // namespace mb
