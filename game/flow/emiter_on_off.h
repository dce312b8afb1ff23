#pragma once
// Keeps emitter 0 off and, every frame, the emitter of the stored level index
// on (entry index + 1). It never switches an emitter off again, so when a
// completed level stores the next index, that level's emitter joins the
// current one.

#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class emiter_on_off : public Component {
 public:
  std::vector<ObjectRef> emiter;  // 0: kept off; 1..4: levels 0..3

  void on_update() override;

 private:
};

}  // namespace mb
