#pragma once
// What each fuzz target in fuzz/ does with one input, shared with the
// regression test that replays every input the fuzzers ever crashed on
// (fuzz/regressions/<target>/). Each returns normally for any bytes; a
// crash, a sanitizer report or an escaping exception is the fault.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mb::test {

// The bytes as a scene file: validated, then loaded (leniently when it has
// errors) and run for a few frames.
void fuzz_scene(std::string_view bytes);
// The bytes as an input script.
void fuzz_input_script(std::string_view bytes);
// The bytes as settings.json, read by the settings store.
void fuzz_settings(std::string_view bytes);
// The bytes as a .glb model: read, and when it loads, built into a scene.
void fuzz_model(std::string_view bytes);
// The bytes as an Ogg Vorbis file and as a WAV file; either decodes within
// the sound limits or is refused.
void fuzz_sound(std::string_view bytes);

}  // namespace mb::test
