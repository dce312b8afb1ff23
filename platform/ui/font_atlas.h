#pragma once
// A font baked once into a single-channel bitmap (printable ASCII and
// Latin-1), with glyph quads and text measurement for any pixel height.
// CPU only: the GL side uploads `pixels()` as a texture.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace mb {

struct GlyphQuad {
  glm::vec2 min, max;      // position, y up, relative to the pen on the baseline
  glm::vec2 uvMin, uvMax;  // atlas coordinates (v down the bitmap)
};

class FontAtlas {
 public:
  static constexpr int kFirstChar = 32;
  static constexpr int kCharCount = 224;  // 32..255
  static constexpr float kBakePixels = 64.0f;
  static constexpr int kAtlasSize = 1024;

  // False (and no glyphs) when the file is missing or not a font.
  bool load(const std::filesystem::path& ttfFile);
  bool loaded() const { return loaded_; }

  // Quad of code point `c` at `pixelHeight`; advances `penX`. Unknown
  // characters draw as '?'.
  GlyphQuad glyph(unsigned c, float pixelHeight, float& penX) const;
  float line_width(std::string_view line, float pixelHeight) const;
  float ascent(float pixelHeight) const { return ascent_ * pixelHeight / kBakePixels; }
  float descent(float pixelHeight) const { return descent_ * pixelHeight / kBakePixels; }  // negative
  float line_height(float pixelHeight) const { return lineGap_ * pixelHeight / kBakePixels; }

  const std::vector<unsigned char>& pixels() const { return pixels_; }

  // UTF-8 to code points; invalid bytes become '?'.
  static std::vector<unsigned> decode_utf8(std::string_view text);

 private:
  struct Baked {
    unsigned short x0, y0, x1, y1;
    float xoff, yoff, xadvance;
  };
  std::array<Baked, kCharCount> chars_{};
  std::vector<unsigned char> pixels_;
  float ascent_ = 0.0f, descent_ = 0.0f, lineGap_ = 0.0f;
  bool loaded_ = false;
};

}  // namespace mb
