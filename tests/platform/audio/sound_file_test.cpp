// Sound files: broken Ogg and WAV files, made here from a real sound or from
// fields, are each refused naming the file and the fault, and never cost
// more memory than the sound limits allow; good files decode to mono at the
// mixer's rate.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_file.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

// Binary mode keeps every byte as stored, since the offsets from map_ogg() count raw bytes. The
// path is taken relative to the working directory, so the test has to run where assets/ is found.
std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Overwrites four bytes in place, lowest byte first as Ogg and Vorbis store their numbers. It
// never grows the string, so at + 4 must lie within it.
void put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
}

// Where things are in an Ogg Vorbis file: each page's start, and the start of
// the three header packets (by walking the lacing of the first pages).
struct OggMap {
  // Offsets of each page's first header byte, in file order.
  std::vector<size_t> pages;
  // Offset of the first byte of each header packet, or 0 where the walk did not reach the packet's
  // end.
  size_t packets[3] = {};
};

// Steps from page to page by their declared sizes: a 27-byte header whose last byte counts the
// segments, then one lacing byte for each segment, then the data. A lacing of 255 means the packet
// goes on, a smaller one ends it, so 255, 255, 10 is one packet of 520 bytes. The walk trusts the
// sizes it reads, so it is meant for the intact sound, before a case changes it.
OggMap map_ogg(const std::string& b) {
  OggMap m;
  size_t packet = 0, packetStart = 0;
  // Kept outside the page loop because a packet may start in one page and end in a later one.
  bool inPacket = false;
  for (size_t at = 0; at + 27 <= b.size();) {
    m.pages.push_back(at);
    const size_t segments = uint8_t(b[at + 26]);
    size_t data = at + 27 + segments;
    for (size_t s = 0; s < segments; ++s) {
      const size_t lacing = uint8_t(b[at + 27 + s]);
      // Only a packet's first segment sets its start; later segments just move the data position
      // on.
      if (!inPacket) packetStart = data, inPacket = true;
      data += lacing;
      if (lacing < 255) {
        if (packet < 3) m.packets[packet] = packetStart;
        ++packet, inPacket = false;
      }
    }
    // The next page begins right after this one's data.
    at = data;
  }
  return m;
}

// A tap sound with one change.
std::string tap_with(const std::function<void(std::string&, const OggMap&)>& change) {
  // The map is made from the unchanged bytes, so a change that cuts or edits the file still finds
  // its places. Page checksums are not computed anew, so the fault a case expects has to be
  // reported in spite of an outdated one.
  std::string b = read_bytes("assets/sounds/tap.ogg");
  change(b, map_ogg(b));
  return b;
}

// What make_wav() writes, by default a sound 16-bit mono file; a case names just the fields it
// changes. The fields need not agree with each other, which is how the contradictory files are
// made.
struct WavFields {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  int blockAlign = -1;  // -1: what the fields make
  uint32_t frames = 100;
  int64_t declaredData = -1;  // -1: the real size
  bool withFormat = true;
  std::string_view data{};  // empty: a quiet ramp of frames x block size bytes
};

// Writes the format chunk and then the data chunk into a RIFF container. The defaults give a block
// size of 1 * 16 / 8 = 2 bytes and 100 * 2 = 200 bytes of data, so the RIFF size is 4 + (8 + 16) +
// (8 + 200) = 236 and the file has 244 bytes.
std::string make_wav(const WavFields& f) {
  auto le = [](uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xff);
    return s;
  };
  // Whole-number division rounds down: 12-bit mono would give 1 byte, 4-bit mono 0, and no
  // channels 0 as well. Those cases set blockAlign themselves, so that their blocks are not cut
  // short or empty.
  const uint32_t align = f.blockAlign >= 0 ? uint32_t(f.blockAlign) : uint32_t(f.channels * f.bits / 8);
  std::string data(f.data);
  if (data.empty()) {
    data.assign(size_t(f.frames) * align, '\0');
    // Writes every second byte, the high one of a 16-bit sample. The values are even and at most
    // 62, so such a sample stays below 63 * 256 / 32768, about 0.49. As the top byte of a 32-bit
    // float, 62 gives roughly 0.125, so the float case stays within full scale too.
    for (size_t i = 0; i + 1 < data.size(); i += 2) data[i + 1] = char(i % 64);
  }
  std::string fmt = le(f.tag, 2) + le(f.channels, 2) + le(f.rate, 4) + le(f.rate * align, 4) + le(align, 2) + le(f.bits, 2);
  std::string body = "WAVE";
  if (f.withFormat) body += "fmt " + le(uint32_t(fmt.size()), 4) + fmt;
  // A declared size changes this number alone. The real bytes and the RIFF size around them stay
  // as they are, so the data chunk is the one thing that claims too much.
  body += "data" + le(f.declaredData >= 0 ? uint32_t(f.declaredData) : uint32_t(data.size()), 4) + data;
  return "RIFF" + le(uint32_t(body.size()), 4) + body;
}

// One row of the table: the bytes come from a function, so the sound is read and changed when a
// test asks for it and not while the table is set up. The fault is a part of the message, not the
// whole of it.
struct BrokenSound {
  const char* name;
  const char* extension;
  std::function<std::string()> make;
  const char* fault;
};

// In the Ogg rows, packet offsets count from the packet's type byte; that byte and the word
// "vorbis" take the first 7. In the first packet the channels are at 11, the rate at 12 and the
// two block sizes at 28, where 0x0e asks for 2^14 and 2^0 samples. TooLong writes 44100 * 200 as
// the last page's sample position, which at 44100 Hz is the 200 s of the message, without adding
// any sound.
const BrokenSound kBroken[] = {
    {"NotOgg", ".ogg", [] { return std::string("plain text"); }, "no Ogg page at byte 0"},
    {"OneHertz", ".ogg", [] { return tap_with([](std::string& b, const OggMap& m) { put32(b, m.packets[0] + 12, 1); }); },
     "sample rate 1 Hz is outside 8000-192000 Hz"},
    {"HugeRate", ".ogg",
     [] { return tap_with([](std::string& b, const OggMap& m) { put32(b, m.packets[0] + 12, 0xffffffff); }); },
     "sample rate 4294967295 Hz"},
    {"NoChannels", ".ogg", [] { return tap_with([](std::string& b, const OggMap& m) { b[m.packets[0] + 11] = 0; }); },
     "0 channels"},
    {"SixChannels", ".ogg", [] { return tap_with([](std::string& b, const OggMap& m) { b[m.packets[0] + 11] = 6; }); },
     "6 channels"},
    {"BadBlockSizes", ".ogg", [] { return tap_with([](std::string& b, const OggMap& m) { b[m.packets[0] + 28] = char(0x0e); }); },
     "invalid Vorbis block sizes"},
    {"HugeVendor", ".ogg",
     [] { return tap_with([](std::string& b, const OggMap& m) { put32(b, m.packets[1] + 7, 0xfffffff0); }); },
     "the comment header is cut short"},
    {"HugeCommentCount", ".ogg",
     [] {
       return tap_with([](std::string& b, const OggMap& m) {
         // The comment count follows the vendor text, so its place depends on that text's length.
         // The two low bytes of the length are read, enough for a text under 65536 bytes.
         const uint32_t vendor = uint8_t(b[m.packets[1] + 7]) | uint8_t(b[m.packets[1] + 8]) << 8;
         put32(b, m.packets[1] + 11 + vendor, 0x7fffffff);
       });
     },
     "declares 2147483647 comments"},
    {"EmptyCodebook", ".ogg",
     [] { return tap_with([](std::string& b, const OggMap& m) { b[m.packets[2] + 11] = b[m.packets[2] + 12] = 0; }); },
     "codebook 0 is empty"},
    {"HugeCodebook", ".ogg",
     [] {
       return tap_with([](std::string& b, const OggMap& m) {
         b[m.packets[2] + 11] = b[m.packets[2] + 12] = char(0xff);              // 65535 dimensions
         b[m.packets[2] + 13] = b[m.packets[2] + 14] = b[m.packets[2] + 15] = char(0xff);  // 2^24 - 1 entries
       });
     },
     "codebook 0 is too large"},
    {"LongCodeword", ".ogg",
     [] {
       // Codebook 0's first length (5 bits after the ordered and sparse bits) made 31.
       return tap_with([](std::string& b, const OggMap& m) { b[m.packets[2] + 16] = char((b[m.packets[2] + 16] & 0x83) | (30 << 2)); });
     },
     "codebook 0 has codewords longer than 30 bits"},
    {"TooLong", ".ogg",
     [] { return tap_with([](std::string& b, const OggMap& m) { put32(b, m.pages.back() + 6, 44100 * 200); }); },
     "lasts 200 s, longer than the 180 s"},
    {"Cut", ".ogg",
     [] { return tap_with([](std::string& b, const OggMap& m) { b.resize(m.pages.back() + 30); }); }, "is cut short"},
    {"SecondStream", ".ogg",
     [] { return tap_with([](std::string& b, const OggMap& m) { b[m.pages[1] + 14] ^= 1; }); }, "more than one stream"},
    {"OggVersion", ".ogg", [] { return tap_with([](std::string& b, const OggMap& m) { b[m.pages[1] + 4] = 1; }); },
     "unknown Ogg version"},
    {"WavNotRiff", ".wav", [] { return std::string("RIFX....WAVE"); }, "not a RIFF/WAVE file"},
    {"WavOneHertz", ".wav", [] { return make_wav({.rate = 1, .frames = 2000}); }, "sample rate 1 Hz is outside"},
    {"WavNoChannels", ".wav", [] { return make_wav({.channels = 0, .blockAlign = 2}); }, "0 channels"},
    {"WavEightChannels", ".wav", [] { return make_wav({.channels = 8}); }, "8 channels"},
    {"WavAdpcm", ".wav", [] { return make_wav({.tag = 2, .bits = 4, .blockAlign = 512}); }, "WAV encoding 2 is not read"},
    {"WavTwelveBits", ".wav", [] { return make_wav({.bits = 12, .blockAlign = 2}); }, "12-bit PCM samples"},
    {"WavBlockSize", ".wav", [] { return make_wav({.blockAlign = 3}); }, "block size does not match"},
    {"WavHugeData", ".wav", [] { return make_wav({.declaredData = 0x7ffffff0}); },
     "\"data\" chunk declares 2147483632 bytes, more than the file holds"},
    {"WavNoFormat", ".wav", [] { return make_wav({.withFormat = false}); }, "no format chunk"},
    {"WavTooLong", ".wav", [] { return make_wav({.rate = 8000, .bits = 8, .frames = 8000 * 181}); },
     "lasts 181 s, longer than the 180 s"},
};

class BrokenSoundTest : public ::testing::TestWithParam<BrokenSound> {};

// GoogleTest finds this by the argument's namespace and prints the row's name in place of the raw
// bytes of the struct.
void PrintTo(const BrokenSound& c, std::ostream* out) { *out << c.name; }

// Goes through a whole scene load, so the file name that the loader adds to the decoder's fault is
// checked as well. The extension is part of the name because the format is chosen by it.
TEST_P(BrokenSoundTest, IsALoadErrorNamingTheFileAndTheFault) {
  const BrokenSound& c = GetParam();
  test::TempDir dir;
  const std::filesystem::path file = dir.path() / (std::string(c.name) + c.extension);
  std::ofstream(file, std::ios::binary) << c.make();
  const std::string scene = R"({"assets": {"sounds": {"hit": {"file": ")" + file.string() + R"("}}}, "objects": []})";
  try {
    test::SceneFixture t(scene);
    ADD_FAILURE() << "accepted";
  } catch (const SceneLoadError& e) {
    ASSERT_EQ(e.problems().size(), 1u);
    EXPECT_NE(e.problems()[0].find(file.string()), std::string::npos) << e.problems()[0];
    EXPECT_NE(e.problems()[0].find(c.fault), std::string::npos) << e.problems()[0];
  }
}

// The row names become parts of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, BrokenSoundTest, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

// In a child whose address space may grow by only the limits' worth, every
// broken file is refused (an allocation past the cap would fail there and
// end the child). The sanitizers reserve address space of their own.
TEST(SoundLimits, ABrokenFileNeverAllocatesPastTheCap) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address space is the sanitizer's";
#else
  std::vector<std::pair<SoundFormat, std::string>> files;
  // All files are made before the fork. Their memory is then part of the size the child measures,
  // and the budget is left to decoding alone.
  for (const BrokenSound& c : kBroken)
    files.emplace_back(std::string(c.extension) == ".ogg" ? SoundFormat::Ogg : SoundFormat::Wav, c.make());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{};
    std::ifstream status("/proc/self/statm");
    size_t pages = 0;
    status >> pages;
    // The most that reading and decoding one sound may take: the file, the decoded samples and the
    // decoder's own working memory.
    const size_t budget = SoundLimits::kMaxFileBytes + SoundLimits::kMaxDecodedBytes + SoundLimits::kDecoderBytes;
    // The first number in statm is the address space in pages, so the limit is what the process
    // has already plus the budget.
    limit.rlim_cur = limit.rlim_max = pages * size_t(sysconf(_SC_PAGESIZE)) + budget;
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    int refused = 0;
    try {
      for (const auto& [format, bytes] : files) {
        std::string error;
        // A file counts as refused when it gives no samples and also says why; silence without an
        // error does not pass.
        refused += decode_sound(bytes, format, error).empty() && !error.empty();
      }
    } catch (...) {
      _exit(2);
    }
    // The child leaves by _exit so that it does not go on into the parent's remaining tests and
    // clean-up. Its code tells what happened: 0 all refused, 1 some not, 2 an exception such as a
    // failed allocation, 3 no limit could be set.
    _exit(refused == int(files.size()) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
#endif
}

// The sample count is frames * 44100 / rate, whatever the channels: 2205 frames at 22050 Hz become
// 4410, and so do 4800 frames at 48000 Hz.
TEST(SoundFile, WavFormatsDecodeToMonoAtTheMixersRate) {
  const struct {
    const char* name;
    WavFields fields;
    size_t samples;
  } cases[] = {
      {"16-bit mono", {.frames = 441}, 441},
      {"8-bit stereo at 22050 Hz", {.channels = 2, .rate = 22050, .bits = 8, .frames = 2205}, 4410},
      {"24-bit at 48000 Hz", {.rate = 48000, .bits = 24, .frames = 4800}, 4410},
      {"float stereo", {.tag = 3, .channels = 2, .bits = 32, .frames = 100}, 100},
  };
  for (const auto& c : cases) {
    std::string error;
    std::vector<float> s = decode_sound(make_wav(c.fields), SoundFormat::Wav, error);
    EXPECT_EQ(error, "") << c.name;
    EXPECT_EQ(s.size(), c.samples) << c.name;
    for (float v : s) ASSERT_TRUE(std::isfinite(v) && std::abs(v) <= 1.0f) << c.name;
  }
  // Sample values: 8-bit is offset by 128, wider ones are signed; stereo is averaged.
  const struct {
    WavFields fields;
    std::vector<float> samples;
  } values[] = {
      {{.bits = 8, .data = std::string_view("\x80\xc0\x40", 3)}, {0.0f, 0.5f, -0.5f}},
      {{.data = std::string_view("\x00\x40\x00\xc0", 4)}, {0.5f, -0.5f}},
      {{.bits = 24, .data = std::string_view("\x00\x00\x40", 3)}, {0.5f}},
      {{.channels = 2, .data = std::string_view("\x00\x40\x00\x00", 4)}, {0.25f}},
  };
  // The samples compare exactly because they are plain binary fractions and the default rate needs
  // no resampling. For 8 bits, 0xc0 is (192 - 128) / 128 = 0.5; for 16 bits, the bytes 00 40 are
  // 16384 / 32768 = 0.5; the stereo frame is (0.5 + 0) / 2 = 0.25. The views give their lengths
  // because a zero byte would otherwise end the text.
  for (const auto& v : values) {
    std::string error;
    EXPECT_EQ(decode_sound(make_wav(v.fields), SoundFormat::Wav, error), v.samples) << error;
  }
}

}  // namespace
}  // namespace mb
