#pragma once
// The wrong mix a level last ended with, kept with the settings beside the
// level index ("failedlevel", "failedrecipe") so that the next try of that
// level, in this run or after a restart, is guided toward the recipe the mix
// report named. Once the report has named its recipe, the record is stored;
// once this level is completed (the stored index moves on), a record of it
// is dropped, so the level is not guided again the next time round. Only
// the guide reads the record; the game's flow never does.

#include <string_view>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class Settings;

class FailedTry : public Component {
 public:
  static constexpr std::string_view kLevelKey = "failedlevel";
  static constexpr std::string_view kRecipeKey = "failedrecipe";

  ObjectRef report;  // carries the MixReport

  // The recipe (1..4) to guide the level index `level` toward; 0 when its
  // last try did not end in a wrong mix, or the record makes no sense.
  static int recipe_for(const Settings& settings, int level);

  void on_start() override;
  void on_late_update() override;

 private:
  int startLevel_ = 0;
  bool stored_ = false;   // this run's wrong mix is on record
  bool cleared_ = false;  // this run's completion has been seen
};

}  // namespace mb
