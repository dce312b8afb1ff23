// A block breaking into n x n x n shrinking cubes: one iteration is the whole
// episode, from the hit through the pieces' flight and shrinking until the
// last one is gone (5 s of fixed steps). Beside it, the same break made of
// plain boxes, for as long, so the cost of pieces that change their scale
// (their collider shapes follow) can be read off. An episode takes a few
// hundred milliseconds, so each figure is the median of five runs of at
// least a second each; pin the program to one core (taskset -c N) to keep
// the figures steady.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "game/effects/cube_break.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/runtime/scene.h"

namespace {

constexpr double kEpisodeSeconds = 5.3;

std::filesystem::path settings_dir() {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "mixblast-shatter-bench";
  std::filesystem::create_directories(dir);
  return dir;
}

std::unique_ptr<mb::Scene> make_scene() {
  mb::SceneOptions options;
  options.settingsDirectory = settings_dir();
  auto scene = std::make_unique<mb::Scene>(options);
  mb::GameObject& ground = scene->create_object("Ground");
  ground.set_position({0, -0.5f, 0});
  ground.set_local_scale({80, 1, 80});
  ground.add<mb::BoxCollider>();
  return scene;
}

mb::Rigidbody* add_box(mb::Scene& scene, glm::vec3 position) {
  mb::GameObject& box = scene.create_object("Box");
  box.set_position(position);
  box.add<mb::BoxCollider>();
  return box.add<mb::Rigidbody>();
}

// The ball that falls on the block (or its boxes) from just above a side of n.
mb::GameObject& drop_ball(mb::Scene& scene, float n) {
  mb::GameObject& ball = scene.create_object("Ball");
  ball.set_position({0, n + 0.6f, 0});
  ball.add<mb::SphereCollider>();
  ball.add<mb::Rigidbody>()->set_velocity({0, -5, 0});
  return ball;
}

void episode_runs(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
}

// Times one episode per iteration on a scene `build` fills; building the
// scene, its start steps and its teardown are not timed. The "pieces"
// counter is the most rigid bodies seen at once, less `otherBodies`: what
// really fell, whatever limits the break applies.
template <class Build>
void time_episodes(benchmark::State& state, int otherBodies, Build build) {
  size_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = make_scene();
    build(*scene);
    scene->step(0.0);
    state.ResumeTiming();
    mb::PhysicsWorld& physics = scene->system<mb::PhysicsWorld>();
    for (double t = 0.0; t < kEpisodeSeconds; t += mb::kFixedStepSeconds) {
      scene->step(mb::kFixedStepSeconds);
      peak = std::max(peak, physics.body_count());
    }
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["pieces"] = double(peak) - otherBodies;
}

void BM_ShatterEpisode(benchmark::State& state) {
  const float n = float(state.range(0));
  time_episodes(state, 1, [n](mb::Scene& scene) {  // the ball
    mb::GameObject& block = scene.create_object("Block");
    block.set_position({0, n * 0.5f, 0});
    block.set_local_scale(glm::vec3(n));
    block.add<mb::BoxCollider>();
    block.add<mb::CubeBreak>()->customPieceSize = glm::vec3(1.0f);
    drop_ball(scene, float(n)).set_tag("velmora");
  });
}
BENCHMARK(BM_ShatterEpisode)->Arg(6)->Arg(8)->Arg(10)->Apply(episode_runs);

// The reference: the same break made of plain boxes. The block's cells as
// unit boxes of the same mass, pushed by the same explosion from the block's
// centre, with the same ball falling on them, but never shrinking. So the
// ratio of the two is what shrinking (and the colliders following it) costs.
void BM_PlainBoxesEpisode(benchmark::State& state) {
  const int n = int(state.range(0));
  time_episodes(state, 1, [n](mb::Scene& scene) {
    const glm::vec3 centre(0, float(n) * 0.5f, 0);
    std::vector<mb::Rigidbody*> boxes;
    for (int i = 0; i < n * n * n; ++i) {
      const glm::vec3 cell(float(i % n) + 0.5f, float(i / (n * n)) + 0.5f, float((i / n) % n) + 0.5f);
      boxes.push_back(add_box(scene, centre + cell - glm::vec3(float(n)) * 0.5f));
    }
    for (mb::Rigidbody* box : boxes)
      box->add_explosion_force(mb::CubeBreak::kExplosionForce, centre, float(n), 0.0f, mb::ForceMode::Force);
    drop_ball(scene, float(n));
  });
}
BENCHMARK(BM_PlainBoxesEpisode)->Arg(6)->Arg(8)->Arg(10)->Apply(episode_runs);

// The reference as it first was: boxes dropped from a spaced grid. They come
// to rest and sleep after about 3.5 s, which a shrinking pile cannot (each
// piece keeps moving as it shrinks), so beside it shattering looks about
// twice as dear; kept for comparison with earlier figures.
void BM_DroppedBoxesEpisode(benchmark::State& state) {
  const int n = int(state.range(0));
  time_episodes(state, 0, [n](mb::Scene& scene) {
    for (int i = 0; i < n * n * n; ++i)
      add_box(scene, {float(i % n) * 1.5f, 0.5f + float(i / (n * n)) * 1.5f, float((i / n) % n) * 1.5f});
  });
}
BENCHMARK(BM_DroppedBoxesEpisode)->Arg(8)->Apply(episode_runs);

}  // namespace

BENCHMARK_MAIN();
