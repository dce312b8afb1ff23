/*
 * Turns a sound file, or bytes already in memory, into samples. Reading by path settles the
 * extension, the kind of file and its size before loading the bytes, then hands them to the
 * in-memory entry, which picks the decoder. A refusal returns an empty vector with the reason in
 * the error string, and so does a standard exception thrown while the bytes are read or decoded.
 */
#include "platform/audio/sound_file.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "platform/audio/ogg_decoder.h"
#include "platform/audio/wav_decoder.h"

namespace mb {

std::vector<float> decode_sound(std::string_view bytes, SoundFormat format, std::string& error) {
  error.clear();
  // Checked here too, because bytes passed in directly never met the check in read_sound_file.
  if (bytes.size() > SoundLimits::kMaxFileBytes) {
    error = fmt::format("larger than the {} MB a sound file may be", SoundLimits::kMaxFileBytes >> 20);
    return {};
  }
  try {
    return format == SoundFormat::Ogg ? decode_ogg(bytes, error) : decode_wav(bytes, error);
  } catch (const std::exception& e) {  // out of memory, most likely: the load fails, not the game
    error = std::string("cannot be decoded: ") + e.what();
    return {};
  }
}

std::vector<float> read_sound_file(const std::filesystem::path& path, std::string& error) {
  std::string ext = path.extension().string();
  // Lower-casing lets ".OGG" match; the unsigned char parameter keeps negative char values, which
  // std::tolower does not accept, away from it.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext != ".ogg" && ext != ".wav") {
    error = "unknown sound format (use .ogg or .wav)";
    return {};
  }
  std::error_code failed;
  if (!std::filesystem::is_regular_file(path, failed)) {
    error = std::filesystem::exists(path, failed) ? "not a file" : "no such file";
    return {};
  }
  // The size is checked before anything is read in.
  const auto size = std::filesystem::file_size(path, failed);
  if (!failed && size > SoundLimits::kMaxFileBytes) {
    error = fmt::format("larger than the {} MB a sound file may be", SoundLimits::kMaxFileBytes >> 20);
    return {};
  }
  std::string bytes;
  try {
    std::ifstream in(path, std::ios::binary);
    // A failed size query leaves no usable length, so the buffer stays empty and the next test
    // stops before reading.
    bytes.resize(failed ? 0 : size_t(size));
    if (failed || !in.read(bytes.data(), std::streamsize(bytes.size()))) {
      error = "cannot be read";
      return {};
    }
  } catch (const std::exception& e) {
    error = std::string("cannot be read: ") + e.what();
    return {};
  }
  return decode_sound(bytes, ext == ".ogg" ? SoundFormat::Ogg : SoundFormat::Wav, error);
}

}  // namespace mb
