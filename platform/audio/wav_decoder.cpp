/*
 * Walks the chunks of a RIFF/WAVE byte string, checks the format chunk and feeds the data chunk's
 * samples as floats to a SoundBuilder, whose finish() gives the result. The walk ends at the first
 * data chunk, so the format has to come before it. Offsets are held against the byte count by the
 * callers, since the little-endian reader checks nothing itself.
 */
#include "platform/audio/wav_decoder.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include <fmt/format.h>

#include "platform/audio/sound_builder.h"
#include "platform/audio/sound_file.h"

namespace mb {

namespace {

// Reads 1 to 4 bytes, lowest first, whatever the host's byte order; the caller makes sure they
// exist. Bytes 0x44 0xAC give 0xAC44, or 44100. Without the uint8_t cast a negative char would set
// all the higher bits.
uint32_t le(std::string_view b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
  return v;
}

struct Format {
  int channels = 0;
  int rate = 0;
  int bits = 0;
  bool isFloat = false;
};

constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xfffe;

// Returns an empty string on success, and only then writes to f.
std::string read_format(std::string_view chunk, Format& f) {
  if (chunk.size() < 16) return "the format chunk is cut short";
  uint32_t tag = le(chunk, 0, 2);
  if (tag == kExtensible) {
    if (chunk.size() < 40) return "the extensible format chunk is cut short";
    tag = le(chunk, 24, 2);  // the sub-format GUID starts with the plain tag
  }
  const uint32_t channels = le(chunk, 2, 2), rate = le(chunk, 4, 4), align = le(chunk, 12, 2), bits = le(chunk, 14, 2);
  if (tag != kPcm && tag != kFloat) return fmt::format("WAV encoding {} is not read (PCM or float only)", tag);
  if (channels < 1 || channels > uint32_t(SoundLimits::kMaxChannels))
    return fmt::format("{} channels (1 or {} are read)", channels, SoundLimits::kMaxChannels);
  if (rate < uint32_t(SoundLimits::kMinRate) || rate > uint32_t(SoundLimits::kMaxRate))
    return fmt::format("sample rate {} Hz is outside {}-{} Hz", rate, SoundLimits::kMinRate, SoundLimits::kMaxRate);
  const bool sizeOk = tag == kFloat ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  if (!sizeOk) return fmt::format("{}-bit {} samples are not read", bits, tag == kFloat ? "float" : "PCM");
  // decode_wav steps by channels and bits, not by this field, so the two must agree: 16-bit stereo
  // needs 2 * 16 / 8 = 4.
  if (align != channels * bits / 8) return "the block size does not match the channels and sample size";
  f = {int(channels), int(rate), int(bits), tag == kFloat};
  return "";
}

float sample_at(std::string_view data, size_t at, const Format& f) {
  if (f.isFloat) {
    const uint32_t word = le(data, at, 4);
    float v;
    std::memcpy(&v, &word, sizeof v);
    return v;
  }
  // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0.
  if (f.bits == 8) return (float(uint8_t(data[at])) - 128.0f) / 128.0f;
  // With the sign bit on top, one divisor serves 16, 24 and 32 bits: 16-bit 0x4000 becomes
  // 0x40000000, which is 0.5.
  const uint32_t raw = le(data, at, f.bits / 8) << (32 - f.bits);  // sign bit to the top
  return float(int32_t(raw)) / 2147483648.0f;
}

}  // namespace

std::vector<float> decode_wav(std::string_view bytes, std::string& error) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    error = "not a RIFF/WAVE file";
    return {};
  }
  std::optional<Format> format;
  std::optional<std::string_view> data;
  for (size_t at = 12; at < bytes.size() && !data;) {
    if (bytes.size() - at < 8) {
      error = fmt::format("the chunk at byte {} is cut short", at);
      return {};
    }
    const std::string_view id = bytes.substr(at, 4);
    const size_t size = le(bytes, at + 4, 4), body = at + 8;
    // Compared by subtraction, which cannot wrap because body is already known to lie within the
    // file; body + size could where size_t has 32 bits.
    if (size > bytes.size() - body) {
      error = fmt::format("the \"{}\" chunk declares {} bytes, more than the file holds", id, size);
      return {};
    }
    if (id == "fmt ") {
      Format f;
      if (error = read_format(bytes.substr(body, size), f); !error.empty()) return {};
      format = f;
    } else if (id == "data") {
      data = bytes.substr(body, size);
    }
    // A 5-byte chunk advances by 6. A missing pad byte at the end only takes at past the size,
    // which ends the loop.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!format || !data) {
    error = !format ? "no format chunk before the data" : "no data chunk";
    return {};
  }
  const size_t frameBytes = size_t(format->channels) * format->bits / 8;
  // The division drops an incomplete last frame.
  const size_t frames = data->size() / frameBytes;
  // Whole seconds are compared, so at 44100 Hz 7938000 frames (180 s) are refused and one frame
  // fewer passes.
  if (frames / format->rate >= size_t(SoundLimits::kMaxSeconds)) {
    error = fmt::format("lasts {} s, longer than the {} s a sound may", frames / format->rate, SoundLimits::kMaxSeconds);
    return {};
  }
  SoundBuilder builder(format->rate, format->channels, frames);
  const size_t sampleBytes = size_t(format->bits / 8);
  // In 16-bit stereo, frame 3 of channel 1 starts at byte 3 * 4 + 2 = 14.
  builder.add(frames, [&](size_t i, int c) { return sample_at(*data, i * frameBytes + size_t(c) * sampleBytes, *format); });
  return builder.finish();
}

}  // namespace mb
