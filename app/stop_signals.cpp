/*
 * Catches SIGTERM and SIGINT for an instance's lifetime, setting just a static flag, then restores
 * the former handlers.
 */
#include "app/stop_signals.h"

namespace mb::app {

volatile std::sig_atomic_t StopSignals::requested_ = 0;

void StopSignals::on_signal(int) { requested_ = 1; }

StopSignals::StopSignals() {
  // Cleared before the handlers go in, so an early signal is not wiped.
  requested_ = 0;
  struct sigaction action {};
  action.sa_handler = &StopSignals::on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGTERM, &action, &previousTerm_);
  sigaction(SIGINT, &action, &previousInt_);
}

StopSignals::~StopSignals() {
  sigaction(SIGTERM, &previousTerm_, nullptr);
  sigaction(SIGINT, &previousInt_, nullptr);
}

}  // namespace mb::app
