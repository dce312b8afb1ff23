#include "platform/model/gltf_source.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <limits>
#include <cstring>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <tiny_gltf.h>

#include "platform/storage/json_file.h"

// stb's decoder, private to this file: glTF images are PNG or JPEG.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace mb {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kChunkJson = 0x4E4F534A, kChunkBin = 0x004E4942;
// Bytes one JSON value may cost in tinygltf's document and as a tinygltf
// value (extras), and one object as the largest record it may become.
constexpr size_t kJsonValueBytes = 256;
// Bytes one decoded image pixel may cost: stb's work and output, tinygltf's
// copy and the texture made from it.
constexpr size_t kImagePixelBytes = 24;
constexpr size_t kRecordBytes = std::max({sizeof(tinygltf::Material), sizeof(tinygltf::Node), sizeof(tinygltf::Accessor),
                                          sizeof(tinygltf::Image), sizeof(tinygltf::Primitive)});

uint32_t u32(std::string_view bytes, size_t at) {
  uint32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;  // little-endian, like every machine we build for
}

// The end of a long path, where its file name is.
std::string excerpt(std::string_view path) {
  return path.size() <= 80 ? std::string(path) : "..." + std::string(path.substr(path.size() - 77));
}

// True unless a PNG's chunk claims more bytes than the image has: stb
// grows its buffer to a chunk's declared length before it reads the chunk.
bool png_chunks_fit(const unsigned char* bytes, size_t size) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0) return true;  // not a PNG
  for (size_t at = 8; size - at >= 8;) {
    const size_t length = size_t{bytes[at]} << 24 | size_t{bytes[at + 1]} << 16 | size_t{bytes[at + 2]} << 8 | bytes[at + 3];
    if (length > size - at - 8) return false;
    if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) return true;
    at += 8 + length + std::min<size_t>(4, size - at - 8 - length);  // its CRC, when there is one
  }
  return true;
}

// ------------------------------------------------- tinygltf's callbacks

bool load_image(tinygltf::Image* image, const int index, std::string*, std::string*, int, int,
                const unsigned char* bytes, int size, void* user) {
  auto& source = *static_cast<GltfSource*>(user);
  const std::string what = fmt::format("image {}{}", index, image->name.empty() ? "" : " \"" + image->name + "\"");
  if (!source.view_fits(*image)) {
    source.refuse(what + ": its buffer view runs past the end of its buffer");
    return false;
  }
  int w = 0, h = 0, channels = 0;
  if (size <= 0 || !png_chunks_fit(bytes, static_cast<size_t>(size))) {
    source.refuse(what + ": a PNG chunk runs past the end of the image");
    return false;
  }
  if (!stbi_info_from_memory(bytes, size, &w, &h, &channels)) {
    source.refuse(what + " is not a PNG or JPEG image");
    return false;
  }
  if (w <= 0 || h <= 0 || w > kMaxModelImageSide || h > kMaxModelImageSide) {
    source.refuse(fmt::format("{} is {}x{} pixels (at most {} a side)", what, w, h, kMaxModelImageSide));
    return false;
  }
  try {
    source.budget().take(static_cast<size_t>(w) * static_cast<size_t>(h), kImagePixelBytes,
                         fmt::format("{} ({}x{} pixels)", what, w, h));
  } catch (const ModelRefused& e) {
    source.refuse(e.what());
    return false;
  }
  int dw = 0, dh = 0;
  unsigned char* pixels = stbi_load_from_memory(bytes, size, &dw, &dh, &channels, 4);
  if (!pixels || dw != w || dh != h) {
    source.refuse(fmt::format("{} cannot be decoded ({})", what, pixels ? "its size changed" : stbi_failure_reason()));
    stbi_image_free(pixels);
    return false;
  }
  image->width = w;
  image->height = h;
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  image->image.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return true;
}

// A file outside the folder "exists", so that reading it is refused by name.
bool file_exists(const std::string& file, void* user) {
  std::error_code ec;
  return !static_cast<GltfSource*>(user)->inside_folder(file) || fs::is_regular_file(file, ec);
}

std::string expand_path(const std::string& file, void*) { return file; }

bool read_file(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* user) {
  auto& source = *static_cast<GltfSource*>(user);
  if (!source.inside_folder(file)) {
    source.refuse(fmt::format("\"{}\" is not a file in the model's folder", excerpt(file)));
    return false;
  }
  std::error_code ec;
  const uintmax_t size = fs::file_size(file, ec);
  try {
    if (ec) throw ModelRefused(fmt::format("cannot read \"{}\"", excerpt(file)));
    source.budget().take(size, 1, fmt::format("\"{}\" ({} bytes)", excerpt(file), size));
    std::ifstream in(file, std::ios::binary);
    out->resize(size);
    if (!in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(size)))
      throw ModelRefused(fmt::format("cannot read \"{}\"", excerpt(file)));
  } catch (const ModelRefused& e) {
    source.refuse(e.what());
    return false;
  }
  return true;
}

bool write_file(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

}  // namespace

GltfSource::GltfSource(std::string_view bytes, const std::string& path, ModelBudget& budget)
    : bytes_(bytes), folder_(fs::path(path).parent_path()), budget_(budget) {
  if (folder_.empty()) folder_ = ".";
  check_container();
}

void GltfSource::check_container() {
  if (bytes_.size() < 20) throw ModelRefused("too short for a binary glTF file");
  if (bytes_.substr(0, 4) != "glTF") throw ModelRefused("not a binary glTF file (no \"glTF\" at its start)");
  if (uint32_t version = u32(bytes_, 4); version != 2)
    throw ModelRefused(fmt::format("container version {} (only version 2 is read)", version));
  length_ = u32(bytes_, 8);
  if (length_ > bytes_.size() || length_ < 20)
    throw ModelRefused(fmt::format("its header gives a length of {} bytes, the file has {}", length_, bytes_.size()));
  const size_t jsonLength = u32(bytes_, 12);
  if (u32(bytes_, 16) != kChunkJson) throw ModelRefused("its first chunk is not JSON");
  if (jsonLength == 0 || jsonLength > length_ - 20) throw ModelRefused("its JSON chunk runs past the end of the file");
  if (jsonLength > kMaxModelJsonBytes)
    throw ModelRefused(fmt::format("its JSON part has {} bytes (at most {})", jsonLength, kMaxModelJsonBytes));
  const size_t bin = 20 + jsonLength;
  if (bin < length_) {
    if (length_ - bin < 8) throw ModelRefused("its second chunk's header is cut off");
    if (u32(bytes_, bin + 4) != kChunkBin) throw ModelRefused("its second chunk is not BIN");
    if (u32(bytes_, bin) > length_ - bin - 8) throw ModelRefused("its BIN chunk runs past the end of the file");
  }
  budget_.take(length_, 1, "tinygltf's copy of its chunks");
  check_document(bytes_.substr(20, jsonLength));
}

// One pass over the text, before tinygltf parses it: the nesting limit of
// every document the game reads (tinygltf's reading of extras recurses),
// and what its document and records will cost. Every object may become a
// record (the largest is a material), every value a tinygltf value.
void GltfSource::check_document(std::string_view text) {
  size_t depth = 0, objects = 0, values = 1;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '\\') ++i;
      else if (c == '"') quoted = false;
      continue;
    }
    switch (c) {
      case '"': quoted = true; break;
      case '{': ++objects; [[fallthrough]];
      case '[':
        if (++depth > static_cast<size_t>(kMaxJsonDepth))
          throw ModelRefused(fmt::format("its JSON part: arrays and objects nest deeper than {} levels", kMaxJsonDepth));
        break;
      case ']': case '}': depth -= depth > 0 ? 1 : 0; break;
      case ',': case ':': ++values; break;
      default: break;
    }
  }
  budget_.take(values, kJsonValueBytes, fmt::format("its JSON part ({} values)", values));
  budget_.take(objects, kRecordBytes, fmt::format("its JSON part ({} objects)", objects));
  budget_.take(text.size(), 4, "the texts of its JSON part");
}

void GltfSource::refuse(std::string why) {
  if (refusal_.empty()) refusal_ = std::move(why);
}

bool GltfSource::inside_folder(const std::string& file) const {
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(folder_, ec);
  if (ec) return false;
  const fs::path target = fs::weakly_canonical(file, ec);
  if (ec) return false;
  auto [end, rest] = std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
  return end == folder.end();
}

bool GltfSource::view_fits(const tinygltf::Image& image) const {
  if (image.bufferView < 0) return true;  // decoded from a file or data URI
  // tinygltf has checked both indices before it decodes.
  const tinygltf::BufferView& view = parsing_->bufferViews[static_cast<size_t>(image.bufferView)];
  const size_t size = parsing_->buffers[static_cast<size_t>(view.buffer)].data.size();
  return view.byteOffset <= size && view.byteLength <= size - view.byteOffset &&
         view.byteLength <= static_cast<size_t>(std::numeric_limits<int>::max());
}

void GltfSource::parse(tinygltf::Model& out) {
  parsing_ = &out;
  tinygltf::TinyGLTF gltf;
  gltf.SetImageLoader(&load_image, this);
  gltf.SetFsCallbacks({&file_exists, &expand_path, &read_file, &write_file, this});
  std::string error, warning;
  const bool ok = gltf.LoadBinaryFromMemory(&out, &error, &warning, reinterpret_cast<const unsigned char*>(bytes_.data()),
                                            static_cast<unsigned int>(length_), folder_.string());
  if (!refusal_.empty()) throw ModelRefused(refusal_);
  if (!ok) {
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    if (auto nl = error.find('\n'); nl != std::string::npos) error = error.substr(0, nl);
    throw ModelRefused(error.empty() ? "not a readable binary glTF file" : error);
  }
}

}  // namespace mb
