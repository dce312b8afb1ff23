/*
 * Pushes raw bytes through the loaders and then uses whatever loads: a scene is stepped, a model
 * is instantiated and its nodes are looked up by path. Expected refusals end an entry quietly,
 * whether they come as a caught exception or a null model; other exceptions escape to the caller.
 * Files go to one directory per process, shared by later inputs.
 */
#include "tests/support/fuzz_entries.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/audio/sound_file.h"
#include "platform/input/input_script.h"
#include "platform/model/model.h"
#include "platform/model/model_library.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/scene.h"
#include "platform/storage/json_file.h"
#include "platform/storage/settings.h"

namespace mb::test {
namespace {

// One private directory per process, for the settings a scene reads and
// the settings file under test.
const std::filesystem::path& work_directory() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() / ("mixblast-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace

void fuzz_scene(std::string_view bytes) {
  nlohmann::json document;
  try {
    document = parse_json_document(bytes, "fuzz.json");
  } catch (const JsonFileError&) {
    return;
  }
  // Strictly first; a scene with errors is then run leniently, so the
  // components' own checks meet the values the validator refuses.
  for (bool lenient : {false, true}) {
    // Each pass builds its own Scene, so nothing a failed strict load left behind reaches the
    // lenient one.
    SceneOptions options;
    options.settingsDirectory = work_directory();
    options.lenientLoad = lenient;
    Scene scene(options);
    try {
      scene.load_json(document, "fuzz.json");
    } catch (const SceneLoadError&) {
      continue;
    }
    for (int i = 0; i < 3; ++i) scene.step(0.02);
    return;
  }
}

void fuzz_input_script(std::string_view bytes) {
  try {
    // nlohmann's own exceptions do not derive from std::runtime_error, so one thrown out of here
    // over a wrongly typed value escapes as a fault.
    InputScript::from_json(parse_json_document(bytes, "fuzz.json"), "fuzz.json");
  } catch (const std::runtime_error&) {
  }
}

void fuzz_settings(std::string_view bytes) {
  const std::filesystem::path dir = work_directory() / "settings";
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // Settings is built.
  std::ofstream(dir / "settings.json", std::ios::binary | std::ios::trunc) << bytes;
  Settings settings(dir, [](const std::string&) {});
  settings.get_int("currentlevel", 0);
}

void fuzz_model(std::string_view bytes) {
  std::string error;
  ModelPtr model = load_model_bytes(bytes, (work_directory() / "fuzz.glb").string(), error);
  if (!model) return;
  SceneOptions options;
  options.settingsDirectory = work_directory();
  Scene scene(options);
  scene.system<ModelLibrary>().add("Model", model, "fuzz.glb");
  scene.system<ModelLibrary>().instantiate(scene.create_object("Model"), "Model", false, error);
  // Takes each node index to its path and back; the result is dropped, as only a crash or an
  // exception counts.
  for (size_t i = 0; i < model->nodes.size(); ++i) model->find_node(model->node_path(static_cast<int>(i)));
  scene.step(0.02);
}

void fuzz_sound(std::string_view bytes) {
  for (SoundFormat format : {SoundFormat::Ogg, SoundFormat::Wav}) {
    std::string error;
    const std::vector<float> samples = decode_sound(bytes, format, error);
    // Refused means no samples; accepted means no more than the cap.
    if ((!error.empty() && !samples.empty()) || samples.size() * sizeof(float) > SoundLimits::kMaxDecodedBytes)
      __builtin_trap();
  }
}

}  // namespace mb::test
