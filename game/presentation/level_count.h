#pragma once
// The level number the player sees ("LEVEL 7"), counting on across the
// four-level cycle. The number is stored as "levelnumber" beside the level
// index, which alone drives the game's flow (nothing else reads the number).
// A run shows the stored number, made to agree with the stored index (the
// index + 1 when none is stored yet, the next number with that index when
// an index was stored without it), in every label's Text in place of '#'
// ("LEVEL # COMPLETE"). Once the run's completion has stored the next index,
// the next number is stored for the next run.

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class LevelCount : public Component {
 public:
  static constexpr std::string_view kNumberKey = "levelnumber";
  static constexpr int kMaxNumber = 999999;  // what a badge has room for; a larger stored number starts over

  std::vector<ObjectRef> labels;  // objects whose Text shows the number in place of '#'

  // The number shown for a stored index and a stored number (0: none stored).
  static int number_for(int storedIndex, int storedNumber);

  void on_load() override;
  void on_start() override;
  void on_late_update() override;

  int number() const { return number_; }
  bool completed() const { return counted_; }  // this run's completion has stored the next index

 private:
  void write_labels();

  std::string line_;  // a label's new text, with room made at load
  int number_ = 1;
  int startIndex_ = 0;
  bool counted_ = false;  // this run's completion has been counted
};

}  // namespace mb
