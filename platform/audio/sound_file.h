#pragma once
// Reads a sound file as mono float samples at the mixer's rate: Ogg Vorbis
// (.ogg, decoded with Debian's stb_vorbis) or WAV (SDL). Stereo is mixed
// down, other rates are resampled linearly.

#include <filesystem>
#include <string>
#include <vector>

namespace mb {

// The samples, or none with `error` set.
std::vector<float> read_sound_file(const std::filesystem::path& path, std::string& error);

}  // namespace mb
