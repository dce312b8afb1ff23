/*
 * Sets up a run of the level and queries it. The constructor stores the level index and attaches
 * the script before load() reads the scene, so the level has both from its first frame; the
 * queries then read the recorded events and the live objects.
 */
#include "tests/support/level_run.h"

#include "platform/runtime/game_object.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"
#include "platform/ui/script_hooks.h"

namespace mb::test {

namespace {
const std::string kSceneFile = std::string(MB_SOURCE_DIR) + "/scenes/level.json";
const std::string kScriptDir = std::string(MB_SOURCE_DIR) + "/scenes/scripts/";
constexpr std::string_view kSdkNotice = "sdk: ";
}  // namespace

LevelRun::LevelRun(int storedLevel, const std::string& scriptName) {
  // A negative index leaves the setting unwritten, which is not the same as storing 0.
  if (storedLevel >= 0) scene.settings().set_int("currentlevel", storedLevel);
  if (!scriptName.empty()) play(scriptName);
}

void LevelRun::play(const std::string& scriptName) {
  script = InputScript::from_file(kScriptDir + scriptName);
  install_script_hooks(*script);
  scene.set_input_source(&*script);
}

void LevelRun::load() { scene.load_file(kSceneFile); }

std::vector<std::string> LevelRun::fault_logs(std::initializer_list<std::string_view> alsoIgnored) const {
  std::vector<std::string> out;
  for (const auto& e : events_of("log")) {
    const std::string text = e["text"].get<std::string>();
    bool ignored = text.starts_with(kSdkNotice);
    // Prefixes match only at the start of a line; an empty one would drop every line.
    for (std::string_view prefix : alsoIgnored) ignored = ignored || text.starts_with(prefix);
    if (!ignored) out.push_back(text);
  }
  return out;
}

const Camera* drawn_camera(const Scene& scene) {
  const Camera* top = nullptr;
  scene.for_each_object([&](const GameObject& o) {
    const Camera* camera = o.active_in_hierarchy() ? o.get<Camera>() : nullptr;
    // With >=, equal depths go to the camera visited last: depths 0, 1, 1 give the third.
    if (camera && camera->enabled() && (!top || camera->depth >= top->depth)) top = camera;
  });
  return top;
}

}  // namespace mb::test
