/*
 * Picks a decoder by the file's extension and brings its output to one channel of floats at
 * Mixer::kSampleRate. The Ogg path mixes the channels and then resamples with the helpers here,
 * while the WAV path has SDL do both in one conversion. A failure comes back as an empty vector
 * with a message in `error`.
 */
#include "platform/audio/sound_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <SDL2/SDL.h>

// Our own copy of Debian's stb_vorbis decoder, built here like the other stb
// parts, so every build (the browser's too) has it without a library.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

#include "platform/audio/mixer.h"

namespace mb {

namespace {

// Averages each frame instead of summing it, so samples within -1..1 stay there: a stereo frame
// (0.5, 0.1) becomes 0.3. `channels` must be above zero.
std::vector<float> to_mono(const float* interleaved, size_t frames, int channels) {
  std::vector<float> out(frames);
  for (size_t i = 0; i < frames; ++i) {
    float sum = 0.0f;
    for (int c = 0; c < channels; ++c) sum += interleaved[i * channels + c];
    out[i] = sum / float(channels);
  }
  return out;
}

std::vector<float> resample(std::vector<float> in, int rate) {
  if (rate == Mixer::kSampleRate || in.size() < 2) return in;
  size_t count = size_t(double(in.size()) * Mixer::kSampleRate / rate);
  std::vector<float> out(count);
  for (size_t i = 0; i < count; ++i) {
    // The place of output sample i in the input: at half the mixer's rate, i = 3 gives x = 1.5,
    // midway between samples 1 and 2. Both indices stop at the last sample, so the tail repeats
    // it.
    double x = double(i) * rate / Mixer::kSampleRate;
    size_t a = std::min(size_t(x), in.size() - 1), b = std::min(a + 1, in.size() - 1);
    out[i] = float(in[a] + (in[b] - in[a]) * (x - double(a)));
  }
  return out;
}

std::vector<float> read_ogg(const std::filesystem::path& path, std::string& error) {
  int channels = 0, rate = 0;
  short* data = nullptr;
  int frames = stb_vorbis_decode_filename(path.string().c_str(), &channels, &rate, &data);
  // The decoder allocates with malloc, so the buffer is owned here and freed on both returns.
  std::unique_ptr<short, decltype(&std::free)> owned(data, &std::free);
  if (frames <= 0 || channels <= 0 || rate <= 0) {
    error = "not a readable Ogg Vorbis file";
    return {};
  }
  std::vector<float> floats(size_t(frames) * channels);
  for (size_t i = 0; i < floats.size(); ++i) floats[i] = float(data[i]) / 32768.0f;
  return resample(to_mono(floats.data(), size_t(frames), channels), rate);
}

std::vector<float> read_wav(const std::filesystem::path& path, std::string& error) {
  SDL_AudioSpec wav;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.string().c_str(), &wav, &buffer, &length)) {
    error = SDL_GetError();
    return {};
  }
  SDL_AudioCVT cvt;
  std::vector<Uint8> data;
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 1, Mixer::kSampleRate) >= 0) {
    // SDL converts in place, and the data may grow by up to len_mult on the way.
    data.resize(size_t(length) * std::max(cvt.len_mult, 1));
    std::copy(buffer, buffer + length, data.begin());
    cvt.buf = data.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed) SDL_ConvertAudio(&cvt);
    // Trims the work space to the bytes that hold samples.
    data.resize(size_t(cvt.needed ? cvt.len_cvt : cvt.len));
  } else {
    error = SDL_GetError();
  }
  SDL_FreeWAV(buffer);
  std::vector<float> out(data.size() / sizeof(float));
  std::memcpy(out.data(), data.data(), out.size() * sizeof(float));
  return out;
}

}  // namespace

std::vector<float> read_sound_file(const std::filesystem::path& path, std::string& error) {
  std::string ext = path.extension().string();
  // std::tolower is undefined for negative values, hence the unsigned char parameter.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (!std::filesystem::exists(path)) {
    error = "no such file";
    return {};
  }
  if (ext == ".ogg") return read_ogg(path, error);
  if (ext == ".wav") return read_wav(path, error);
  error = "unknown sound format (use .ogg or .wav)";
  return {};
}

}  // namespace mb
