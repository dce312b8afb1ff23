#pragma once
// SIGTERM and SIGINT ask a headless run to stop after its frame, as closing
// the window stops `play`: the run then ends the usual way, finishing a store
// still under way, and exits as it would at its end. Each signal is caught
// once; a second one of the same kind ends the process at once.

#include <csignal>

namespace mb::app {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  bool stop_requested() const { return requested_ != 0; }

 private:
  static void on_signal(int);
  static volatile std::sig_atomic_t requested_;
  struct sigaction previousTerm_ {};
  struct sigaction previousInt_ {};
};

}  // namespace mb::app
