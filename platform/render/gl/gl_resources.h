#pragma once
// GPU copies of meshes and textures, and the compiled built-in programs.
// Needs a current GL context from construction to destruction.
//
// Meshes and textures are looked up by address and re-uploaded when their
// `version()` changes. A cached entry keeps a weak reference to its source,
// so an address reused by a new mesh is noticed, and entries whose source
// has gone are released by `collect_garbage()`. A buffer that has to grow
// again grows by half more than it needs, so a mesh that changes size (a
// merged batch gaining a member) is not re-created each time.

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/gl/gl_api.h"

#include "platform/render/gl/gl_counters.h"
#include "platform/render/gl/gl_shader_sources.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace mb {

// Compiles and links a GL program; throws std::runtime_error naming `label`
// and quoting the driver's log when a stage does not compile or link.
GLuint link_program(const char* vertexSource, const char* fragmentSource, const char* label);

constexpr GLuint kInstanceAttribute = 4;  // a mat4: locations 4..7
constexpr GLint kShadowTextureUnit = 7;
constexpr size_t kVertexFloats = 12;

struct GpuMesh {
  std::weak_ptr<const Mesh> source;
  uint64_t version = 0;
  uint64_t topologyVersion = 0;
  GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
  size_t vertexCapacity = 0, indexCapacity = 0;
  struct Range {
    GLsizei first = 0;  // in indices
    GLsizei count = 0;
  };
  std::vector<Range> subMeshes;
  glm::vec3 center{0.0f};  // a sphere round every vertex, in the mesh's own space
  float radius = 0.0f;
};

struct GpuProgram {
  GLuint id = 0;
  std::vector<GLint> propertyLocations;  // parallel to the shader's property list
  std::vector<GLint> textureUnits;       // unit per property (-1: not a texture)
  // Locations of the engine's own uniforms (-1 when the program lacks one).
  GLint viewProjection = -1, cameraPosition = -1;
  GLint shadowMatrix = -1, shadowOn = -1, shadowTexel = -1, skyColor = -1, groundColor = -1;
  GLint fog = -1, fogColor = -1, fogDensity = -1;
  GLint directionalCount = -1, directionalDirection = -1, directionalColor = -1;
  GLint pointCount = -1, pointPosition = -1, pointColor = -1, pointRange = -1;
  GLint mainTexture = -1;  // "_MainTex" of image passes: the image so far
};

class GlResources {
 public:
  // Throws std::runtime_error with the compiler's log if a program fails.
  GlResources();
  ~GlResources();
  GlResources(const GlResources&) = delete;
  GlResources& operator=(const GlResources&) = delete;

  // `changing`: the mesh is rebuilt with other sizes as the frames go (a
  // merged batch), so its buffers get room to grow from the start.
  const GpuMesh& mesh(const std::shared_ptr<Mesh>& mesh, bool changing = false);
  GLuint texture(const std::shared_ptr<Texture>& texture);
  const GpuProgram& program(ShaderKind kind) const { return programs_[static_cast<int>(kind)]; }
  GLuint builtin_texture(const std::string& name);  // "White", "Black", "Bump"
  // Instance matrices of a frame go here; `point_instances` makes a mesh's
  // VAO (left bound) read them from instance `firstInstance` on.
  GLuint instance_buffer() const { return instanceBuffer_; }
  void point_instances(GLuint vao, size_t firstInstance) const;
  // Writes `matrices` at instance `first` on; the buffer grows (keeping
  // nothing: call before the frame's first draw from it) only past its room.
  void fill_instances(size_t first, const glm::mat4* matrices, size_t count);
  GlCounters& counters() { return counters_; }
  // Bytes of the buffers and textures held here.
  uint64_t resident_bytes() const;
  GLuint depth_program() const { return depthProgram_; }
  GLint depth_view_projection() const { return depthViewProjection_; }
  // Releases GPU copies whose source has gone.
  void collect_garbage();

 private:
  struct GpuTexture {
    std::weak_ptr<const Texture> source;
    uint64_t version = 0;
    GLuint id = 0;
    uint64_t bytes = 0;
  };
  void create_vertex_array(GpuMesh& gpu);
  void upload(GpuMesh& gpu, Mesh& mesh, bool changing);
  void upload_indices(GpuMesh& gpu, const Mesh& mesh, bool changing);  // the mesh's VAO bound
  void upload(GpuTexture& gpu, const Texture& texture);

  GlCounters counters_;
  std::array<GpuProgram, kShaderKindCount> programs_;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  std::unordered_map<std::string, std::shared_ptr<Texture>> builtinTextures_;
  GLuint instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
  GLuint depthProgram_ = 0;
  GLint depthViewProjection_ = -1;
  std::vector<float> vertexScratch_;
  std::vector<uint32_t> indexScratch_;
};

}  // namespace mb
