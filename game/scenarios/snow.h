#pragma once
// The freeze scenario's logic. Holding the pointer lets snow fall, moves the
// sun (`sun_move`) and dims the light on `directional_light` by `speed` per
// second. The first held frame with the light at 0.9 or less freezes the
// scene: the countdown's fail flag is cleared, the fog comes on at density
// 0.0025, the six characters get their success controllers, the frost
// overlay (`FrostEffect`) is switched on and the win panel follows 4 s
// later. These freeze steps repeat in every held frame while the light stays
// that dim. If the countdown fails first, the characters get their fail
// controllers and this component removes itself 2 s later, which cancels
// any win panel still pending.
//
// Within a frame the countdown's fail flag is read first, so in a frame that
// both fails and freezes the characters end on their success controllers.

#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/render/light.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class CountdownTimer;

class snow : public Component {
 public:
  static constexpr float kFrozenIntensity = 0.9f;  // at or below: frozen
  static constexpr float kFrozenFogDensity = 0.0025f;
  static constexpr double kDestroyDelaySeconds = 2.0;
  static constexpr double kWinPanelDelaySeconds = 4.0;
  static constexpr size_t kCharacters = 6;
  // Controller entries: 0 and 1 fail, 2 to 4 success.
  static constexpr size_t kFailControllers[kCharacters] = {0, 1, 0, 1, 0, 1};
  static constexpr size_t kSuccessControllers[kCharacters] = {2, 3, 4, 2, 3, 4};

  ObjectRef snow_prt;           // snow shown while held
  ObjectRef directional_light;  // the first Light on it or below it dims
  float speed = 0.0f;           // light intensity per second while held
  ObjectRef snow_prt_falling;   // on from the first press, never off again
  std::vector<ObjectRef> sad;   // the six characters, each with an Animator
  std::vector<AnimatorControllerRef> newController;  // see kFailControllers / kSuccessControllers
  ObjectRef tempreture;         // the temperature bar, on at start
  std::vector<ObjectRef> temp_values;  // temperature labels, on at start
  ObjectRef timer;              // the countdown's object
  ObjectRef win_penal;          // the win panel

  // Removes this component (its object stays).
  void this_destroy();
  // Clears the countdown's fail flag, shows the win panel and stops the countdown.
  void win_penal_on();

  void on_create() override;
  void on_start() override;
  void on_update() override;

 private:
  void while_held();
  void freeze();
  void on_release();
  void give_controllers(const size_t (&entries)[kCharacters]);
  void set_component_enabled(Component* component, bool on, const char* className);
  Light* light();
  CountdownTimer* countdown();
  // Schedules `operation` unless one was already scheduled at this game
  // time: frames at time scale 0 would only pile up copies due together.
  void invoke_once_per_time(const char* operation, double delaySeconds, double& lastScheduledAtSeconds);

  ComponentRef<Light> light_;  // found on first use
  double destroyScheduledAtSeconds_ = -1.0;
  double winScheduledAtSeconds_ = -1.0;
};

}  // namespace mb
