#pragma once
// Animates a UI element whenever it is switched on: the element jumps to a
// start state at once and, `delay` seconds of game time later, tweens to an
// end state: a slide of its anchored position, a fade flash of its image
// (in, then out), a colour change of its image and/or text, and a uniform
// scale (once, or out and back as a pop). With `Repeating` the whole
// animation runs again every `RepeatingTime` seconds while it stays on.
//
// With `IgnoreTimescale` the tweens run on unscaled time, so elements shown
// while the game is paused (time scale 0) still animate; the wait of `delay`
// and the repeats stay on game time, and so does the fade-out of a flash.
//
// Switching off stops the pending start and the repeats; tweens already
// running play on to their end.
//
// Easing fields hold the tween easing kinds as integers (0 unset = the tween
// service's default, 1 linear, ... 31 in-out bounce, ... 35).

#include "platform/runtime/color.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/routine.h"
#include "platform/tween/tween.h"

namespace mb {

class RectTransform;
class Image;
class Text;

class UIAnimator : public Component {
 public:
  bool MoveInX = false;
  float StartX = 0.0f;
  float EndX = 0.0f;
  int XEasy = 1;  // easing of the x-only slide
  bool MoveInY = false;
  float StartY = 0.0f;
  float EndY = 0.0f;
  int YEasy = 1;  // easing of the y-only slide and of the x-and-y slide
  bool ScaleXY = false;
  bool PopingEffect = false;  // scale out to EndScale and back to StartScale
  float StartScale = 0.0f;
  float EndScale = 1.0f;
  int ScaleEase = 31;         // in-out bounce; easing of the scale-out
  float ScaleTime = 0.5f;     // seconds; each half of a pop takes half
  bool DoFade = false;        // flash the image's alpha up to 1 and back to 0; needs isImage
  float StartAlpha = 0.0f;
  int AlphaEase = 1;          // easing of the fade-in
  bool isImage = true;        // the element carries a UI image to animate
  bool isText = false;        // the element carries a UI text to animate
  bool DoColorTween = false;
  Color StartColor{1.0f, 1.0f, 1.0f, 0.0f};
  Color EndColor{1.0f, 1.0f, 1.0f, 1.0f};
  float DoColorTime = 1.0f;   // seconds
  int ColorEase = 1;
  float time = 1.0f;          // seconds of the slide; the fade-in and fade-out take half each
  float delay = 0.0f;         // seconds of game time between the start state and the tweens
  bool IgnoreTimescale = true;
  bool StartOnEnable = true;
  bool Repeating = false;
  float RepeatingTime = 5.0f;  // seconds between runs, also before the first repeat
  bool DisableOnComplete = false;
  ObjectRef DisableObject;     // switched off by OnCompleteDisable when DisableOnComplete

  // Starts the animation: the start state now, the tweens after `delay`.
  RoutineHandle DoAnimate();
  // The repeating call (scheduled by name).
  void RepeatMethod();
  // Completion of the scale-out of a pop: scales back to StartScale.
  void popingEffect();
  // Completion of the fade-in: fades the image back to alpha 0 on game time.
  void OnCompleteFade();
  // UI event: true slides in from StartX to EndX, false slides back out.
  void MoveXInOut(bool status);
  // UI or animation event: switches DisableObject off when DisableOnComplete.
  void OnCompleteDisable();

  void on_create() override;
  void on_enable() override;
  void on_disable() override;

 private:
  Routine animate();
  void fetch_parts();
  void report_missing_parts();
  void apply_start_state();
  void start_slide();
  void start_fade_in();
  void start_color_tweens();
  void start_scale();
  Tween& timed(Tween& tween) const;
  void fade_done();
  void pop_done();

  ComponentRef<RectTransform> _thisRect;
  ComponentRef<Image> _image;  // set only when isImage
  ComponentRef<Text> _text;    // set only when isText
  bool faultsReported_ = false;  // missing parts are reported on the first switch-on only
};

}  // namespace mb
