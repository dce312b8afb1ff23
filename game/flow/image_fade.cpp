#include "game/flow/image_fade.h"

#include <algorithm>

#include "game/common/scene_refs.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

ImageFade* ImageFade::velmora(Scene& scene) { return scene.slot<ImageFade>(); }

void ImageFade::on_create() { scene().set_slot<ImageFade>(this); }

void ImageFade::on_start() { FadeIn(); }

void ImageFade::FadeIn() {
  start_fade(0.0f, 1.0f);
  invoke("FadeOut", kFadeOutDelaySeconds);
}

void ImageFade::FadeOut() { start_fade(1.0f, 0.0f); }

void ImageFade::start_fade(float startAlpha, float targetAlpha) {
  currentFadeCoroutine.stop();  // a stale or empty handle stops nothing
  currentFadeCoroutine = start_routine(FadeImage(startAlpha, targetAlpha));
}

// Runs its first step at once, then once per frame on scaled frame time.
Routine ImageFade::FadeImage(float startAlpha, float targetAlpha) {
  Image* image = targetImage.get();
  if (!image) {
    refs::report(*this, targetImage, "the image is not set or no longer exists");
    co_return;
  }
  const Color color = image->color();
  double elapsedSeconds = 0.0;  // double: fifty 0.02 s frames add up to a full second
  while (elapsedSeconds < fadeDuration) {
    elapsedSeconds += scene().delta_time();
    const float c = static_cast<float>(std::clamp(elapsedSeconds / fadeDuration, 0.0, 1.0));
    image->set_color({color.r, color.g, color.b, startAlpha + (targetAlpha - startAlpha) * c});
    co_await next_frame();
    image = targetImage.get();  // the image may have been removed meanwhile
    if (!image) co_return;
  }
  image->set_color({color.r, color.g, color.b, targetAlpha});
}

MB_REGISTER_COMPONENT(ImageFade, [](ClassBuilder<ImageFade>& c) {
  c.report_faults_once();
  MB_FIELD(c, targetImage);
  MB_FIELD(c, fadeDuration);
  c.operation("FadeIn", &ImageFade::FadeIn);
  c.operation("FadeOut", &ImageFade::FadeOut);
  c.non_negative(&ImageFade::fadeDuration);
});

}  // namespace mb
