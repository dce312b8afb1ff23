// Broken and hostile .glb files, made here from one small valid model (a
// triangle) by changing one thing each: every one is a load error naming
// the file and what is wrong, none reads out of bounds, loops, or takes
// memory past the model's budget. The same triangle stored compactly
// (integer attributes, a dequantization node) reads as the float one.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/model/model.h"
#include "platform/runtime/scene.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

using nlohmann::json;

// The pieces of a .glb: its document, its BIN chunk and container version.
struct Glb {
  // Cases edit this freely, so it may contradict the bytes in bin.
  json doc;
  std::string bin;
  uint32_t version = 2;
  std::string spliced;  // replaces the string "@" in the text: nesting no JSON library builds

  // Adds the raw bytes of the values to the BIN chunk and returns where they start. The padding
  // goes in front, so every block starts on a multiple of 4: after 6 bytes of indices at 36, the
  // next block starts at 44, not 42.
  template <class T>
  size_t append(const std::vector<T>& values) {
    while (bin.size() % 4) bin.push_back('\0');
    size_t at = bin.size();
    bin.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
    return at;
  }
  // A view of `bytes` bytes at `at` and an accessor over it; its index.
  int accessor(size_t at, size_t bytes, int componentType, size_t count, const char* type) {
    // Nothing is checked against bin, and the new view is the last in the list, which store()
    // relies on when it adds a stride.
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", bytes}});
    doc["accessors"].push_back({{"bufferView", doc["bufferViews"].size() - 1},
                                {"componentType", componentType},
                                {"count", count},
                                {"type", type}});
    return static_cast<int>(doc["accessors"].size() - 1);
  }

  // Puts the container together from copies, so a Glb can be written again or changed further
  // afterwards. The JSON chunk comes first, padded with spaces, then the BIN chunk, padded with
  // zeros; without binary data there is no BIN chunk at all.
  std::string bytes() const {
    json d = doc;
    std::string b = bin;
    while (b.size() % 4) b.push_back('\0');
    // A case that brings its own buffers keeps them, which is how wrong sizes and outside files
    // get through.
    if (!b.empty() && !d.contains("buffers")) d["buffers"] = json::array({{{"byteLength", b.size()}}});
    std::string text = d.dump();
    // Replaces the quotes along with the @, three characters, so that the spliced text becomes
    // JSON structure and not a string.
    if (size_t at = text.find("\"@\""); !spliced.empty() && at != std::string::npos) text.replace(at, 3, spliced);
    while (text.size() % 4) text.push_back(' ');
    std::string out = "glTF";
    auto u32 = [&](size_t v) {
      // Container numbers have 32 bits with the lowest byte first; copying them from memory gives
      // that on a little-endian machine.
      uint32_t x = static_cast<uint32_t>(v);
      out.append(reinterpret_cast<const char*>(&x), 4);
    };
    u32(version);
    // The whole file's length: 12 bytes of container header, then 8 bytes of chunk header before
    // each chunk's contents.
    u32(12 + 8 + text.size() + (b.empty() ? 0 : 8 + b.size()));
    u32(text.size());
    out += "JSON" + text;
    if (!b.empty()) {
      u32(b.size());
      // The length is given because the chunk's type ends in a zero byte that a plain literal
      // would lose.
      out += std::string("BIN\0", 4) + b;
    }
    return out;
  }
};

// One triangle: positions (accessor 0), indices (1), joints (2) and
// weights (3) for one joint, which only the skinned cases use.
Glb triangle() {
  // The model every case starts from. The accessors must be added in this order, since cases name
  // them and their buffer views by number and reach into bin by fixed offsets.
  Glb g;
  g.doc = {{"asset", {{"version", "2.0"}}},
           {"scene", 0},
           {"scenes", {{{"nodes", {0}}}}},
           {"nodes", {{{"name", "Tri"}, {"mesh", 0}}}},
           {"meshes", {{{"name", "Tri"}, {"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}}}}}}};
  // Positions take bytes 0 to 35 and indices 36 to 41; after two bytes of padding, joints take 44
  // to 55 and weights 56 to 103. The component types follow the vectors: 5126 is float, 5123
  // uint16 and 5121 uint8.
  g.accessor(g.append(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}), 36, 5126, 3, "VEC3");
  g.accessor(g.append(std::vector<uint16_t>{0, 1, 2}), 6, 5123, 3, "SCALAR");
  g.accessor(g.append(std::vector<uint8_t>(12, 0)), 12, 5121, 3, "VEC4");
  g.accessor(g.append(std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}), 48, 5126, 3, "VEC4");
  return g;
}

// Binds the triangle to one joint. The bone becomes node 1, so this needs the node list as
// triangle() leaves it, with one node. The skin has no name, which is why its errors read skin 0
// "".
void skin(Glb& g) {
  g.doc["meshes"][0]["primitives"][0]["attributes"]["JOINTS_0"] = 2;
  g.doc["meshes"][0]["primitives"][0]["attributes"]["WEIGHTS_0"] = 3;
  g.doc["nodes"].push_back({{"name", "Bone"}});
  g.doc["nodes"][0]["skin"] = 0;
  g.doc["skins"] = {{{"joints", {1}}}};
}

// Another accessor of `values` (rows `stride` bytes apart when given) as
// attribute `name` of the triangle, or its indices for "indices".
template <class T>
void store(Glb& g, const char* name, const std::vector<T>& values, int componentType, const char* type, bool normalized,
           size_t stride = 0) {
  // The count is always 3, one for each corner or index, while the view covers all the bytes
  // given, padding included. The accessor replaced stays in the file unused.
  int a = g.accessor(g.append(values), values.size() * sizeof(T), componentType, 3, type);
  // With a stride the values hold padding at the end of each row: four int16 values for a VEC3
  // make rows of 8 bytes.
  if (stride) g.doc["bufferViews"].back()["byteStride"] = stride;
  // Normalized integers stand for fractions of their largest value, so an int16 of 32767 reads as
  // 1; without the mark they read as the number itself.
  if (normalized) g.doc["accessors"][a]["normalized"] = true;
  if (std::string(name) == "indices") g.doc["meshes"][0]["primitives"][0]["indices"] = a;
  else g.doc["meshes"][0]["primitives"][0]["attributes"][name] = a;
}

// The triangle's corners as 16-bit integers in a unit square, the mesh on
// a child node that scales them by 2 and moves them to (1, 2, 3).
void dequantized(Glb& g) {
  // Corner 1 is stored as 32767, reads as 1 and ends at 2 * 1 + 1 = 3 along x, so at (3, 2, 3).
  store(g, "POSITION", std::vector<int16_t>{0, 0, 0, 0, 32767, 0, 0, 0, 0, 32767, 0, 0}, 5122, "VEC3", true, 8);
  // Replaces the whole node list, so a case must call this before it changes nodes of its own. The
  // scene still starts at node 0, now a parent without a mesh, and node 1 is the one that
  // dequantizes.
  g.doc["nodes"] = {{{"name", "Tri"}, {"children", {1}}},
                    {{"name", "TriMesh"}, {"mesh", 0}, {"translation", {1, 2, 3}}, {"scale", {2, 2, 2}},
                     {"extras", {{"dequantization", true}}}}};
  g.doc["extensionsUsed"] = g.doc["extensionsRequired"] = {"KHR_mesh_quantization"};
}

// A PNG of w x h pixels of `rgba` (stored, not compressed; the decoder
// checks no CRCs); without pixels only its header is right, which is all the
// decoder reads to size it.
std::string png(uint32_t w, uint32_t h, const std::string& rgba = "") {
  auto be32 = [](uint32_t v) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
    return out;
  };
  // A chunk is the length of its data, its kind, the data and a checksum, here left at 0.
  auto chunk = [&](const char* kind, const std::string& data) { return be32(static_cast<uint32_t>(data.size())) + kind + data + be32(0); };
  // Stands in for the pixels when there are none. It is enough for the cases refused by their
  // size, which must not need a file as large as the image they declare.
  std::string idat(8, '\0');
  if (!rgba.empty()) {
    std::string rows;
    // Every row starts with a filter byte; 0 means the pixels follow as they are.
    for (uint32_t y = 0; y < h; ++y) rows += '\0' + rgba.substr(y * w * 4, w * 4);
    // The Adler-32 checksum that closes a zlib stream: a sums the bytes starting from 1, b sums
    // the values of a.
    uint32_t a = 1, b = 0;
    for (unsigned char c : rows) a = (a + c) % 65521, b = (b + a) % 65521;
    // A stored block gives its length in 16 bits and then the same bits inverted, so the rows may
    // hold at most 65535 bytes. A 2x2 image has 2 * (1 + 8) = 18.
    const uint16_t n = static_cast<uint16_t>(rows.size()), inverse = static_cast<uint16_t>(~n);
    // Two bytes of zlib header, then a byte that marks a final, stored block, then the two
    // lengths, the rows and the checksum with its highest byte first.
    idat = std::string("\x78\x01\x01", 3) + std::string(reinterpret_cast<const char*>(&n), 2) +
           std::string(reinterpret_cast<const char*>(&inverse), 2) + rows + be32(b << 16 | a);
  }
  // The signature takes 8 bytes and the header chunk 4 + 4 + 13 + 4 = 25, so the length of the
  // pixel chunk starts at byte 33. The case with the false PNG chunk depends on this place.
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", be32(w) + be32(h) + std::string("\x08\x06\0\0\0", 5)) +
         chunk("IDAT", idat) + chunk("IEND", "");
}

// An image in the BIN chunk, the texture of the triangle's material.
void image(Glb& g, uint32_t w, uint32_t h, const std::string& rgba = "") {
  // On a fresh triangle the image's view is number 4, after the four of the accessors. It is the
  // last block in bin, and the material is given to the primitive so that the texture is in use.
  std::string bytes = png(w, h, rgba);
  size_t at = g.append(std::vector<char>(bytes.begin(), bytes.end()));
  g.doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", bytes.size()}});
  g.doc["images"] = {{{"bufferView", g.doc["bufferViews"].size() - 1}, {"mimeType", "image/png"}}};
  g.doc["textures"] = {{{"source", 0}}};
  g.doc["materials"] = {{{"name", "Painted"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}};
  g.doc["meshes"][0]["primitives"][0]["material"] = 0;
}

// The index counts floats from the start of bin, where the positions are: 4 is the y of corner 1,
// and 8 the z of corner 2.
void set_float(Glb& g, size_t index, float value) { std::memcpy(&g.bin[index * 4], &value, 4); }

// One change to the triangle and a part of the message it must cause. Both the load test and the
// memory test run these, and the memory test picks its cases by words in the name.
struct Case {
  const char* name;
  std::function<void(Glb&)> change;
  std::string expected;
};

// Chosen to wrap in 64 bits. 2^62 elements of 12 bytes are 3 * 2^64, which comes out as 0, and an
// offset of 2^64 - 4 plus 36 bytes comes out as 32, inside the buffer. Bounds checks that multiply
// or add first would let both pass.
const uint64_t kHuge = uint64_t{1} << 62, kMax = std::numeric_limits<uint64_t>::max();

std::vector<Case> broken_cases() {
  // Offsets into bin follow the layout of triangle(): byte 38 is the low byte of index 1, at 36 +
  // 2, and 44 + 5 is the second joint of vertex 1, at 44 + 4 + 1. The 8192 image breaks the limit
  // on a side, while the 2000 one is within it and meets the memory budget instead. Setting the
  // top byte of the PNG chunk's length to 0x3f makes it claim a little over 10^9 bytes.
  return {
      {"count near 2^62", [](Glb& g) { g.doc["accessors"][0]["count"] = kHuge; },
       "mesh 0 \"Tri\" primitive 0 POSITION: accessor 0: 4611686018427387904 elements run past the end of its buffer view"},
      {"count near 2^64", [](Glb& g) { g.doc["accessors"][0]["count"] = kMax; }, "elements run past the end of its buffer view"},
      {"accessor offset 2^64-4", [](Glb& g) { g.doc["accessors"][0]["byteOffset"] = kMax - 3; },
       "accessor 0: 3 elements run past the end of its buffer view"},
      {"view offset 2^64-4", [](Glb& g) { g.doc["bufferViews"][0]["byteOffset"] = kMax - 3; },
       "POSITION: accessor 0: its buffer view runs past the end of its buffer"},
      {"huge count of zeros", [](Glb& g) { g.doc["accessors"][0].erase("bufferView"); g.doc["accessors"][0]["count"] = kHuge; },
       "accessor 0 need more than the 64 MB a model may use"},
      {"stride below an element", [](Glb& g) { g.doc["bufferViews"][0]["byteStride"] = 4; },
       "accessor 0: its stride 4 is less than an element"},
      {"NaN position", [](Glb& g) { set_float(g, 4, std::nanf("")); }, "POSITION: accessor 0: element 1 is not a finite number"},
      {"infinite position", [](Glb& g) { set_float(g, 8, INFINITY); }, "accessor 0: element 2 is not a finite number"},
      {"index past the vertices", [](Glb& g) { g.bin[38] = 7; }, "indices: accessor 1: index 1 names vertex 7 of 3"},
      {"index count not whole triangles", [](Glb& g) { g.doc["accessors"][1]["count"] = 2; },
       "2 indices are not whole triangles (a multiple of 3)"},
      {"joint out of range", [](Glb& g) { skin(g); g.bin[44 + 5] = 3; }, "mesh \"Tri\" vertex 1 names joint 3 of 1"},
      {"skin joint node missing", [](Glb& g) { skin(g); g.doc["skins"][0]["joints"] = {5}; },
       "skin 0 \"\": joint node 5 is missing"},
      {"container version 1", [](Glb& g) { g.version = 1; }, "container version 1 (only version 2 is read)"},
      {"300 morph targets",
       [](Glb& g) { g.doc["meshes"][0]["primitives"][0]["targets"] = json::array(); for (int i = 0; i < 300; ++i) g.doc["meshes"][0]["primitives"][0]["targets"].push_back({{"POSITION", 0}}); },
       "mesh 0 \"Tri\": 300 morph targets (at most 256)"},
      {"nodes that are each other's child", [](Glb& g) { g.doc["nodes"].push_back({{"name", "B"}, {"children", {0}}}); g.doc["nodes"][0]["children"] = {1}; },
       "nodes nest deeper than 100 levels, or their parents form a loop"},
      {"a chain of 150 nodes",
       [](Glb& g) { for (int i = 1; i < 150; ++i) { g.doc["nodes"][i - 1]["children"] = {i}; g.doc["nodes"].push_back({{"name", fmt::format("N{}", i)}}); } },
       "nodes nest deeper than 100 levels"},
      {"extras nested 100000 deep", [](Glb& g) { g.doc["extras"] = "@"; g.spliced = std::string(100000, '[') + std::string(100000, ']'); },
       "its JSON part: arrays and objects nest deeper than 256 levels"},
      {"a huge transform", [](Glb& g) { g.doc["nodes"][0]["translation"] = {1e300, 0, 0}; }, "node 0 \"Tri\": 1e+300 is not a finite number"},
      {"an 8192x8192 image", [](Glb& g) { image(g, 8192, 8192); }, "image 0 is 8192x8192 pixels (at most 4096 a side)"},
      {"a 2000x2000 image", [](Glb& g) { image(g, 2000, 2000); }, "image 0 (2000x2000 pixels) need more than the 64 MB a model may use"},
      {"an image whose PNG chunk claims 1 GB",
       [](Glb& g) { image(g, 2, 2, std::string(16, '\x7f')); g.bin[g.doc["bufferViews"][4]["byteOffset"].get<size_t>() + 33] = '\x3f'; },
       "image 0: a PNG chunk runs past the end of the image"},
      {"a buffer outside the folder", [](Glb& g) { g.doc["buffers"] = {{{"byteLength", 44}, {"uri", "../../../../etc/passwd"}}}; },
       "/../../../../etc/passwd\" is not a file in the model's folder"},
      {"an escape spelt in URL codes", [](Glb& g) { g.doc["images"] = {{{"uri", "%2e%2e/secret.png"}}}; },
       "/../secret.png\" is not a file in the model's folder"},
      {"a required extension the game does not read", [](Glb& g) { g.doc["extensionsRequired"] = {"EXT_meshopt_compression"}; },
       "it needs the glTF extension \"EXT_meshopt_compression\", which the game does not read"},
      {"a dequantization node of scale 0", [](Glb& g) { dequantized(g); g.doc["nodes"][1]["scale"] = {0, 0, 0}; },
       "node 1 \"TriMesh\", a dequantization node,: its scale must be one positive number for all three axes"},
      {"a dequantization node scaling each axis its own way", [](Glb& g) { dequantized(g); g.doc["nodes"][1]["scale"] = {1, 2, 1}; },
       "its scale must be one positive number for all three axes"},
      {"a dequantization node under a mesh", [](Glb& g) { dequantized(g); g.doc["nodes"][0]["mesh"] = 0; },
       "a dequantization node, has a parent with a mesh already"},
      {"a quantized mesh drawn as it is", [](Glb& g) { dequantized(g); g.doc["nodes"].push_back({{"name", "Bare"}, {"mesh", 0}}); },
       "node 2 \"Bare\": draws mesh 0 without its dequantization"},
      {"a dequantization node that is animated",
       [](Glb& g) {
         // This comes first because it makes node 1, the channel's target. The sampler borrows
         // accessors 3 and 0, which are already in the file; the expected error is about what the
         // channel moves.
         dequantized(g);
         g.doc["animations"] = {{{"channels", {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "translation"}}}}}},
                                 {"samplers", {{{"input", 3}, {"output", 0}}}}}};
       },
       "animation 0 \"\" channel 0: moves a dequantization node"},
      {"dequantized positions past the largest float",
       [](Glb& g) { dequantized(g); g.doc["nodes"][1]["translation"] = {3e38, 0, 0}; g.doc["nodes"][1]["scale"] = {3e38, 3e38, 3e38}; },
       "its dequantized positions are not finite numbers"},
      {"an absolute image path", [](Glb& g) { g.doc["images"] = {{{"uri", "/etc/hostname"}}}; }, "is not a file in the model's folder"},
  };
}

std::string file_bytes(const Case& c) {
  // Each case starts from a fresh triangle, so changes never add up.
  Glb g = triangle();
  c.change(g);
  return g.bytes();
}

// The stream is a temporary that closes at the end of its statement, so the file is complete
// before its path is returned.
std::string write(const test::TempDir& dir, const std::string& name, const std::string& bytes) {
  std::string path = (dir.path() / name).string();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// The control for the tests below: since the unchanged triangle loads, a refusal there comes from
// the one change and not from the model they share.
TEST(BrokenModelTest, TheTriangleItselfLoads) {
  test::TempDir dir;
  std::string error;
  ModelPtr model = load_model(write(dir, "tri.glb", triangle().bytes()), error);
  ASSERT_TRUE(model) << error;
  EXPECT_EQ(model->triangle_count(), 1u);
}

// Loads through a scene, so that the asset's name and the path in front of the fault are checked
// along with the fault.
TEST(BrokenModelTest, EachBrokenFileIsALoadErrorNamingFileAndFault) {
  test::TempDir dir;
  int n = 0;
  for (const Case& c : broken_cases()) {
    SCOPED_TRACE(c.name);
    // A file of its own each: models are read once per path and process.
    std::string path = write(dir, "broken" + std::to_string(n++) + ".glb", file_bytes(c));
    test::SceneFixture fx;
    try {
      fx.load(R"({"assets": {"models": {"Broken": {"file": ")" + path + R"("}}}, "objects": []})");
      ADD_FAILURE() << "loaded";
    } catch (const SceneLoadError& e) {
      // One broken file must give one problem, not a trail of errors that follow from the first.
      ASSERT_EQ(e.problems().size(), 1u);
      EXPECT_NE(e.problems()[0].find("Broken.file: cannot read \"" + path + "\": "), std::string::npos) << e.problems()[0];
      EXPECT_NE(e.problems()[0].find(c.expected), std::string::npos) << e.problems()[0];
    }
  }
}

// Each kind of integer accessor that glTF's quantization allows reads as
// the float triangle: corners (0,0,0), (1,0,0), (0,1,0) (through the
// dequantization node: times 2, moved to (1,2,3)), normals +Z, the whole
// weight on the first joint, a morph target lifting the second corner 1 m.
TEST(BrokenModelTest, IntegerAccessorsReadAsTheirValues) {
  // Full scale in each width, 255 of 255 and 65535 of 65535, so the first weight is exactly 1 in
  // both.
  const std::vector<uint8_t> weight8{255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
  const std::vector<uint16_t> weight16{65535, 0, 0, 0, 65535, 0, 0, 0, 65535, 0, 0, 0};
  // A way of storing the triangle and where its corners should then be: offset + scale * corner.
  // The defaults leave the corners where they are, which fits every kind without a dequantization
  // node.
  struct Kind {
    const char* name;
    std::function<void(Glb&)> change;
    glm::vec3 offset{0.0f};
    float scale = 1.0f;
  } kinds[] = {
      {"int16 normalised positions, 8 bytes apart",
       [](Glb& g) { store(g, "POSITION", std::vector<int16_t>{0, 0, 0, 0, 32767, 0, 0, 0, 0, 32767, 0, 0}, 5122, "VEC3", true, 8); }},
      {"uint16 positions", [](Glb& g) { store(g, "POSITION", std::vector<uint16_t>{0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}, 5123, "VEC3", false, 8); }},
      {"int8 normalised positions", [](Glb& g) { store(g, "POSITION", std::vector<int8_t>{0, 0, 0, 0, 127, 0, 0, 0, 0, 127, 0, 0}, 5120, "VEC3", true, 4); }},
      {"uint8 positions", [](Glb& g) { store(g, "POSITION", std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}, 5121, "VEC3", false, 4); }},
      {"uint8 indices", [](Glb& g) { store(g, "indices", std::vector<uint8_t>{0, 1, 2, 0}, 5121, "SCALAR", false); }},
      {"uint32 indices", [](Glb& g) { store(g, "indices", std::vector<uint32_t>{0, 1, 2}, 5125, "SCALAR", false); }},
      {"int8 normalised normals", [](Glb& g) { store(g, "NORMAL", std::vector<int8_t>{0, 0, 127, 0, 0, 0, 127, 0, 0, 0, 127, 0}, 5120, "VEC3", true, 4); }},
      {"int16 normals a little short of unit length",
       [](Glb& g) { store(g, "NORMAL", std::vector<int16_t>{0, 0, 30000, 0, 0, 0, 30000, 0, 0, 0, 30000, 0}, 5122, "VEC3", true, 8); }},
      {"uint8 weights", [&](Glb& g) { skin(g); store(g, "WEIGHTS_0", weight8, 5121, "VEC4", true); }},
      {"uint16 weights and joints",
       [&](Glb& g) { skin(g); store(g, "WEIGHTS_0", weight16, 5123, "VEC4", true); store(g, "JOINTS_0", std::vector<uint16_t>(12, 0), 5123, "VEC4", false); }},
      {"a morph target of int16 normalised deltas",
       [](Glb& g) {
         // Three rows of 8 bytes make the 24. The sixth number is the y of the second row, so
         // corner 1 alone rises, by 32767 / 32767 = 1.
         int a = g.accessor(g.append(std::vector<int16_t>{0, 0, 0, 0, 0, 32767, 0, 0, 0, 0, 0, 0}), 24, 5122, 3, "VEC3");
         g.doc["bufferViews"].back()["byteStride"] = 8;
         g.doc["accessors"][a]["normalized"] = true;
         g.doc["meshes"][0]["primitives"][0]["targets"] = {{{"POSITION", a}}};
       }},
      {"a dequantization node", dequantized, glm::vec3(1, 2, 3), 2.0f},
      {"a dequantization node over a morph target of int16 normalised deltas",
       [](Glb& g) {
         dequantized(g);
         // The node's scale applies to the deltas, but its translation must not: 16384 / 32767 is
         // about 0.50002, and times 2 it is 1.00003, within the 1e-4 allowed below. An added
         // translation would make it about 3.
         int a = g.accessor(g.append(std::vector<int16_t>{0, 0, 0, 0, 0, 16384, 0, 0, 0, 0, 0, 0}), 24, 5122, 3, "VEC3");
         g.doc["bufferViews"].back()["byteStride"] = 8;
         g.doc["accessors"][a]["normalized"] = true;
         g.doc["meshes"][0]["primitives"][0]["targets"] = {{{"POSITION", a}}};
       },
       glm::vec3(1, 2, 3), 2.0f},
  };
  test::TempDir dir;
  int n = 0;
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    Glb g = triangle();
    k.change(g);
    std::string error;
    ModelPtr model = load_model(write(dir, "kind" + std::to_string(n++) + ".glb", g.bytes()), error);
    ASSERT_TRUE(model) << error;
    EXPECT_EQ(model->find_node("Tri/TriMesh"), -1);  // folded into its parent
    const int tri = model->find_node("Tri");
    // A missing node is -1, which must be caught before it is cast to an unsigned index.
    ASSERT_GE(tri, 0);
    ASSERT_TRUE(model->nodes[static_cast<size_t>(tri)].mesh);
    const Mesh& mesh = *model->nodes[static_cast<size_t>(tri)].mesh;
    ASSERT_EQ(mesh.vertex_count(), 3u);
    // The corner order has to survive every index width; the fourth uint8 index is padding outside
    // the count of 3.
    EXPECT_EQ(mesh.triangles(0), (std::vector<uint32_t>{0, 1, 2}));
    const glm::vec3 corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (size_t v = 0; v < 3; ++v) {
      // With the dequantization node, corner 1 must be at (1, 2, 3) + 2 * (1, 0, 0) = (3, 2, 3).
      EXPECT_LT(glm::distance(mesh.vertices()[v], k.offset + k.scale * corners[v]), 1e-4f) << v;
      // Judged by the document, because just the kinds that store normals say what they should be.
      // The int16 ones are 30000 / 32767, about 0.916 long, so the tight tolerance also shows that
      // they are brought to unit length.
      if (g.doc["meshes"][0]["primitives"][0]["attributes"].contains("NORMAL")) {
        EXPECT_LT(glm::distance(mesh.normals()[v], glm::vec3(0, 0, 1)), 1e-6f) << v;
      }
      if (!mesh.bone_weights().empty()) {
        // Compared exactly: the stored weights are full scale, so no rounding is expected. All
        // joints are 0, the one joint of the skin.
        EXPECT_EQ(mesh.bone_weights()[v].joints, glm::uvec4(0));
        EXPECT_EQ(mesh.bone_weights()[v].weights, glm::vec4(1, 0, 0, 0));
      }
    }
    // Only the morph target kinds have a blend shape, and both must give the same lift of 1 m to
    // corner 1.
    if (mesh.blend_shape_count() > 0) {
      EXPECT_NEAR(mesh.blend_shape(0).positionDeltas[1].y, 1.0f, 1e-4f);
    }
  }
}

TEST(BrokenModelTest, AnEmbeddedImageBecomesItsMaterialsTexture) {
  test::TempDir dir;
  Glb g = triangle();
  // Red and green in the top row, blue and white in the bottom one. The white pixel's alpha is
  // 0x80, 128 of 255, which shows that alpha is read from the file too. The length is given
  // because the pixels contain zero bytes.
  image(g, 2, 2, std::string("\xff\0\0\xff" "\0\xff\0\xff" "\0\0\xff\xff" "\xff\xff\xff\x80", 16));
  std::string error;
  ModelPtr model = load_model(write(dir, "painted.glb", g.bytes()), error);
  ASSERT_TRUE(model) << error;
  ASSERT_EQ(model->materials.size(), 1u);
  const TexturePtr& texture = model->materials[0].baseColorTexture;
  ASSERT_TRUE(texture);
  ASSERT_EQ(texture->width(), 2);
  // The file's first row is the top of the image, our row 1.
  EXPECT_EQ(texture->pixel(0, 1), Color(1, 0, 0, 1));
  EXPECT_NEAR(texture->pixel(1, 0).a, 128 / 255.0f, 1e-3f);
}

TEST(BrokenModelTest, BuffersInTheModelsFolderAndDataUrisLoad) {
  test::TempDir dir;
  Glb g = triangle();
  // The triangle has 104 bytes. 108 divides by both 3 and 4, so the base64 text needs no = at its
  // end and the file holds exactly the declared length.
  g.bin.resize(108);  // whole groups of 3 bytes for base64, of 4 for the chunk
  std::filesystem::create_directories(dir.path() / "parts");
  std::ofstream(dir.path() / "parts" / "tri.bin", std::ios::binary) << g.bin;
  Glb external = g;
  // With bin empty, bytes() writes no BIN chunk, so the geometry can come from nowhere but the
  // uri.
  external.bin.clear();
  // The path is relative to the folder of the .glb, where parts/ was made above.
  external.doc["buffers"] = {{{"byteLength", g.bin.size()}, {"uri", "parts/tri.bin"}}};
  static const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  for (size_t i = 0; i < g.bin.size(); i += 3) {
    // Three bytes make 24 bits, split below into four groups of 6 with the highest first. The
    // casts matter: a plain char may be negative and would fill the upper bits with ones.
    uint32_t n = static_cast<uint8_t>(g.bin[i]) << 16 | static_cast<uint8_t>(g.bin[i + 1]) << 8 | static_cast<uint8_t>(g.bin[i + 2]);
    for (int k = 3; k >= 0; --k) encoded += kBase64[(n >> (6 * k)) & 63];
  }
  // Copied from the external model, so the two differ in the uri alone.
  Glb data = external;
  data.doc["buffers"][0]["uri"] = "data:application/octet-stream;base64," + encoded;
  for (const Glb* file : {&external, &data}) {
    std::string error;
    ModelPtr model = load_model(write(dir, "tri.glb", file->bytes()), error);
    ASSERT_TRUE(model) << error;
    EXPECT_EQ(model->triangle_count(), 1u);
  }
}

// The files that declare gigabytes are refused by the budget before any
// large allocation: with the address space capped at what the process
// already has plus the budget and a margin, each is still refused for what
// it is, not for a failed allocation.
TEST(BrokenModelTest, RefusedFilesStayWithinTheMemoryBudget) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory makes address-space limits meaningless";
#endif
  test::TempDir dir;
  for (const Case& c : broken_cases()) {
    std::string name = c.name;
    // Picks the cases that declare large counts or images by their names. A new case of that sort
    // needs "count" or "image" in its name to be tried here.
    if (name.find("count") == std::string::npos && name.find("image") == std::string::npos) continue;
    SCOPED_TRACE(name);
    // One name can serve all cases because each file is loaded in a child of its own, so no
    // process loads it twice.
    std::string path = write(dir, "big.glb", file_bytes(c));
    // The limit is set in a child because it could not be raised again afterwards: the hard limit
    // is lowered as well, and the test process needs its memory for the cases that follow.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      long pages = 0;
      std::ifstream("/proc/self/statm") >> pages;
      // The present address space plus 96 MB, which leaves 32 MB over the model's budget of 64 for
      // the loader's other needs.
      rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (96u << 20);
      rlimit r{limit, limit};
      if (setrlimit(RLIMIT_AS, &r) != 0) _exit(3);
      std::string error;
      ModelPtr model = load_model(path, error);
      // The message is compared inside the child, and the exit code carries the answer: 0 refused
      // for the expected fault, 1 loaded or refused for another, 3 no limit could be set. _exit
      // keeps the child out of the parent's remaining tests and clean-up.
      _exit(!model && error.find(c.expected) != std::string::npos ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal fails here as well, since it has no exit code to read.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
}

}  // namespace
}  // namespace mb
