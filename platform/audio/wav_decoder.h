#pragma once
// WAV bytes to samples (see SoundLimits): RIFF/WAVE with integer PCM (8, 16,
// 24 or 32 bits) or 32-bit float data, plain or in the extensible format.
// Chunk sizes are held against the bytes there are before any is read.

#include <string>
#include <string_view>
#include <vector>

namespace mb {

std::vector<float> decode_wav(std::string_view bytes, std::string& error);

}  // namespace mb
