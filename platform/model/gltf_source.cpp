#include "platform/model/gltf_source.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <cstring>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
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
using nlohmann::json;

namespace {

constexpr uint32_t kChunkJson = 0x4E4F534A, kChunkBin = 0x004E4942;
// Bytes one JSON value may cost while it is parsed twice (ours, then
// tinygltf's document) and kept as a tinygltf value.
constexpr size_t kJsonValueBytes = 256;
// Bytes one decoded image pixel may cost: stb's work and output, tinygltf's
// copy and the texture made from it.
constexpr size_t kImagePixelBytes = 20;

uint32_t u32(std::string_view bytes, size_t at) {
  uint32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;  // little-endian, like every machine we build for
}

std::string excerpt(std::string_view text) {
  return text.size() <= 60 ? std::string(text) : std::string(text.substr(0, 57)) + "...";
}

// `key` of `o` as a whole number >= 0 (`fallback` when absent); refused
// when it is anything else.
uint64_t whole(const json& o, const char* key, uint64_t fallback, const std::string& where) {
  auto it = o.find(key);
  if (it == o.end()) return fallback;
  if (it->is_number_unsigned()) return it->get<uint64_t>();
  if (it->is_number_integer() && it->get<int64_t>() >= 0) return static_cast<uint64_t>(it->get<int64_t>());
  throw ModelRefused(fmt::format("{}: \"{}\" must be a whole number >= 0", where, key));
}

std::string url_decode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// External files must lie in the model's folder or below it.
void check_uri(const json& o, const std::string& where) {
  auto it = o.find("uri");
  if (it == o.end()) return;
  if (!it->is_string()) throw ModelRefused(where + ": \"uri\" must be a string");
  const std::string& uri = it->get_ref<const std::string&>();
  if (uri.starts_with("data:")) return;
  for (const std::string& form : {uri, url_decode(uri)}) {
    fs::path p(form);
    bool escapes = form.empty() || p.has_root_name() || p.has_root_directory() || form.find('\\') != std::string::npos;
    for (const fs::path& part : p) escapes = escapes || part == "..";
    if (escapes)
      throw ModelRefused(fmt::format("{}: \"uri\" \"{}\" is not a file in the model's folder", where, excerpt(uri)));
  }
}

const json& list(const json& document, const char* key) {
  static const json kEmpty = json::array();
  auto it = document.find(key);
  if (it == document.end()) return kEmpty;
  if (!it->is_array()) throw ModelRefused(fmt::format("\"{}\" must be an array", key));
  return *it;
}

// ------------------------------------------------- tinygltf's callbacks

bool load_image(tinygltf::Image* image, const int index, std::string*, std::string*, int, int,
                const unsigned char* bytes, int size, void* user) {
  auto& source = *static_cast<GltfSource*>(user);
  const std::string what = fmt::format("image {}{}", index, image->name.empty() ? "" : " \"" + image->name + "\"");
  int w = 0, h = 0, channels = 0;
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

bool file_exists(const std::string& file, void* user) {
  return static_cast<GltfSource*>(user)->inside_folder(file);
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

void GltfSource::check_document(std::string_view text) {
  json document;
  try {
    document = parse_json_document(text, "its JSON part");
  } catch (const JsonFileError& e) {
    throw ModelRefused(e.what());
  }
  if (!document.is_object()) throw ModelRefused("its JSON part is not an object");
  // What tinygltf will make of it, before it does.
  size_t values = 0;
  for (std::vector<const json*> stack{&document}; !stack.empty();) {
    const json* v = stack.back();
    stack.pop_back();
    ++values;
    if (v->is_structured())
      for (const json& child : *v) stack.push_back(&child);
  }
  budget_.take(values, kJsonValueBytes, fmt::format("its JSON part ({} values)", values));
  budget_.take(text.size(), 4, "the texts of its JSON part");
  const std::pair<const char*, size_t> records[] = {
      {"accessors", sizeof(tinygltf::Accessor)}, {"animations", sizeof(tinygltf::Animation)},
      {"buffers", sizeof(tinygltf::Buffer)},     {"bufferViews", sizeof(tinygltf::BufferView)},
      {"images", sizeof(tinygltf::Image)},       {"materials", sizeof(tinygltf::Material)},
      {"meshes", sizeof(tinygltf::Mesh)},        {"nodes", sizeof(tinygltf::Node)},
      {"skins", sizeof(tinygltf::Skin)},         {"textures", sizeof(tinygltf::Texture)},
      {"scenes", sizeof(tinygltf::Scene)},       {"samplers", sizeof(tinygltf::Sampler)}};
  for (const auto& [key, bytes] : records) budget_.take(list(document, key).size(), bytes, fmt::format("its {}", key));
  for (const json& mesh : list(document, "meshes"))
    if (mesh.is_object() && mesh.contains("primitives") && mesh["primitives"].is_array())
      budget_.take(mesh["primitives"].size(), sizeof(tinygltf::Primitive), "its primitives");

  // tinygltf decodes images straight from their buffer views and loads
  // every buffer: their ranges and files are checked here.
  std::vector<uint64_t> bufferLengths;
  const json& buffers = list(document, "buffers");
  for (size_t i = 0; i < buffers.size(); ++i) {
    const std::string where = fmt::format("buffer {}", i);
    if (!buffers[i].is_object()) throw ModelRefused(where + " is not an object");
    bufferLengths.push_back(whole(buffers[i], "byteLength", 0, where));
    check_uri(buffers[i], where);
    if (buffers[i].contains("uri")) budget_.take(bufferLengths.back(), 1, where);
  }
  const json& views = list(document, "bufferViews");
  for (size_t i = 0; i < views.size(); ++i) {
    const std::string where = fmt::format("buffer view {}", i);
    if (!views[i].is_object()) throw ModelRefused(where + " is not an object");
    const uint64_t buffer = whole(views[i], "buffer", UINT64_MAX, where);
    const uint64_t offset = whole(views[i], "byteOffset", 0, where), length = whole(views[i], "byteLength", 0, where);
    if (buffer >= bufferLengths.size()) throw ModelRefused(where + " names a missing buffer");
    if (length == 0 || offset > bufferLengths[buffer] || length > bufferLengths[buffer] - offset)
      throw ModelRefused(fmt::format("{} ({} bytes at {}) runs past the end of buffer {} ({} bytes)", where, length, offset,
                                     buffer, bufferLengths[buffer]));
  }
  const json& images = list(document, "images");
  for (size_t i = 0; i < images.size(); ++i) {
    const std::string where = fmt::format("image {}", i);
    if (!images[i].is_object()) throw ModelRefused(where + " is not an object");
    if (images[i].contains("bufferView") && whole(images[i], "bufferView", 0, where) >= views.size())
      throw ModelRefused(where + " names a missing buffer view");
    check_uri(images[i], where);
  }
}

void GltfSource::refuse(std::string why) {
  if (refusal_.empty()) refusal_ = std::move(why);
}

bool GltfSource::inside_folder(const std::string& file) const {
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(folder_, ec);
  const fs::path target = fs::weakly_canonical(file, ec);
  if (ec || !fs::is_regular_file(target, ec)) return false;
  auto [end, rest] = std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
  return end == folder.end();
}

void GltfSource::parse(tinygltf::Model& out) {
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
