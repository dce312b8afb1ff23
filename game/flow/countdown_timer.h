#pragma once
// The scenario countdown: counts the remaining time down on game time, shows
// it as "mm:ss" in a UI text and keeps a public fail flag.
//
// Every frame with time left clears `fail`; the first frame that starts with
// no time left sets it and switches the countdown's own fail panel on. Other
// components raise `fail` to end a scenario early (it holds until the
// countdown's next frame step) or clear it. Switching the countdown's object
// off stops it with its last time and flag.
//
// The clock runs from its first frame: a scene that wants the targets in
// view before the time runs switches the countdown's object on (or the
// watcher that does) once its staging shows them.

#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/ui/text.h"

namespace mb {

class CountdownTimer : public Component {
 public:
  // The live countdown of the scene (filled on creation).
  static CountdownTimer* velmora(Scene& scene);
  // "mm:ss" of a remaining time, each part at least two digits.
  static std::string format_time(float remainingSeconds);

  float startingTime = 60.0f;  // seconds; copied into currentTime before the first frame
  float currentTime = 0.0f;    // seconds left; never below 0
  ComponentRef<Text> timerText;
  bool fail = false;
  ObjectRef fail_penal;  // switched on every frame once the time is out

  void on_create() override;
  void on_start() override;
  void on_update() override;

 private:
  void refresh_display();
};

}  // namespace mb
