#pragma once
// Reads a sound file as mono float samples at the mixer's rate: Ogg Vorbis
// (.ogg) or WAV (.wav, PCM or float). Stereo is mixed down, other rates are
// resampled linearly.
//
// Every file is checked before anything is decoded, and a file outside the
// limits below is refused with the reason: the sizes, counts and lengths its
// headers declare are held against the bytes there are, and no decoded sound
// can grow past kMaxSeconds (under kMaxDecodedBytes), so a broken or hostile
// file costs at most kMaxFileBytes + kMaxDecodedBytes + the Ogg decoder's
// fixed kDecoderBytes.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

struct SoundLimits {
  static constexpr size_t kMaxFileBytes = 16u << 20;
  static constexpr int kMinRate = 8000;
  static constexpr int kMaxRate = 192000;
  static constexpr int kMaxChannels = 2;
  static constexpr int kMaxSeconds = 180;
  // kMaxSeconds of mono floats at the mixer's rate (31.8 MB).
  static constexpr size_t kMaxDecodedBytes = size_t(kMaxSeconds) * 44100 * sizeof(float);
  // The Ogg decoder's whole working memory (its tables and buffers).
  static constexpr size_t kDecoderBytes = 2u << 20;
};

enum class SoundFormat { Ogg, Wav };

// The samples, or none with `error` set (the fault, without the file name).
std::vector<float> read_sound_file(const std::filesystem::path& path, std::string& error);
// The same for a file's bytes, already read.
std::vector<float> decode_sound(std::string_view bytes, SoundFormat format, std::string& error);

}  // namespace mb
