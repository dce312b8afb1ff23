/*
 * Averages frame times over back-to-back windows until one mean exceeds the budget.
 */
#include "platform/render/quality_fallback.h"

namespace mb {

bool QualityFallback::note_frame(double milliseconds) {
  // With 30 skipped frames, the 31st is the first counted.
  if (fellBack_ || ++seen_ <= skippedFrames_) return false;
  sumMs_ += milliseconds;
  if (++counted_ < windowFrames_) return false;
  fellBack_ = sumMs_ / counted_ > budgetMs_;
  sumMs_ = 0.0;
  counted_ = 0;
  return fellBack_;
}

}  // namespace mb
