// The scripted input of `run` and `play`: an input script or an autoplay road.

#include <iostream>

#include "app/autoplay/autoplay.h"
#include "app/run_options.h"
#include "platform/input/input_script.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"
#include "platform/ui/script_hooks.h"

namespace mb::app {

// These are defaulted here and not in the header, which only forward-declares InputScript and
// Autoplay: a unique_ptr needs the complete type to delete what it holds.
ScriptedInput::ScriptedInput() = default;
ScriptedInput::ScriptedInput(ScriptedInput&&) noexcept = default;
ScriptedInput::~ScriptedInput() = default;

bool ScriptedInput::finished() const {
  if (autoplay) return autoplay->finished();
  // With neither input this stays false, so a caller waiting for the end never sees one.
  return script && script->finished();
}

int ScriptedInput::status() const { return autoplay && !autoplay->succeeded() ? 1 : 0; }

ScriptedInput attach_scripted_input(Scene& scene, const CommonOptions& options) {
  ScriptedInput input;
  // Stored before the caller loads the scene.
  if (options.level) scene.settings().set_int("currentlevel", *options.level);
  scene.input().set_screen_size(glm::vec2(options.width, options.height));
  if (!options.autoplayPlan.empty()) {
    input.autoplay = std::make_unique<Autoplay>(AutoplayPlan::parse(options.autoplayPlan), std::cout);
    // The scene gets a plain pointer while `input` owns the object. Moving `input` out to the
    // caller does not move the object itself, so the pointer holds as long as the caller keeps the
    // result.
    scene.set_input_source(input.autoplay.get());
  } else if (!options.inputScript.empty()) {
    input.script = std::make_unique<InputScript>(InputScript::from_file(find_data_file(options.inputScript)));
    install_script_hooks(*input.script);
    scene.set_input_source(input.script.get());
  }
  return input;
}

}  // namespace mb::app
