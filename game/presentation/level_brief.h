#pragma once
// The one line that opens a level: its situation and the weapon that meets
// it ("HEAT WAVE! MIX A SNOW GUN"), by the stored level index. `note` shows
// the brief while `shownWith` (the selection bar) is shown, so it stays up
// while the player picks and goes when the mixing starts. A level without a
// brief (no entry, or a stored index outside the list) shows none.

#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class LevelBrief : public Component {
 public:
  std::vector<std::string> briefs;  // per level index 0..3
  ObjectRef note;                   // shown with the brief
  ObjectRef text;                   // its Text gets the level's brief
  ObjectRef shownWith;              // the brief shows while this object does

  void on_start() override;
  void on_update() override;
};

}  // namespace mb
