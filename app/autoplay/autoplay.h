#pragma once
// Autoplay: plays the level scene through the pointer, as a player would,
// along the road of a plan (see AutoplayPlan). It is the scene's input
// source: each frame it looks at what the scene shows (SceneObserver),
// decides, and moves its finger (PointerDriver). It never calls the game and
// never waits on fixed times: it taps each item where the main camera draws
// it once the shelf holds still, holds while a hold prompt is up, presses UI
// buttons where they are drawn, and aims at the live targets of a scenario.
//
// One line per milestone goes to `out`. The road ends when the plan's last
// milestone is reached (`succeeded`) or one is missed (`missed` says which
// and why): an item off screen or covered, a verdict or outcome other than
// planned, a prompt or panel that never came.

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include <glm/glm.hpp>

#include "app/autoplay/autoplay_plan.h"
#include "app/autoplay/pointer_driver.h"
#include "app/autoplay/weapon_aim.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/scene.h"

namespace mb {
class Game_Controller;
}

namespace mb::app {

class SceneObserver;
struct ScenarioRoute;

class Autoplay : public InputSource {
 public:
  Autoplay(AutoplayPlan plan, std::ostream& out);

  void poll(Scene& scene, Input& input) override;
  // Hands the finger's actions to `relay` instead of the scene's Input: a page
  // whose test client delivers them as real touches. Each reaches the game
  // through the device path a frame after it was decided.
  void relay_to(std::function<void(const PointerAction&)> relay) { relay_ = std::move(relay); }

  bool finished() const { return stage_ == Stage::Done || stage_ == Stage::Missed; }
  bool succeeded() const { return stage_ == Stage::Done; }
  const std::string& missed() const { return missed_; }
  // Ends a road that is still under way (the run's time is up).
  void give_up(Scene& scene);

 private:
  enum class Stage { Start, Pick, Stir, Mix, Verdict, Retry, Reveal, Scenario, Next, Reload, Restart, Done, Missed };

  void step(SceneObserver& eyes);
  void start(SceneObserver& eyes);
  void pick(SceneObserver& eyes);
  void stir(SceneObserver& eyes);
  void mix(SceneObserver& eyes);
  void verdict(SceneObserver& eyes);
  void reveal(SceneObserver& eyes);
  void scenario(SceneObserver& eyes);
  // Taps the first button on one of the level's panels (`uiLC`, `uiLF`).
  void press_panel_button(SceneObserver& eyes, ObjectRef Game_Controller::*panel);
  // Taps the button that plays on, on the scenario's outcome panel that is
  // shown (the completion banner gives way to it).
  void press_outcome_button(SceneObserver& eyes);
  void press_button_on(SceneObserver& eyes, GameObject* panel);
  void reload(SceneObserver& eyes);
  void restart(SceneObserver& eyes);
  // The first recipe the tally counts complete, 0 for none.
  int completed_recipe(SceneObserver& eyes) const;

  // Taps a UI button where it is drawn once it has held still; false while
  // it is not ready. Misses the milestone when something else covers it.
  bool tap_button(SceneObserver& eyes, GameObject& button);
  bool held_still(glm::vec2 point);
  void aim(SceneObserver& eyes);

  void enter(Stage stage, double limitSeconds, std::string milestone);
  void reach(const std::string& text);
  void miss(const std::string& why);
  // What the road is waiting on, named if the stage runs out of time.
  void wait_because(std::string reason);
  std::string off_screen(SceneObserver& eyes, const GameObject& what, glm::vec2 at) const;
  double since_stage() const { return now_ - stageStart_; }

  AutoplayPlan plan_;
  const ScenarioRoute* route_ = nullptr;
  std::string_view scenario_;  // the recipe's scenario, by name
  std::ostream& out_;
  PointerDriver finger_;
  std::function<void(const PointerAction&)> relay_;
  WeaponAim aim_;

  Stage stage_ = Stage::Start;
  Stage panelStage_ = Stage::Next;  // the panel stage a reload is awaited from
  std::string milestone_;      // the milestone the current stage is after
  double stageStart_ = 0.0;    // unscaled seconds
  double stageLimit_ = 0.0;
  double now_ = 0.0;
  std::string missed_;
  std::string waitingFor_;

  size_t shelf_ = 0;           // shelf being picked from, 0..2
  int taps_ = 0;               // taps made in this stage
  double lastTapAt_ = -1.0;
  glm::vec2 lastPoint_{-1.0f};
  int stillFrames_ = 0;
  std::optional<int> startLevel_;
  ComponentRefBase controller_;  // the Game_Controller of the scene the road began in
  bool pressedTest_ = false;
  ObjectRef target_;
};

}  // namespace mb::app
