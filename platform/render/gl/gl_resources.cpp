/*
 * Builds the GL programs and keeps GPU copies of meshes and textures in step with their CPU
 * sources. A lookup through mesh() or texture() finds the entry by the source's address, compares
 * versions and uploads only when they differ, so an unchanged source costs a map lookup. Mesh data
 * passes through shared scratch vectors into one interleaved vertex buffer and one index buffer
 * per mesh, recorded in that mesh's vertex array. Instance matrices live in a single buffer shared
 * by the vertex arrays: fill_instances writes them, then point_instances aims a mesh at its first
 * matrix before it is drawn. Buffer sizes and uploads go through counters_, while resident_bytes
 * works from the capacities kept here.
 */
#include "platform/render/gl/gl_resources.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/render/procedural_textures.h"

namespace mb {

namespace {

// Throws with the driver's log when a shader or program failed to build; the
// GL entry points are passed in because shaders and programs have their own.
template <class GetInt, class GetLog, class Delete>
void check_built(GLuint id, GLenum status, GetInt get_int, GetLog get_log, Delete destroy, const char* label,
                 const char* verb) {
  GLint ok = 0;
  get_int(id, status, &ok);
  if (ok) return;
  // Zero-filled, so the message still ends cleanly when the driver writes no log; a longer log is
  // cut at 2047 characters.
  char log[2048] = {};
  get_log(id, sizeof log, nullptr, log);
  // Deleted only after the log has been read, since the log goes with the object.
  destroy(id);
  throw std::runtime_error(std::string("shader \"") + label + "\" does not " + verb + ": " + log);
}

GLuint compile(GLenum stage, const char* source, const char* label) {
  GLuint shader = glCreateShader(stage);
  // GL joins the strings in order; the prelude comes first because a #version line has to precede
  // all other code.
  const char* parts[] = {kGlslPrelude, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  check_built(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, label, "compile");
  return shader;
}

}  // namespace

GLuint link_program(const char* vertexSource, const char* fragmentSource, const char* label) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, label);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, label);
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Deleting an attached shader only marks it, so the program keeps both stages until it is
  // deleted itself.
  glDeleteShader(vs);
  glDeleteShader(fs);
  check_built(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram, label, "link");
  return program;
}

namespace {

// Links the program of one shader kind, looks up its uniforms once, and fixes its sampler units
// here so that drawing only has to bind textures. A uniform the program lacks gives location -1,
// which GL ignores when it is set.
GpuProgram build_program(ShaderKind kind) {
  const ShaderSource& source = shader_source(kind);
  GpuProgram p;
  p.id = link_program(source.vertex, source.fragment, std::string(Shader(kind).name()).c_str());
  auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
  p.viewProjection = at("uViewProjection");
  p.shadowMatrix = at("uShadowMatrix");
  p.shadowOn = at("uShadowOn");
  p.shadowTexel = at("uShadowTexel");
  p.skyColor = at("uSkyColor");
  p.groundColor = at("uGroundColor");
  p.cameraPosition = at("uCameraPosition");
  // A sky stands for what is infinitely far, so the scene's fog never reaches
  // it: its program leaves the fog switch at its linked value, off.
  p.fog = kind == ShaderKind::Sky ? -1 : at("uFog");
  p.fogColor = at("uFogColor");
  p.fogDensity = at("uFogDensity");
  p.directionalCount = at("uDirectionalCount");
  p.directionalDirection = at("uDirectionalDirection");
  p.directionalColor = at("uDirectionalColor");
  p.pointCount = at("uPointCount");
  p.pointPosition = at("uPointPosition");
  p.pointColor = at("uPointColor");
  p.pointRange = at("uPointRange");
  // glUniform1i writes to the program in use, so this has to come before the sampler assignments
  // below.
  glUseProgram(p.id);
  // Unit 0 is "_MainTex" of image passes; material textures take 1, 2, ...
  GLint unit = Shader(kind).image_pass() ? 1 : 0;
  // Both vectors get one entry per property, so they stay parallel to source.properties. For a
  // float followed by two textures the units are -1, 0, 1, or -1, 1, 2 in an image pass. A program
  // that samples the shadow map has to keep its material textures below unit 7.
  for (const PropertyDecl& prop : source.properties) {
    GLint location = at(prop.name);
    p.propertyLocations.push_back(location);
    bool texture = prop.kind == PropertyKind::Texture;
    p.textureUnits.push_back(texture ? unit : -1);
    if (texture) glUniform1i(location, unit++);
  }
  if (GLint shadow = at("uShadowMap"); shadow >= 0) glUniform1i(shadow, kShadowTextureUnit);
  if (Shader(kind).image_pass()) {
    p.mainTexture = at("_MainTex");
    glUniform1i(p.mainTexture, 0);
  }
  glUseProgram(0);
  return p;
}

// Room for the instance matrices of a busy level frame (all passes), so that
// steady frames never re-create the buffer.
constexpr size_t kInitialInstances = 4096;

// A buffer that has to grow again (or is made for a changing mesh) gets half
// as much room more.
size_t grown(size_t capacity, size_t needed, bool changing) {
  // A first allocation for 100 items gives 100, or 150 when changing. Growing from 100 to hold 120
  // gives 150, while growing to hold 400 gives exactly 400.
  if (capacity == 0) return changing ? needed + needed / 2 : needed;
  return std::max(needed, capacity + capacity / 2);
}

}  // namespace

GlResources::GlResources() {
  glGenBuffers(1, &instanceBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  instanceCapacity_ = kInitialInstances;
  // Storage only, 4096 matrices of 64 bytes; the contents arrive through fill_instances.
  counters_.buffer_data(GL_ARRAY_BUFFER, instanceCapacity_ * sizeof(glm::mat4), nullptr, GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  depthProgram_ = link_program(depth_shader_source().vertex, depth_shader_source().fragment, "Depth");
  depthViewProjection_ = glGetUniformLocation(depthProgram_, "uViewProjection");
  // The enum value is the array index, as in program(), so shader kinds have to run from 0 without
  // gaps.
  for (int k = 0; k < kShaderKindCount; ++k) programs_[static_cast<size_t>(k)] = build_program(static_cast<ShaderKind>(k));
  // The map's shared pointers keep these sources alive, so collect_garbage never drops their GPU
  // copies. Each is uploaded when builtin_texture first asks for it.
  builtinTextures_["White"] = make_solid_texture("White", Color(1, 1, 1, 1));
  builtinTextures_["Black"] = make_solid_texture("Black", Color(0, 0, 0, 1));
  builtinTextures_["Bump"] = make_solid_texture("Bump", Color(0.5f, 0.5f, 1.0f, 1.0f));
}

GlResources::~GlResources() {
  for (auto& [key, gpu] : meshes_) {
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vertexBuffer);
    glDeleteBuffers(1, &gpu.indexBuffer);
  }
  for (auto& [key, gpu] : textures_) glDeleteTextures(1, &gpu.id);
  for (GpuProgram& p : programs_) glDeleteProgram(p.id);
  glDeleteProgram(depthProgram_);
  glDeleteBuffers(1, &instanceBuffer_);
}

// GL 3.3 has no base-instance draw call, so the starting instance is put into the attribute
// offsets instead. Instance 10, column 2 starts at byte 10 * 64 + 2 * 16 = 672. The pointer call
// records whichever array buffer is bound, hence the bind first; that buffer stays bound
// afterwards.
void GlResources::point_instances(GLuint vao, size_t firstInstance) const {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(kInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                          reinterpret_cast<void*>(firstInstance * sizeof(glm::mat4) + c * sizeof(glm::vec4)));
}

void GlResources::fill_instances(size_t first, const glm::mat4* matrices, size_t count) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // Growing gives the same buffer name new storage, so vertex arrays that already point at it stay
  // valid, but matrices written earlier are lost. Needing 5000 with room for 4096 makes room for
  // 6144.
  if (first + count > instanceCapacity_) {
    instanceCapacity_ = grown(instanceCapacity_, first + count, false);
    counters_.buffer_data(GL_ARRAY_BUFFER, instanceCapacity_ * sizeof(glm::mat4), nullptr, GL_STREAM_DRAW);
  }
  counters_.buffer_sub_data(GL_ARRAY_BUFFER, first * sizeof(glm::mat4), count * sizeof(glm::mat4), matrices);
}

// Counts allocated room rather than the part in use, so a mesh that shrinks still counts at its
// largest size.
uint64_t GlResources::resident_bytes() const {
  uint64_t bytes = instanceCapacity_ * sizeof(glm::mat4);
  for (const auto& [key, gpu] : meshes_)
    bytes += gpu.vertexCapacity * kVertexFloats * sizeof(float) + gpu.indexCapacity * sizeof(uint32_t);
  for (const auto& [key, gpu] : textures_) bytes += gpu.bytes;
  return bytes;
}

// The reference points into the map: adding other meshes leaves it valid, but collect_garbage may
// erase the entry. An upload also leaves no vertex array bound, so look the mesh up before binding
// one for drawing.
const GpuMesh& GlResources::mesh(const std::shared_ptr<Mesh>& mesh, bool changing) {
  GpuMesh& gpu = meshes_[mesh.get()];
  // Only the versions are reset; the GL objects and their capacities are kept and reused for the
  // new mesh.
  if (gpu.source.lock() != mesh) gpu.version = gpu.topologyVersion = 0;  // new entry, or an address reused
  if (gpu.version != mesh->version()) {
    gpu.source = mesh;
    upload(gpu, *mesh, changing);
  }
  return gpu;
}

// Position, normal, uv and colour interleaved: 12 floats per vertex; the
// instance matrices come from the shared instance buffer (one per instance).
void GlResources::create_vertex_array(GpuMesh& gpu) {
  glGenVertexArrays(1, &gpu.vao);
  glGenBuffers(1, &gpu.vertexBuffer);
  glGenBuffers(1, &gpu.indexBuffer);
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  // The index buffer binding is part of the vertex array, so later uploads and draws get it by
  // binding the vertex array alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  const GLsizei stride = kVertexFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  // A mat4 attribute takes four vec4 locations, one per column. Divisor 1 advances them once per
  // instance instead of once per vertex.
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(kInstanceAttribute + c);
    glVertexAttribDivisor(kInstanceAttribute + c, 1);
  }
  point_instances(gpu.vao, 0);
  // point_instances left the shared instance buffer bound; vertex writes must not land there.
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
}

// Refreshes normals, packs the vertices, computes the bounds, then writes the buffers, touching
// indices only when the topology changed. The vertex array is bound throughout because
// upload_indices reaches the index buffer through it.
void GlResources::upload(GpuMesh& gpu, Mesh& mesh, bool changing) {
  if (mesh.normals_stale()) mesh.recalculate_normals();
  if (!gpu.vao) create_vertex_array(gpu);
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  const size_t n = mesh.vertex_count();
  vertexScratch_.resize(n * kVertexFloats);
  const glm::vec4 white(1.0f);
  // Colours are optional: unless there is exactly one per vertex, every vertex gets white. Normals
  // and uvs have no such fallback and need an entry for each vertex.
  const bool colored = mesh.colors().size() == n;
  // Starting from the first vertex keeps the origin out of the bounds of a mesh that lies away
  // from it; an empty mesh gets a zero-sized box at the origin.
  glm::vec3 low(n ? mesh.vertices()[0] : glm::vec3(0.0f)), high = low;
  for (size_t i = 0; i < n; ++i) {
    low = glm::min(low, mesh.vertices()[i]);
    high = glm::max(high, mesh.vertices()[i]);
    float* v = &vertexScratch_[i * kVertexFloats];
    std::memcpy(v, &mesh.vertices()[i], 3 * sizeof(float));
    std::memcpy(v + 3, &mesh.normals()[i], 3 * sizeof(float));
    std::memcpy(v + 6, &mesh.uvs()[i], 2 * sizeof(float));
    std::memcpy(v + 8, colored ? &mesh.colors()[i] : &white, 4 * sizeof(float));
  }
  // The sphere goes round the bounding box, so it holds every vertex but may be larger than the
  // tightest one. Corners (0,0,0) and (2,4,4) give centre (1,2,2) and radius 3.
  gpu.center = (low + high) * 0.5f;
  gpu.radius = glm::length(high - low) * 0.5f;
  const GLsizeiptr vertexBytes = static_cast<GLsizeiptr>(vertexScratch_.size() * sizeof(float));
  if (n > gpu.vertexCapacity) {
    gpu.vertexCapacity = grown(gpu.vertexCapacity, n, changing);
    // New storage discards the old contents, which is fine because all vertices are written again
    // just below.
    counters_.buffer_data(GL_ARRAY_BUFFER, gpu.vertexCapacity * kVertexFloats * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
  }
  counters_.buffer_sub_data(GL_ARRAY_BUFFER, 0, static_cast<size_t>(vertexBytes), vertexScratch_.data());
  // A mesh whose vertices move but whose triangles stay the same skips the index upload.
  if (gpu.topologyVersion != mesh.topology_version()) upload_indices(gpu, mesh, changing);
  // Unbound so that a later index buffer bind elsewhere cannot change this mesh's vertex array.
  glBindVertexArray(0);
  gpu.version = mesh.version();
}

// Joins the triangle lists of all submeshes into one index buffer and notes where each begins.
// Lists of 6 and 9 indices become the ranges {0, 6} and {6, 9}; an empty list keeps its place with
// count 0, so range numbers match submesh numbers.
void GlResources::upload_indices(GpuMesh& gpu, const Mesh& mesh, bool changing) {
  indexScratch_.clear();
  gpu.subMeshes.clear();
  for (size_t m = 0; m < mesh.sub_mesh_count(); ++m) {
    const auto& list = mesh.triangles(m);
    gpu.subMeshes.push_back({static_cast<GLsizei>(indexScratch_.size()), static_cast<GLsizei>(list.size())});
    indexScratch_.insert(indexScratch_.end(), list.begin(), list.end());
  }
  const GLsizeiptr indexBytes = static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(uint32_t));
  if (indexScratch_.size() > gpu.indexCapacity) {
    gpu.indexCapacity = grown(gpu.indexCapacity, indexScratch_.size(), changing);
    counters_.buffer_data(GL_ELEMENT_ARRAY_BUFFER, gpu.indexCapacity * sizeof(uint32_t), nullptr, GL_DYNAMIC_DRAW);
  }
  counters_.buffer_sub_data(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<size_t>(indexBytes), indexScratch_.data());
  gpu.topologyVersion = mesh.topology_version();
}

// Leaves the texture bound only when it had to upload, so callers have to bind the returned id
// themselves. An upload replaces the binding of the active texture unit.
GLuint GlResources::texture(const std::shared_ptr<Texture>& texture) {
  GpuTexture& gpu = textures_[texture.get()];
  if (gpu.source.lock() != texture) gpu.version = 0;
  if (gpu.version != texture->version()) {
    gpu.source = texture;
    upload(gpu, *texture);
  }
  return gpu.id;
}

void GlResources::upload(GpuTexture& gpu, const Texture& texture) {
  if (!gpu.id) glGenTextures(1, &gpu.id);
  glBindTexture(GL_TEXTURE_2D, gpu.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The format is plain RGBA8, not an sRGB one, so sampling returns the stored values and any
  // conversion to linear is left to the shader.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture.pixels().data());
  const uint64_t level0 = static_cast<uint64_t>(texture.width()) * static_cast<uint64_t>(texture.height()) * 4;
  counters_.uploaded(level0);
  // Each mipmap level has a quarter of the texels of the one before, and the sum approaches 4/3 of
  // the first: 256 x 256 takes 262144 bytes, counted as 349525 in all.
  gpu.bytes = level0 * 4 / 3;  // with its mipmaps
  bool linear = texture.filter == TextureFilter::Linear;
  glGenerateMipmap(GL_TEXTURE_2D);
  // Nearest filtering reads only the full-size level, so the mipmaps serve linear textures. Filter
  // and wrap are applied only during an upload.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  GLint wrap = texture.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  gpu.version = texture.version();
}

// An unknown name falls back to white, which leaves a colour multiplied by it unchanged.
GLuint GlResources::builtin_texture(const std::string& name) {
  auto it = builtinTextures_.find(name);
  return it == builtinTextures_.end() ? texture(builtinTextures_["White"]) : texture(it->second);
}

// Meshes and textures whose last owner has gone lose their GL objects along with their entries.
// References from mesh() and ids from texture() for such sources are invalid afterwards.
void GlResources::collect_garbage() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (!it->second.source.expired()) {
      ++it;
      continue;
    }
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vertexBuffer);
    glDeleteBuffers(1, &it->second.indexBuffer);
    // erase returns the next entry, so the loop advances here without a separate step.
    it = meshes_.erase(it);
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (!it->second.source.expired()) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &it->second.id);
    it = textures_.erase(it);
  }
}

}  // namespace mb
