#pragma once
// Fades a UI image in when the scene starts (alpha 0 to 1) and out again 1 s
// later (1 to 0), whatever the fade duration. Only the alpha changes; the
// colour comes from the scene. Starting a fade stops the one before it, which
// leaves the image at the alpha it last set; the fade-out always starts from 1.

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/routine.h"
#include "platform/ui/image.h"

namespace mb {

class ImageFade : public Component {
 public:
  static constexpr double kFadeOutDelaySeconds = 1.0;

  // The live instance of the scene (filled on creation).
  static ImageFade* velmora(Scene& scene);

  ComponentRef<Image> targetImage;
  float fadeDuration = 1.0f;  // seconds, each fade

  void FadeIn();
  void FadeOut();

  void on_create() override;
  void on_start() override;

 private:
  void start_fade(float startAlpha, float targetAlpha);
  Routine FadeImage(float startAlpha, float targetAlpha);

  RoutineHandle currentFadeCoroutine;  // the fade started last; empty before the first
};

}  // namespace mb
