#pragma once
// Picks the render quality from measured frame times: a device that cannot
// keep up at high quality (the mean frame time over a window of frames above
// the budget) falls back to low, once and for good, so the picture does not
// flip back and forth. The first frames (loading, first uploads) are not
// counted.

namespace mb {

class QualityFallback {
 public:
  explicit QualityFallback(double budgetMs = 1000.0 / 30.0, int windowFrames = 90, int skippedFrames = 30)
      : budgetMs_(budgetMs), windowFrames_(windowFrames), skippedFrames_(skippedFrames) {}

  // One frame's time; true on the frame that decides to fall back.
  bool note_frame(double milliseconds);
  bool fell_back() const { return fellBack_; }

 private:
  double budgetMs_;
  int windowFrames_, skippedFrames_;
  int seen_ = 0, counted_ = 0;
  double sumMs_ = 0.0;
  bool fellBack_ = false;
};

}  // namespace mb
