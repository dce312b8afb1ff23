#pragma once
// The level flow of one run of the level scene: reads the stored level index,
// marks that level's flag, switches the level's props on and takes the first
// outcome of the mix (complete or fail) with its panel and stored progress.

#include <string_view>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class Game_Controller : public Component {
 public:
  static constexpr std::string_view kLevelKey = "currentlevel";  // stored level index 0..3
  static constexpr int kLevelCount = 4;
  static constexpr double kPropsDelaySeconds = 1.0;
  static constexpr double kCompletePanelDelaySeconds = 5.0;

  // The live controller of the scene (filled on creation).
  static Game_Controller* velmora(Scene& scene);

  ObjectRef animator_controller;  // switched on with the props of whichever level is played
  std::vector<ObjectRef> level1_gameplay;
  std::vector<ObjectRef> level2_gameplay;
  std::vector<ObjectRef> level3_gameplay;
  std::vector<ObjectRef> level4_gameplay;
  std::vector<bool> level;  // level flags: entry i true when level index i is played
  ObjectRef uiLC;           // level-complete panel
  ObjectRef uiLF;           // level-fail panel

  void level1_gameplay_on();
  void level2_gameplay_on();
  void level3_gameplay_on();
  void level4_gameplay_on();
  // Only the first of either call in a run of the scene has an effect.
  void LevelComplete();
  void LevelFail();

  void on_create() override;
  void on_start() override;

 private:
  void switch_props_on(const std::vector<ObjectRef>& props);
  Routine LevelCompleteDelay();

  bool _gameStarted = false;  // from the start step until the first outcome
};

}  // namespace mb
