/*
 * Bakes a font's glyphs into one bitmap at a fixed 64 pixels and scales the stored measurements to
 * whatever height is asked for. load fills the table and metrics, glyph turns an entry into a quad
 * and moves the pen, and line_width runs glyph over decoded text to find where the pen ends.
 */
#include "platform/ui/font_atlas.h"

#include <fstream>
#include <iterator>

// Private copy of stb_truetype: static functions, so it cannot clash with
// another library that embeds the same header.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace mb {

bool FontAtlas::load(const std::filesystem::path& ttfFile) {
  // Cleared first, so after a failed reload line_width gives 0.
  loaded_ = false;
  std::ifstream in(ttfFile, std::ios::binary);
  if (!in) return false;
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) return false;
  pixels_.assign(size_t(kAtlasSize) * kAtlasSize, 0);
  std::array<stbtt_bakedchar, kCharCount> baked{};
  if (stbtt_BakeFontBitmap(ttf.data(), 0, kBakePixels, pixels_.data(), kAtlasSize, kAtlasSize, kFirstChar, kCharCount,
                           baked.data()) == 0)
    return false;
  for (int i = 0; i < kCharCount; ++i) {
    const stbtt_bakedchar& b = baked[size_t(i)];
    chars_[size_t(i)] = {b.x0, b.y0, b.x1, b.y1, b.xoff, b.yoff, b.xadvance};
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  float scale = stbtt_ScaleForPixelHeight(&info, kBakePixels);
  ascent_ = float(ascent) * scale;
  descent_ = float(descent) * scale;
  // descent is negative, so subtracting it adds. With ascent 1500, descent -500 and gap 0 the
  // scale is 64 / 2000 = 0.032, giving 48, -16 and a line step of 64.
  lineGap_ = float(ascent - descent + gap) * scale;
  loaded_ = true;
  return true;
}

GlyphQuad FontAtlas::glyph(unsigned c, float pixelHeight, float& penX) const {
  if (c < unsigned(kFirstChar) || c >= unsigned(kFirstChar + kCharCount)) c = '?';
  const Baked& b = chars_[c - kFirstChar];
  float s = pixelHeight / kBakePixels;
  GlyphQuad q;
  // Baked offsets are y down from the baseline; flip to y up.
  q.min = {penX + b.xoff * s, -(b.yoff + float(b.y1 - b.y0)) * s};
  q.max = {penX + (b.xoff + float(b.x1 - b.x0)) * s, -b.yoff * s};
  // v runs down the bitmap, so uvMin.y belongs to the quad's top edge, max.y.
  q.uvMin = glm::vec2(b.x0, b.y0) / float(kAtlasSize);
  q.uvMax = glm::vec2(b.x1, b.y1) / float(kAtlasSize);
  penX += b.xadvance * s;
  return q;
}

float FontAtlas::line_width(std::string_view line, float pixelHeight) const {
  float pen = 0.0f;
  if (!loaded_) return 0.0f;
  for (unsigned c : decode_utf8(line)) glyph(c, pixelHeight, pen);
  return pen;
}

std::vector<unsigned> FontAtlas::decode_utf8(std::string_view text) {
  std::vector<unsigned> out;
  for (size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    int extra = byte < 0x80 ? 0 : (byte >> 5) == 6 ? 1 : (byte >> 4) == 14 ? 2 : (byte >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) > text.size() - 1) {  // a bad lead byte or a cut-off sequence
      out.push_back('?');
      ++i;
      continue;
    }
    // The mask strips the length bits from the lead byte. C3 A9: C3 & 1F = 3, then (3 << 6) | 29
    // hex = 233, "é".
    unsigned code = extra == 0 ? byte : byte & (0x3Fu >> extra);
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + size_t(k)]);
      valid = valid && (next >> 6) == 2;
      code = (code << 6) | (next & 0x3Fu);
    }
    out.push_back(valid ? code : '?');
    // After a bad sequence just one byte is skipped, so C3 41 gives '?' and then 'A'.
    i += valid ? size_t(extra) + 1 : 1;
  }
  return out;
}

}  // namespace mb
