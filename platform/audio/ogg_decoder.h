#pragma once
// Ogg Vorbis bytes to samples (see SoundLimits). stb_vorbis decodes, and only
// what our own reading of the stream lets through: well-formed pages of one
// stream, headers whose sizes, counts and codebooks fit their packets, a rate,
// channel count and length inside the limits. stb_vorbis allocates inside one
// fixed block, so no stream can make it ask the heap for more.

#include <string>
#include <string_view>
#include <vector>

namespace mb {

std::vector<float> decode_ogg(std::string_view bytes, std::string& error);

}  // namespace mb
