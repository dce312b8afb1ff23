#pragma once
// Glue between the input script and the platform areas that know where an
// object is on screen (the main camera) and what a UI button does.

#include "platform/input/input_script.h"

namespace mb::app {

void install_script_hooks(InputScript& script);

}  // namespace mb::app
