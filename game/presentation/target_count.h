#pragma once
// What is left to do in a scenario, on screen: the live children of `group`
// (the targets) less `keptChildren` (children of the group that are not
// targets, such as the robots' gate) are counted every frame, and `label`'s
// Text reads `prefix` followed by the number left, or with `countDone` the
// number done out of the number there were at the start ("2/5"). The text
// is rewritten only when the count changes.

#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class TargetCount : public Component {
 public:
  ObjectRef group;        // the targets' parent
  ObjectRef label;        // carries the Text
  std::string prefix;     // e.g. "ROBOTS LEFT: "
  int keptChildren = 0;   // children of the group that are not targets
  bool countDone = false; // "done/total" instead of "left"

  void on_start() override;
  void on_update() override;

 private:
  int targets_left();

  int total = 0;
  int shownLeft = -1;  // the count the text shows; -1 before the first
};

}  // namespace mb
