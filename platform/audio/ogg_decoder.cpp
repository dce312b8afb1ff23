/*
 * Turns an Ogg Vorbis file held in memory into mono samples at the mixer's rate, or returns
 * nothing and puts the reason in `error`. check_stream() first walks the pages, gathers the three
 * header packets and parses them in order; each of these checks returns an empty string for
 * success. Only then does stb_vorbis open the same bytes, and its frames go one by one through a
 * SoundBuilder. The channel count, rate and length found by the checks are what the decoding step
 * compares with and sizes its output by.
 */
#include "platform/audio/ogg_decoder.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include <fmt/format.h>

// Debian's stb_vorbis, built here like the other stb parts, so every build
// (the browser's too) has the same decoder without a library.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

#include "platform/audio/sound_builder.h"
#include "platform/audio/sound_file.h"

namespace mb {

namespace {

// Does no bounds check: the caller must know that four bytes follow `at`. The casts to uint8_t
// keep bytes of 0x80 and above from being sign-extended into the higher ones.
uint32_t le32(std::string_view b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}

int64_t le64(std::string_view b, size_t at) { return int64_t(uint64_t(le32(b, at)) | uint64_t(le32(b, at + 4)) << 32); }

// What the pages tell: the three header packets and the last granule position.
struct Stream {
  std::string headers[3];
  // Stays -1 when no page carries a position, which check_stream() reports as a missing length.
  int64_t lastGranule = -1;
};

// Every byte must belong to a well-formed page of the one logical stream.
std::string read_pages(std::string_view b, Stream& stream) {
  size_t at = 0, headerCount = 0;
  uint32_t serial = 0;
  // Lives across pages, because a header packet may start on one page and end on a later one.
  std::string packet;
  for (int page = 0; at < b.size(); ++page) {
    const size_t left = b.size() - at;
    // 27 bytes is the fixed part of a page header, so every field read below is in bounds once
    // this passes.
    if (left < 27 || b.substr(at, 4) != "OggS") return fmt::format("no Ogg page at byte {}", at);
    if (b[at + 4] != 0) return fmt::format("the page at byte {} has an unknown Ogg version", at);
    const uint8_t flags = uint8_t(b[at + 5]);
    const int64_t granule = le64(b, at + 6);
    const uint32_t pageSerial = le32(b, at + 14);
    const size_t segments = uint8_t(b[at + 26]);
    // Flag 2 marks the first page of a logical stream: it must be set here and on no later page.
    if (page == 0 && !(flags & 2)) return "the first page does not start a stream";
    if (page == 0) serial = pageSerial;
    if (pageSerial != serial || (page > 0 && (flags & 2)))
      return "holds more than one stream (chained or multiplexed Ogg is not supported)";
    // `left` is at least 27 here, so the subtraction cannot wrap. The segment table has to fit
    // before its bytes are summed into the body size.
    if (left - 27 < segments) return fmt::format("the page at byte {} is cut short", at);
    size_t body = 0;
    for (size_t s = 0; s < segments; ++s) body += uint8_t(b[at + 27 + s]);
    if (left - 27 - segments < body) return fmt::format("the page at byte {} is cut short", at);
    // Flag 1 says the page continues a packet. It has to agree with whether one is pending, or
    // bytes of different packets would be joined into one header.
    if (headerCount < 3 && bool(flags & 1) != !packet.empty())
      return fmt::format("the page at byte {} breaks a header packet", at);
    size_t data = at + 27 + segments;
    for (size_t s = 0; s < segments && headerCount < 3; ++s) {
      const size_t lacing = uint8_t(b[at + 27 + s]);
      packet.append(b.substr(data, lacing));
      data += lacing;
      // A segment shorter than 255 bytes ends its packet: 600 bytes are stored as 255, 255, 90,
      // and 510 bytes as 255, 255, 0. The exchange leaves `packet` empty for the next header.
      if (lacing < 255) stream.headers[headerCount++] = std::exchange(packet, {});
    }
    if (granule < -1) return fmt::format("the page at byte {} has a negative granule position", at);
    // A position of -1 means that no packet ends on this page, so the earlier value stands.
    if (granule != -1) stream.lastGranule = granule;
    at += 27 + segments + body;
  }
  if (headerCount < 3) return "ends before its three Vorbis headers";
  return "";
}

bool is_header(std::string_view packet, char type) {
  // The size test comes first, so an empty or short packet is refused before its bytes are read.
  return packet.size() >= 7 && packet[0] == type && packet.substr(1, 6) == "vorbis";
}

struct Identification {
  int channels = 0;
  int rate = 0;
};

std::string read_identification(std::string_view p, Identification& id) {
  // The exact size of 30 is what allows the fixed offsets up to 29 below to be read without
  // further checks.
  if (p.size() != 30 || !is_header(p, 1)) return "the first packet is not a Vorbis identification header";
  if (le32(p, 7) != 0) return "unknown Vorbis version";
  id.channels = uint8_t(p[11]);
  const uint32_t rate = le32(p, 12);
  if (id.channels < 1 || id.channels > SoundLimits::kMaxChannels)
    return fmt::format("{} channels (1 or {} are read)", id.channels, SoundLimits::kMaxChannels);
  // Compared while still unsigned, so a rate too big for int is refused here and cannot turn
  // negative in the conversion below.
  if (rate < uint32_t(SoundLimits::kMinRate) || rate > uint32_t(SoundLimits::kMaxRate))
    return fmt::format("sample rate {} Hz is outside {}-{} Hz", rate, SoundLimits::kMinRate, SoundLimits::kMaxRate);
  id.rate = int(rate);
  // Both sizes are powers of two stored as exponents in one byte: 0xB8 gives small 8 (256 samples)
  // and large 11 (2048 samples).
  const int small = uint8_t(p[28]) & 15, large = uint8_t(p[28]) >> 4;
  if (small < 6 || large > 13 || small > large) return "invalid Vorbis block sizes";
  if (!(p[29] & 1)) return "the identification header has no framing bit";
  return "";
}

std::string read_comments(std::string_view p) {
  if (!is_header(p, 3)) return "the second packet is not a Vorbis comment header";
  // `at` starts after the type byte and "vorbis" and never passes p.size(), so the subtractions in
  // the lambdas below cannot wrap.
  size_t at = 7;
  auto take = [&](size_t n) {
    if (p.size() - at < n) return false;
    at += n;
    return true;
  };
  auto counted = [&](size_t& n) {
    if (p.size() - at < 4) return false;
    n = le32(p, at);
    at += 4;
    return true;
  };
  size_t vendor = 0, count = 0;
  if (!counted(vendor) || !take(vendor) || !counted(count)) return "the comment header is cut short";
  // Each comment takes at least its 4-byte length.
  if (count > (p.size() - at) / 4) return fmt::format("the comment header declares {} comments, more than it holds", count);
  for (size_t i = 0; i < count; ++i) {
    size_t length = 0;
    if (!counted(length) || !take(length))
      return fmt::format("comment {} is longer than the comment header", i + 1);
  }
  if (at >= p.size() || !(p[at] & 1)) return "the comment header has no framing bit";
  return "";
}

// Vorbis packs fields least significant bit first.
class BitReader {
 public:
  explicit BitReader(std::string_view bytes) : bytes_(bytes) {}
  // False once a read ran past the end.
  bool good() const { return good_; }
  // Takes at most 32 bits. A read that runs out returns 0, not the bits it got, so callers must
  // ask good() before trusting a zero. With the byte 0xB4, read(3) gives 4 and read(5) then gives
  // 22.
  uint32_t read(int bits) {
    uint32_t value = 0;
    for (int i = 0; i < bits; ++i) {
      if (position_ >= bytes_.size() * 8) {
        good_ = false;
        return 0;
      }
      value |= uint32_t((uint8_t(bytes_[position_ / 8]) >> (position_ % 8)) & 1) << i;
      ++position_;
    }
    return value;
  }
  bool skip(uint64_t bits) {
    // Compares with what is left instead of adding first, so a huge count cannot wrap; on failure
    // the position stays put.
    if (bits > bytes_.size() * 8 - position_) return good_ = false;
    position_ += bits;
    return true;
  }

 private:
  std::string_view bytes_;
  uint64_t position_ = 0;
  bool good_ = true;
};

// Bits needed to write n: 0 for 0, 3 for 7, 4 for 8.
int bit_count(uint32_t n) {
  int bits = 0;
  for (; n; n >>= 1) ++bits;
  return bits;
}

// The codebook sizes stb_vorbis computes with (in int, and in floating point
// for lattice books) stay far from overflow: entries x dimensions is bounded,
// and a lattice's (values + 1)^dimensions too.
constexpr uint64_t kMaxBookValues = 1u << 24;
// stb_vorbis masks codewords with (1 << length) - 1 in int: 31 and 32 bits
// overflow. Encoders stay far below.
constexpr uint32_t kMaxCodewordBits = 30;

// Leaves the reader just behind this codebook, where the next one starts, so every field has to be
// consumed even when its value is not needed.
std::string read_codebook(BitReader& bits, int book) {
  auto fault = [book](std::string_view what) { return fmt::format("codebook {} {}", book, what); };
  if (bits.read(24) != 0x564342) return fault("has no sync pattern");
  const uint32_t dimensions = bits.read(16), entries = bits.read(24);
  // Asked before the values are judged, since a cut-off read returns 0 and would be reported as an
  // empty book.
  if (!bits.good()) return fault("is cut short");
  if (dimensions == 0 || entries == 0) return fault("is empty");
  // Widened first: 16 bits times 24 bits can need 40.
  if (uint64_t(dimensions) * entries > kMaxBookValues) return fault("is too large");
  bool tooLong = false;
  if (bits.read(1)) {  // ordered lengths
    // Each pass reads how many entries share the current length. With 8 entries the first count
    // takes 4 bits; if it is 3, 5 entries remain and the next takes 3 bits. A count of 0 is
    // allowed and still uses up at least one bit, so the loop ends at the latest with the data.
    for (uint32_t current = 0, length = bits.read(5) + 1; current < entries && bits.good(); ++length) {
      const uint32_t count = bits.read(bit_count(entries - current));
      tooLong |= count > 0 && length > kMaxCodewordBits;
      current += count;
      if (current > entries) return fault("has more lengths than entries");
    }
  } else {
    // In a sparse book a bit before each entry tells whether it is used; unused entries store no
    // length.
    const bool sparse = bits.read(1);
    for (uint32_t e = 0; e < entries && bits.good(); ++e)
      if (!sparse || bits.read(1)) tooLong |= bits.read(5) + 1 > kMaxCodewordBits;
  }
  if (tooLong) return fault(fmt::format("has codewords longer than {} bits", kMaxCodewordBits));
  const uint32_t lookup = bits.read(4);
  if (lookup > 2) return fault("has an unknown lookup type");
  if (lookup > 0) {
    bits.read(32);
    bits.read(32);
    const uint32_t valueBits = bits.read(4) + 1;
    bits.read(1);
    // Lookup type 2 stores one value for every entry and dimension; type 1 stores only the values
    // of one lattice axis, worked out below.
    uint64_t values = uint64_t(entries) * dimensions;
    if (lookup == 1) {
      // The largest r with r^dimensions <= entries; exact in doubles this small.
      double root = std::floor(std::pow(double(entries), 1.0 / dimensions));
      // Tests root + 2 because the rounded root may be one too low. With a root of 1, 19
      // dimensions pass (3^19 is about 1.16 billion) and 20 do not.
      if (std::pow(root + 2.0, double(dimensions)) >= 2147483648.0) return fault("has too many dimensions");
      // pow may land just under a whole number: for 125 entries in 3 dimensions the floor could be
      // 4, and 5^3 <= 125 lifts it to 5. The next line corrects the opposite case.
      if (std::pow(root + 1.0, double(dimensions)) <= entries) root += 1.0;
      if (std::pow(root, double(dimensions)) > entries) root -= 1.0;
      values = uint64_t(root);
    }
    // A failed skip clears good(), which the return below turns into the error.
    bits.skip(values * valueBits);
  }
  return bits.good() ? "" : fault("is cut short");
}

// Checks the codebooks only; what follows them in the packet is left to the decoder. The count is
// stored less one, so there are 1 to 256 books.
std::string read_setup(std::string_view p) {
  if (!is_header(p, 5)) return "the third packet is not a Vorbis setup header";
  BitReader bits(p.substr(7));
  const int books = int(bits.read(8)) + 1;
  for (int i = 0; i < books; ++i)
    if (std::string e = read_codebook(bits, i); !e.empty()) return e;
  return "";
}

struct VorbisCloser {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

// Everything that can be checked before the decoder runs; the header copies
// are gone before the decoder's memory is taken.
std::string check_stream(std::string_view bytes, Identification& id, int64_t& lastGranule) {
  Stream stream;
  std::string error = read_pages(bytes, stream);
  if (error.empty()) error = read_identification(stream.headers[0], id);
  if (error.empty()) error = read_comments(stream.headers[1]);
  if (error.empty()) error = read_setup(stream.headers[2]);
  if (!error.empty()) return error;
  if (stream.lastGranule < 0) return "no page gives the sound's length";
  // The position counts samples per channel, so dividing by the rate gives whole seconds. The rate
  // is not zero, as read_identification() has passed by now. A length of exactly the limit is
  // refused too.
  if (stream.lastGranule / id.rate >= SoundLimits::kMaxSeconds)
    return fmt::format("lasts {} s, longer than the {} s a sound may", stream.lastGranule / id.rate,
                       SoundLimits::kMaxSeconds);
  lastGranule = stream.lastGranule;
  return "";
}

}  // namespace

std::vector<float> decode_ogg(std::string_view bytes, std::string& error) {
  Identification id;
  int64_t lastGranule = 0;
  // Assigning the result also clears any message the caller's string held before.
  if (error = check_stream(bytes, id, lastGranule); !error.empty()) return {};

  // Not cleared: stb_vorbis writes what it reads. Rounded up to whole
  // elements: max_align_t need not divide the block (24 bytes in WebAssembly).
  constexpr size_t kElements = (SoundLimits::kDecoderBytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
  // Declared before `vorbis`, so it is destroyed after it: closing the decoder still touches this
  // memory.
  std::unique_ptr<std::max_align_t[]> arena(new std::max_align_t[kElements]);
  stb_vorbis_alloc alloc{reinterpret_cast<char*>(arena.get()), int(SoundLimits::kDecoderBytes)};
  int failure = 0;
  std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(stb_vorbis_open_memory(
      reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()), &failure, &alloc));
  if (!vorbis) {
    error = failure == VORBIS_outofmem ? fmt::format("needs more than the decoder's {} MB to decode",
                                                     SoundLimits::kDecoderBytes >> 20)
                                       : fmt::format("not a readable Ogg Vorbis stream (decoder error {})", failure);
    return {};
  }
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
  // The loop below indexes the decoder's planes with id.channels, so a different count there would
  // read past them.
  if (info.channels != id.channels || int(info.sample_rate) != id.rate) {
    error = "the decoder read other headers than the stream holds";
    return {};
  }
  SoundBuilder builder(id.rate, id.channels, size_t(lastGranule));
  for (;;) {
    int channels = 0;
    float** planes = nullptr;
    const int frames = stb_vorbis_get_frame_float(vorbis.get(), &channels, &planes);
    // Both the end of the stream and a decoding error stop the loop here; stb_vorbis_get_error()
    // tells them apart afterwards.
    if (frames <= 0) break;
    // The planes belong to the decoder and hold one channel each, so the builder must read them
    // before the next frame is fetched.
    if (!builder.add(size_t(frames), [&](size_t i, int c) { return planes[c][i]; })) break;
  }
  if (builder.too_long()) {
    error = fmt::format("decodes to more than the {} s a sound may last", SoundLimits::kMaxSeconds);
    return {};
  }
  // Any error discards the whole sound, including the frames decoded before it.
  if (const int e = stb_vorbis_get_error(vorbis.get()); e != VORBIS__no_error) {
    error = fmt::format("the audio data is damaged (decoder error {})", e);
    return {};
  }
  return builder.finish();
}

}  // namespace mb
