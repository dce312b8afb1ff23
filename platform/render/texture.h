#pragma once
// An RGBA8 image on the CPU with its sampling settings. The drawing backend
// uploads it on first use and again whenever `version()` changes.
// A texture made with a painter gets its pixels on first read (the first
// draw): loads do not pay for textures nobody draws, headless runs never do.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/color.h"

#include "platform/runtime/field_codec.h"

namespace mb {

enum class TextureFilter { Linear, Nearest };
enum class TextureWrap { Repeat, Clamp };

class Texture {
 public:
  using Painter = std::function<void(Texture&)>;
  Texture(std::string name, int width, int height);  // opaque white
  // Painted by `paint` (through set_pixel, fill or set_pixels) on first read.
  Texture(std::string name, int width, int height, Painter paint);

  const std::string& name() const { return name_; }
  const std::string& asset_key() const { return assetKey_; }
  void set_asset_key(std::string key) { assetKey_ = std::move(key); }

  int width() const { return width_; }
  int height() const { return height_; }
  // Rows from the bottom (v = 0) up, four bytes per pixel.
  const std::vector<uint8_t>& pixels() const;
  Color pixel(int x, int y) const;
  void set_pixel(int x, int y, const Color& color);  // out of range: ignored
  void fill(const Color& color);
  void set_pixels(const std::vector<uint8_t>& rgba);  // width x height x 4 bytes, else ignored

  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Repeat;

  uint64_t version() const { return version_; }
  void touch() { ++version_; }

 private:
  std::string name_;
  std::string assetKey_;
  int width_;
  int height_;
  void paint_if_pending() const;

  // Painting through a const read is sound: textures are only ever made as
  // non-const objects (make_shared), and the painter runs once.
  mutable std::vector<uint8_t> pixels_;
  mutable Painter painter_;
  uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

template <>
struct FieldCodec<std::shared_ptr<Texture>> {
  static std::string type_name() { return "texture"; }
  // A name from the scene's "textures" assets (or a built-in texture); null for none.
  static bool read(std::shared_ptr<Texture>& out, const nlohmann::json& j, LoadContext& ctx);
  static void write(const std::shared_ptr<Texture>& value, nlohmann::json& out);
};

}  // namespace mb
