/*
 * Plays a one-shot or repeating set of tweens on a UI element, driven by the switches and values
 * set on the component. Switching on looks up the element's parts, then starts a routine that
 * applies the start state, waits, and launches the slide, fade, colour and scale tweens side by
 * side. The fade and the pop have a second half, started by the completion of the first through an
 * operation called by name. The parts are held as references and looked up again at each step, so
 * one that is gone is skipped.
 */
#include "game/flow/ui_animator.h"

#include <utility>

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "platform/tween/easing.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"

namespace mb {

// ---------------------------------------------------------------- switching on and off

// Easing kinds outside the known set fall back to the tween default
// (ease_from_int gives Unset for them).
void UIAnimator::on_create() {
  // Each value is paired with its field name so that the report can say which field is wrong.
  const std::pair<const char*, int> kinds[] = {
      {"XEasy", XEasy}, {"YEasy", YEasy}, {"ScaleEase", ScaleEase}, {"AlphaEase", AlphaEase}, {"ColorEase", ColorEase}};
  for (const auto& [field, kind] : kinds)
    if (!is_valid_ease(kind))
      refs::report(*this, field, fmt::format("{} is not an easing kind (0..{}); the default easing is used", kind, kMaxEaseKind));
}

// The parts are fetched first because the report and the start state both read them. Fetching on
// each switch-on also means that a change to isImage or isText takes effect the next time the
// element is switched on.
void UIAnimator::on_enable() {
  fetch_parts();
  if (!faultsReported_) report_missing_parts();
  faultsReported_ = true;
  if (StartOnEnable) DoAnimate();
  // A repeat interval of 0 or less would repeat every frame: not repeating.
  if (Repeating && RepeatingTime > 0.0f) invoke_repeating("RepeatMethod", RepeatingTime, RepeatingTime);
}

// The first call drops a run still waiting out its delay, the second the scheduled repeats.
// Without them a switched-off element would still start new tweens.
void UIAnimator::on_disable() {
  stop_routines();
  cancel_invoke();
}

// A part whose flag is off is left null even if the element has it, so the later steps test only
// the reference and not the flag.
void UIAnimator::fetch_parts() {
  _image = isImage ? object().get<Image>() : nullptr;
  _text = isText ? object().get<Text>() : nullptr;
  _thisRect = object().get<RectTransform>();
}

// Each missing part is skipped by the steps that would use it.
void UIAnimator::report_missing_parts() {
  if ((MoveInX || MoveInY) && !_thisRect.valid())
    refs::report(*this, "_thisRect", "the element has no RectTransform to slide");
  if (DoFade && !isImage) refs::report(*this, DoFade, "fades the image but isImage is off; no fade");
  if ((DoFade || DoColorTween) && isImage && !_image.valid())
    refs::report(*this, isImage, "the element has no Image to animate");
  if (DoColorTween && isText && !_text.valid())
    refs::report(*this, isText, "the element has no Text to animate");
  // Written as a negated comparison so that a NaN interval is reported too; the test in on_enable
  // rejects it in the same way.
  if (Repeating && !(RepeatingTime > 0.0f))
    refs::report(*this, RepeatingTime, fmt::format("{} s is not a repeat interval; the animation runs once per switch-on", RepeatingTime));
}

// ---------------------------------------------------------------- the animation

RoutineHandle UIAnimator::DoAnimate() { return start_routine(animate()); }

// Each repeat is a full run with its own start state and delay. With StartOnEnable, a delay of 1
// and a RepeatingTime of 5, the tweens start 1 s after the switch-on and again at 6 s.
void UIAnimator::RepeatMethod() { DoAnimate(); }

Routine UIAnimator::animate() {
  // Set before the wait, so the element holds its start look during the delay instead of showing
  // its last one.
  apply_start_state();
  co_await wait_seconds(delay);
  start_slide();
  start_fade_in();
  start_color_tweens();
  start_scale();
}

void UIAnimator::apply_start_state() {
  if (RectTransform* rect = _thisRect.get()) {
    if (MoveInX) rect->set_anchored_x(StartX);
    if (MoveInY) rect->set_anchored_y(StartY);
  }
  Image* image = _image.get();
  if (DoFade && image) {
    // Only the alpha is replaced; the image keeps its own red, green and blue.
    Color c = image->color();
    c.a = StartAlpha;
    image->set_color(c);
  }
  // After the fade's start alpha: with both on, the start colour wins.
  if (DoColorTween) {
    if (image) image->set_color(StartColor);
    if (Text* text = _text.get()) text->set_color(StartColor);
  }
  if (ScaleXY) object().set_local_scale(glm::vec3(StartScale));
}

// Passes the tween back so that the call can end a chain. The tweens that follow IgnoreTimescale
// go through here.
Tween& UIAnimator::timed(Tween& tween) const { return tween.unscaled(IgnoreTimescale); }

// Completion steps are bound to this component (tweens outlive a switch-off
// and may outlive the component) and call its operations by name, as a
// scene's own binding would.
void UIAnimator::fade_done() { scene().call_operation(*this, "OnCompleteFade"); }
void UIAnimator::pop_done() { scene().call_operation(*this, "popingEffect"); }

void UIAnimator::start_slide() {
  RectTransform* rect = _thisRect.get();
  if (!rect) return;
  // One tween drives both coordinates here, so they share a single easing and XEasy is not read.
  // The single-axis branches leave the other coordinate where it is.
  if (MoveInX && MoveInY) {
    Tween t = ui_tween::anchored_position(*rect, {EndX, EndY}, time);
    timed(t.ease(ease_from_int(YEasy)));
  } else if (MoveInX) {
    Tween t = ui_tween::anchored_x(*rect, EndX, time);
    timed(t.ease(ease_from_int(XEasy)));
  } else if (MoveInY) {
    Tween t = ui_tween::anchored_y(*rect, EndY, time);
    timed(t.ease(ease_from_int(YEasy)));
  }
}

void UIAnimator::start_fade_in() {
  Image* image = _image.get();
  if (!DoFade || !image) return;
  // The target is full alpha whatever StartAlpha is. With a time of 1 the fade-in lasts 0.5 s and
  // the fade-out another 0.5 s.
  Tween t = ui_tween::fade(*image, 1.0f, time * 0.5f);
  timed(t.ease(ease_from_int(AlphaEase)));
  t.on_complete(*this, &UIAnimator::fade_done);
}

// The fade-out runs on game time whatever IgnoreTimescale says.
void UIAnimator::OnCompleteFade() {
  // No easing is set, so the fade-out uses the tween default and not AlphaEase. The image is
  // looked up again because it may have gone during the fade-in.
  if (Image* image = _image.get()) ui_tween::fade(*image, 0.0f, time * 0.5f);
}

void UIAnimator::start_color_tweens() {
  if (!DoColorTween) return;
  if (Image* image = _image.get()) {
    Tween t = ui_tween::color(*image, EndColor, DoColorTime);
    timed(t.ease(ease_from_int(ColorEase)));
  }
  if (Text* text = _text.get()) {
    Tween t = ui_tween::color(*text, EndColor, DoColorTime);
    timed(t.ease(ease_from_int(ColorEase)));
  }
}

void UIAnimator::start_scale() {
  if (!ScaleXY) return;
  // With a ScaleTime of 0.5 a pop takes 0.25 s out and 0.25 s back, while a plain scale takes the
  // whole 0.5 s.
  Tween t = tween::scale(object(), EndScale, PopingEffect ? ScaleTime * 0.5f : ScaleTime);
  timed(t.ease(ease_from_int(ScaleEase)));
  if (PopingEffect) t.on_complete(*this, &UIAnimator::pop_done);
}

void UIAnimator::popingEffect() {
  // The way back uses the default easing; ScaleEase shapes only the way out.
  Tween t = tween::scale(object(), StartScale, ScaleTime * 0.5f);
  timed(t);
}

// ---------------------------------------------------------------- UI events

void UIAnimator::MoveXInOut(bool status) {
  // The reference is filled by on_enable, so the element must have been switched on once before
  // this event can slide it.
  RectTransform* rect = _thisRect.get();
  if (!rect) {
    refs::report(*this, "_thisRect", "MoveXInOut: the element has no RectTransform to slide");
    return;
  }
  // Jumps to the opposite end first, so a call in mid-slide still covers the full distance. With
  // StartX -200 and EndX 0, true runs from -200 to 0 and false from 0 to -200. MoveInX, XEasy and
  // delay play no part.
  rect->set_anchored_x(status ? StartX : EndX);
  Tween t = ui_tween::anchored_x(*rect, status ? EndX : StartX, time);
  timed(t);
}

void UIAnimator::OnCompleteDisable() {
  if (DisableOnComplete) refs::set_active(*this, DisableObject, false);
}

MB_REGISTER_COMPONENT(UIAnimator, [](ClassBuilder<UIAnimator>& c) {
  MB_FIELD(c, MoveInX);
  MB_FIELD(c, StartX);
  MB_FIELD(c, EndX);
  MB_FIELD(c, XEasy);
  MB_FIELD(c, MoveInY);
  MB_FIELD(c, StartY);
  MB_FIELD(c, EndY);
  MB_FIELD(c, YEasy);
  MB_FIELD(c, ScaleXY);
  MB_FIELD(c, PopingEffect);
  MB_FIELD(c, StartScale);
  MB_FIELD(c, EndScale);
  MB_FIELD(c, ScaleEase);
  MB_FIELD(c, ScaleTime);
  MB_FIELD(c, DoFade);
  MB_FIELD(c, StartAlpha);
  MB_FIELD(c, AlphaEase);
  MB_FIELD(c, isImage);
  MB_FIELD(c, isText);
  MB_FIELD(c, DoColorTween);
  MB_FIELD(c, StartColor);
  MB_FIELD(c, EndColor);
  MB_FIELD(c, DoColorTime);
  MB_FIELD(c, ColorEase);
  MB_FIELD(c, time);
  MB_FIELD(c, delay);
  MB_FIELD(c, IgnoreTimescale);
  MB_FIELD(c, StartOnEnable);
  MB_FIELD(c, Repeating);
  MB_FIELD(c, RepeatingTime);
  MB_FIELD(c, DisableOnComplete);
  MB_FIELD(c, DisableObject);
  c.operation("DoAnimate", &UIAnimator::DoAnimate);
  // These names must match the strings passed to invoke_repeating and call_operation, so rename
  // both together.
  c.operation("RepeatMethod", &UIAnimator::RepeatMethod);
  c.operation("popingEffect", &UIAnimator::popingEffect);
  c.operation("OnCompleteFade", &UIAnimator::OnCompleteFade);
  c.operation("MoveXInOut", &UIAnimator::MoveXInOut);
  c.operation("OnCompleteDisable", &UIAnimator::OnCompleteDisable);
  c.non_negative(&UIAnimator::ScaleTime, &UIAnimator::DoColorTime, &UIAnimator::time, &UIAnimator::delay,
      &UIAnimator::RepeatingTime);
});

}  // namespace mb
