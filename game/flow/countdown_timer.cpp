#include "game/flow/countdown_timer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "platform/audio/sound_cues.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

// Far above any scenario's time; it keeps the integer conversion below
// defined for any float (an infinite time shows this).
static constexpr float kMaxShownSeconds = 1.0e9f;

CountdownTimer* CountdownTimer::velmora(Scene& scene) { return scene.slot<CountdownTimer>(); }

std::string CountdownTimer::format_time(float remainingSeconds) {
  const float shown = std::clamp(remainingSeconds, 0.0f, kMaxShownSeconds);
  // Both parts round down: 75.5 s shows as "01:15" and 0.9 s as "00:00". Minutes are not wrapped
  // into hours, so 6000 s shows as "100:00".
  const int minutes = static_cast<int>(std::floor(shown / 60.0f));
  const int seconds = static_cast<int>(std::floor(std::fmod(shown, 60.0f)));
  return fmt::format("{:02}:{:02}", minutes, seconds);
}

void CountdownTimer::on_create() { scene().set_slot<CountdownTimer>(this); }

void CountdownTimer::on_start() {
  currentTime = startingTime;
  // A negative or non-numeric starting time cannot be counted down: the
  // countdown starts out of time instead of showing nonsense.
  if (!(currentTime >= 0.0f) || std::isinf(currentTime)) {
    refs::report(*this, startingTime, fmt::format("{} is not a time in seconds; using 0", startingTime));
    currentTime = 0.0f;
  }
}

void CountdownTimer::on_update() {
  const float dt = static_cast<float>(scene().delta_time());
  if (currentTime > 0.0f) {
    fail = false;
    currentTime = std::max(0.0f, currentTime - dt);
  } else {
    fail = true;
    if (GameObject* panel = fail_penal.get(); panel && !panel->active_self()) sound::cue(*this, "scenario_fail");
    refs::set_active(*this, fail_penal, true);
    currentTime = 0.0f;
  }
  refresh_display();
}

void CountdownTimer::refresh_display() {
  Text* text = timerText.get();
  if (!text) {
    refs::report(*this, timerText, "the text is not set or no longer exists");
    return;
  }
  text->set_text(format_time(currentTime));
}

MB_REGISTER_COMPONENT(CountdownTimer, [](ClassBuilder<CountdownTimer>& c) {
  c.report_faults_once();
  MB_FIELD(c, startingTime);
  MB_FIELD(c, currentTime);
  MB_FIELD(c, timerText);
  MB_FIELD(c, fail);
  MB_FIELD(c, fail_penal);
  c.non_negative(&CountdownTimer::startingTime);
});

}  // namespace mb
