// `mixblast play`: the windowed game.

#include <iostream>

#include "app/run_options.h"

namespace mb::app {

int run_play(const PlayOptions& options) {
  std::cerr << "mixblast: the window is not available in this build yet\n";
  return 1;
}

}  // namespace mb::app
