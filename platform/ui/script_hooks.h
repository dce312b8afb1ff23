#pragma once
// Glue between an input script and the areas that know where an object is on
// screen (the main camera) and what a UI button does. `mixblast run` and the
// level tests play scripts through it.

#include "platform/input/input_script.h"

namespace mb {

void install_script_hooks(InputScript& script);

}  // namespace mb
