// Renderer benchmarks.
//
//   BM_BlendShapeMorph/N  one skinned renderer of N vertices and four blend
//                         shapes whose weights change every frame: the CPU
//                         morph of one frame.
//   BM_RenderFrame/N      one frame (scene step plus drawing, finished with
//                         glFinish) of N lit boxes in four materials under a
//                         directional light. Needs a display (run under
//                         xvfb-run); skipped without one. Informational only.
//   BM_RenderFrame/level-STAGE/WxH  the drawing of one frame (render phase
//                         plus glFinish) of the level scene at a moment of a
//                         stage, reached by playing a full-level script, at
//                         540x960 and at 1080x2400. Counters, from one counted
//                         frame (the GL's pipeline statistics): draw calls,
//                         triangles and vertices of every pass, fragment
//                         shader invocations per output pixel of the main
//                         pass (fragsPerPx) and of the shadow and post passes,
//                         GPU memory resident (gpuMB), bytes uploaded
//                         (uploadKB) and buffers created or resized in a
//                         steady frame (bufferStores). Needs a display; run it
//                         with LP_NUM_THREADS=1 and =3 for Mesa's one and three
//                         rasteriser threads.
//   BM_LoadModels         reading every model of assets/models/ (no cache).
//   BM_LoadLevelScene     loading scenes/level.json with all its models (the
//                         per-process model cache warm after the first).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <unistd.h>

#include "platform/render/camera.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/gl_window.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/render_system.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/runtime/scene.h"
#include "platform/input/input_script.h"
#include "platform/model/model.h"
#include "platform/ui/script_hooks.h"

namespace {

// The process id in the directory name keeps the settings of benchmark programs running at the
// same time apart.
mb::SceneOptions bench_options() {
  mb::SceneOptions options;
  options.settingsDirectory = std::filesystem::temp_directory_path() / ("mixblast-bench-" + std::to_string(getpid()));
  return options;
}

// A plane grid of about `vertices` vertices with four procedural shapes.
mb::MeshPtr morph_mesh(int vertices) {
  // The grid is as near square as whole numbers allow: 20000 gives a side of 141 and 20000 / 141 =
  // 141 for the other. Both are held to at least 2, so tiny or zero counts still give a grid and
  // the division is never by zero.
  int side = std::max(2, static_cast<int>(std::sqrt(static_cast<double>(vertices))));
  mb::MeshPtr mesh = mb::make_plane({10, 10}, side, std::max(2, vertices / side));
  for (int s = 0; s < 4; ++s) {
    std::vector<glm::vec3> deltas(mesh->vertex_count());
    // Each shape moves vertices along y only, in a sine wave over the vertex index; adding the
    // shape number shifts the wave, so the four shapes differ.
    for (size_t i = 0; i < deltas.size(); ++i) deltas[i] = glm::vec3(0, std::sin(0.01f * static_cast<float>(i) + s), 0);
    mesh->add_blend_shape("Shape" + std::to_string(s), std::move(deltas));
  }
  return mesh;
}

// Each iteration sets new weights and then asks for the baked mesh, so the loop covers the weight
// changes and the morph they call for, without a scene step or drawing.
void BM_BlendShapeMorph(benchmark::State& state) {
  mb::Scene scene(bench_options());
  mb::GameObject& body = scene.create_object("Body");
  auto* skinned = body.add<mb::SkinnedMeshRenderer>();
  skinned->set_shared_mesh(morph_mesh(static_cast<int>(state.range(0))));
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.016f;
    // Weights swing between 0 and 100, one radian apart from shape to shape. On the first pass
    // shape 0 gets about 50 + 50 * 0.016 = 50.8.
    for (int s = 0; s < 4; ++s) skinned->set_blend_shape_weight(s, 50.0f + 50.0f * std::sin(t + s));
    benchmark::DoNotOptimize(skinned->baked_mesh()->vertices().data());
  }
  // Counting vertices as items makes the report give vertices morphed per second.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(skinned->shared_mesh()->vertex_count()));
}
BENCHMARK(BM_BlendShapeMorph)->Arg(20000);

// Fills the scene with a wall of boxes facing a camera 30 units away. All share one cube mesh and
// take the four materials in turn, so 500 boxes give 125 to each material.
void build_boxes(mb::Scene& scene, int count) {
  mb::RenderAssets& assets = scene.system<mb::RenderSystem>().assets();
  mb::MaterialPtr materials[4];
  for (int m = 0; m < 4; ++m) {
    materials[m] = assets.create_material(mb::Shader(), "Box" + std::to_string(m));
    materials[m]->set_color(mb::Color(0.3f + 0.2f * m, 0.8f - 0.15f * m, 0.5f, 1.0f));
  }
  mb::MeshPtr cube = assets.find_mesh("Cube");
  // Rounding up makes room for every box: 500 gives a side of 23, with columns from x = -16.5 to
  // 16.5 and the last row only partly filled.
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  for (int i = 0; i < count; ++i) {
    mb::GameObject& box = scene.create_object("Box" + std::to_string(i));
    box.set_position({(i % side - side / 2) * 1.5f, (i / side - side / 2) * 1.5f, -20.0f});
    box.set_euler_angles({15.0f * i, 7.0f * i, 0});
    box.add<mb::MeshFilter>()->set_shared_mesh(cube);
    box.add<mb::MeshRenderer>()->set_shared_material(materials[i % 4]);
  }
  mb::GameObject& eye = scene.create_object("Eye");
  eye.set_tag("MainCamera");
  eye.set_position({0, 0, 10});
  eye.add<mb::Camera>();
  mb::GameObject& sun = scene.create_object("Sun");
  sun.set_euler_angles({-40, 30, 0});
  sun.add<mb::Light>();
}

void BM_RenderFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run to measure GL frames");
    return;
  }
  mb::GlWindow window;
  std::string error;
  if (!window.open("render bench", {540, 960}, false, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Turns off the wait for vertical sync, so a buffer swap cannot hold a frame back to the
  // display's refresh rate.
  SDL_GL_SetSwapInterval(0);
  {
    // Renderer and scene live in a scope inside the window's, so both are destroyed while the
    // window still exists. The backend is detached before that, while both are alive.
    mb::GlRenderer renderer;
    mb::Scene scene(bench_options());
    build_boxes(scene, static_cast<int>(state.range(0)));
    // The drawable size is in pixels and can differ from the requested window size on high-density
    // displays, so input and renderer are both given the real one.
    glm::ivec2 size = window.drawable_size();
    scene.input().set_screen_size(glm::vec2(size));
    renderer.set_output_size(size);
    scene.system<mb::RenderSystem>().set_backend(&renderer);
    scene.step(1.0 / 60.0);  // uploads
    // Waits for the first frame's GL work, so that none of it spills into the timed loop.
    glFinish();
    for (auto _ : state) {
      scene.step(1.0 / 60.0);
      // GL commands may still be queued when the step returns; waiting for them puts the GPU's
      // work inside the measured frame.
      glFinish();
    }
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    scene.system<mb::RenderSystem>().set_backend(nullptr);
  }
}
BENCHMARK(BM_RenderFrame)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace


namespace {

const std::string kSourceDir = MB_SOURCE_DIR;

// One row of the level benchmarks: the stage ends the benchmark's name and the script completes a
// file name. The "stirring" row becomes BM_RenderFrame/level-stirring and plays
// level-full-fight.json up to 18 s. Several stages can share one script at different times.
struct LevelMoment {
  const char* stage;
  const char* script;
  double seconds;  // run time
};

const LevelMoment kMoments[] = {
    {"opening", "fight", 2.0},  {"stirring", "fight", 18.0}, {"mixing-bar", "fight", 31.0}, {"fight", "fight", 44.0},
    {"freeze", "freeze", 45.0}, {"fire", "fire", 46.0},      {"monkeys", "monkeys", 44.0},
};

void BM_RenderLevel(benchmark::State& state, const LevelMoment& moment, glm::ivec2 screen) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run to measure GL frames");
    return;
  }
  mb::GlWindow window;
  std::string error;
  if (!window.open("render bench", screen, false, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  SDL_GL_SetSwapInterval(0);
  mb::GlRenderer renderer;
  // Each moment starts from a fresh profile, as its script does (a road
  // played before would have stored the next level).
  const mb::SceneOptions options = bench_options();
  std::filesystem::remove_all(options.settingsDirectory);
  mb::Scene scene(options);
  mb::InputScript script =
      mb::InputScript::from_file(kSourceDir + "/scenes/scripts/level-full-" + moment.script + ".json");
  mb::install_script_hooks(script);
  scene.set_input_source(&script);
  // The script's taps are in 540 x 960 pixels: the road is played on that
  // screen, then the screen takes its size for a last frame (the camera and
  // the UI fit it) before the drawing.
  glm::ivec2 size = window.drawable_size();
  scene.input().set_screen_size(glm::vec2(540, 960));
  scene.load_file(kSourceDir + "/scenes/level.json");
  while (scene.unscaled_time() < moment.seconds) scene.step(0.02);
  scene.input().set_screen_size(glm::vec2(size));
  scene.step(0.02);
  mb::RenderSystem& render = scene.system<mb::RenderSystem>();
  renderer.set_output_size(size);
  render.set_backend(&renderer);
  render.render();  // uploads
  glFinish();
  renderer.set_counting(true);
  render.render();
  const mb::GpuCounts counts = renderer.counts();
  renderer.set_counting(false);
  for (auto _ : state) {
    render.render();
    glFinish();
  }
  const double pixels = double(size.x) * double(size.y);
  state.counters["drawCalls"] = render.stats().drawCalls;
  state.counters["triangles"] = render.stats().triangles;
  state.counters["vertices"] = double(counts.vertices());
  state.counters["fragsPerPx"] = double(counts.pass(mb::GlPass::Main).fragments) / pixels;
  state.counters["shadowFragsPerPx"] = double(counts.pass(mb::GlPass::Shadow).fragments) / pixels;
  state.counters["postFragsPerPx"] = double(counts.pass(mb::GlPass::Post).fragments) / pixels;
  state.counters["gpuMB"] = double(counts.gpuMemoryBytes) / (1 << 20);
  state.counters["uploadKB"] = double(counts.uploadBytes) / 1024;
  state.counters["bufferStores"] = counts.bufferStores;
  render.set_backend(nullptr);
  scene.set_input_source(nullptr);
}

[[maybe_unused]] const bool kLevelFrames = [] {
  for (glm::ivec2 screen : {glm::ivec2(540, 960), glm::ivec2(1080, 2400)})
    for (const LevelMoment& m : kMoments)
      benchmark::RegisterBenchmark(
          fmt::format("BM_RenderFrame/level-{}/{}x{}", m.stage, screen.x, screen.y).c_str(),
          [&m, screen](benchmark::State& state) { BM_RenderLevel(state, m, screen); })
          ->Unit(benchmark::kMillisecond);
  return true;
}();

void BM_LoadModels(benchmark::State& state) {
  // The directory is listed once, before timing starts, so the loop measures reading the models
  // and not the search for them.
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(kSourceDir + "/assets/models"))
    if (entry.path().extension() == ".glb") files.push_back(entry.path().string());
  size_t triangles = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter shows the triangles of one full set however many
    // iterations run.
    triangles = 0;
    for (const std::string& file : files) {
      std::string error;
      mb::ModelPtr model = mb::load_model(file, error);
      if (!model) state.SkipWithError((file + ": " + error).c_str());
      else triangles += model->triangle_count();
    }
  }
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_LoadModels)->Unit(benchmark::kMillisecond);

// The scene is local to the loop body, so each figure includes its construction and teardown as
// well as the load.
void BM_LoadLevelScene(benchmark::State& state) {
  for (auto _ : state) {
    mb::Scene scene(bench_options());
    scene.load_file(kSourceDir + "/scenes/level.json");
    benchmark::DoNotOptimize(scene.find("/Character"));
  }
}
BENCHMARK(BM_LoadLevelScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
