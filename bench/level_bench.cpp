// The level scene (scenes/level.json), headless, render excluded.
//
// BM_LevelFrame/<stage>: one frame at the busiest second of a stage. The
// road's input script plays untimed up to that second, then its frames are
// timed one by one; when the second is used up the scene starts again
// (a fixed count of frames: ten replays of the second).
// BM_BusiestSecond/<road>: times every frame of a whole road (five runs, the
// median per frame) and reports where, inside the stage, the second with the
// highest mean frame time starts (`from_s`, unscaled), its mean (`busiest_us`) and the
// mean of the stage's window in kStages (`window_us`): how a stage's window
// is chosen.
// BM_LevelCompleteFrame: the frame of the fight road in which the level
// completes and the next level index is stored.
// BM_BareBulletLevel/fight: the rigid bodies and colliders of the fight
// stage's busiest second, copied out of the level scene into a plain Bullet
// world and stepped by Bullet alone (one fixed step per frame, as above).
// BM_LoadLevelScene beside BM_ParseLevelJson (the same files read and parsed
// by the JSON library alone); BM_LoadObjects/N: N objects with box colliders.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <nlohmann/json.hpp>

#include "platform/input/input_script.h"
#include "platform/physics/physics_state.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/scene.h"
#include "platform/storage/settings.h"
#include "platform/ui/script_hooks.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrameSeconds = 0.02;
const fs::path kSource = MB_SOURCE_DIR;

fs::path settings_dir() {
  fs::path dir = fs::temp_directory_path() / "mixblast-level-bench";
  fs::create_directories(dir);
  return dir;
}

// The level scene with a road's script, played up to `unscaledSeconds`.
struct LevelPlay {
  std::unique_ptr<mb::Scene> scene;
  std::unique_ptr<mb::InputScript> script;

  LevelPlay(const std::string& road, double unscaledSeconds) {
    fs::remove_all(settings_dir());
    mb::SceneOptions options;
    options.settingsDirectory = settings_dir();
    scene = std::make_unique<mb::Scene>(options);
    script = std::make_unique<mb::InputScript>(
        mb::InputScript::from_file(kSource / "scenes/scripts" / ("level-full-" + road + ".json")));
    mb::install_script_hooks(*script);
    scene->set_input_source(script.get());
    scene->load_file(kSource / "scenes/level.json");
    while (scene->unscaled_time() + kFrameSeconds < unscaledSeconds - 1e-9) scene->step(kFrameSeconds);
  }
};

struct Stage {
  const char* name;
  const char* road;
  double from;  // unscaled seconds: the busiest second starts here
};

// Found by timing every frame of each road once and taking the second with
// the highest mean: stirring on the fight road for the mixing stage, each
// scenario in its thick of play. The fight's was measured again on
// 2027-01-03 with BM_BusiestSecond: the second from 44.32 s (a robot
// bursting, two crates breaking into cubes) costs 1.15x the second from
// 48 s used before.
const Stage kStages[] = {
    {"mixing", "fight", 18.0}, {"fight", "fight", 44.32}, {"freeze", "freeze", 44.0},
    {"fire", "fire", 56.0},    {"monkeys", "monkeys", 44.0},
};

void BM_LevelFrame(benchmark::State& state, int stageIndex) {
  const Stage& stage = kStages[stageIndex];
  std::unique_ptr<LevelPlay> play;
  for (auto _ : state) {
    if (!play || play->scene->unscaled_time() + kFrameSeconds > stage.from + 1.0 + 1e-9)
      play = std::make_unique<LevelPlay>(stage.road, stage.from);
    auto start = Clock::now();
    play->scene->step(kFrameSeconds);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK_CAPTURE(BM_LevelFrame, mixing, 0)->Iterations(500)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, fight, 1)->Iterations(500)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, freeze, 2)->Iterations(500)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, fire, 3)->Iterations(500)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, monkeys, 4)->Iterations(500)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Medians over runs of each frame's time, in microseconds, for a whole road.
std::vector<double> road_frame_times(const std::string& road, double untilSeconds, int runs) {
  std::vector<std::vector<double>> perFrame;
  for (int run = 0; run < runs; ++run) {
    LevelPlay play(road, 0.0);
    for (size_t frame = 0; play.scene->unscaled_time() + kFrameSeconds < untilSeconds - 1e-9; ++frame) {
      auto start = Clock::now();
      play.scene->step(kFrameSeconds);
      if (frame >= perFrame.size()) perFrame.emplace_back();
      perFrame[frame].push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
  }
  std::vector<double> medians;
  for (std::vector<double>& times : perFrame) {
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    medians.push_back(times[times.size() / 2]);
  }
  return medians;
}

// The mean of the second of frames that BM_LevelFrame times from `fromSeconds`:
// the first ends at that time (frame k ends at (k + 1) * dt).
double second_mean(const std::vector<double>& times, double fromSeconds) {
  const size_t perSecond = size_t(1.0 / kFrameSeconds + 0.5), first = size_t(fromSeconds / kFrameSeconds + 0.5) - 1;
  double sum = 0;
  for (size_t k = first; k < first + perSecond && k < times.size(); ++k) sum += times[k];
  return sum / double(perSecond);
}

// `begin` and `end`: the stage's span on its road, in unscaled seconds.
void BM_BusiestSecond(benchmark::State& state, int stageIndex, double begin, double end) {
  const Stage& stage = kStages[stageIndex];
  const size_t perSecond = size_t(1.0 / kFrameSeconds + 0.5);
  for (auto _ : state) {
    const std::vector<double> times = road_frame_times(stage.road, end, 5);
    size_t busiest = 0;
    double busiestMean = 0;
    for (size_t k = size_t(begin / kFrameSeconds + 0.5); k + perSecond <= times.size(); ++k) {
      const double mean = second_mean(times, double(k) * kFrameSeconds);
      if (mean > busiestMean) busiestMean = mean, busiest = k;
    }
    state.counters["from_s"] = double(busiest) * kFrameSeconds;
    state.counters["busiest_us"] = busiestMean;
    state.counters["window_us"] = second_mean(times, stage.from);
  }
}
// The fight: from the first shot (40.0 s) to the win (50.56 s).
BENCHMARK_CAPTURE(BM_BusiestSecond, fight, 1, 40.0, 50.56)->Iterations(1)->Unit(benchmark::kMillisecond);

// The fight road stores the next index at this frame (game_controller).
constexpr double kLevelCompleteUnscaled = 34.68;

void BM_LevelCompleteFrame(benchmark::State& state) {
  for (auto _ : state) {
    LevelPlay play("fight", kLevelCompleteUnscaled);
    const int before = play.scene->settings().get_int("currentlevel", 0);
    auto start = Clock::now();
    play.scene->step(kFrameSeconds);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (play.scene->settings().get_int("currentlevel", 0) == before) state.SkipWithError("no level index stored");
  }
}
BENCHMARK(BM_LevelCompleteFrame)->Iterations(30)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A plain Bullet world holding copies of a scene's collision objects (the
// shapes are shared with the scene, which stays alive and unstepped).
struct BareCopy {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  explicit BareCopy(btDiscreteDynamicsWorld& from) {
    world.setGravity(from.getGravity());
    const btCollisionObjectArray& all = from.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
      const btCollisionObject* o = all[i];
      const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
      if (const btRigidBody* body = btRigidBody::upcast(o)) {
        const btScalar mass = body->getInvMass() > 0 ? 1 / body->getInvMass() : 0;
        btVector3 inertia = body->getLocalInertia();
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, const_cast<btCollisionShape*>(body->getCollisionShape()), inertia);
        info.m_startWorldTransform = body->getWorldTransform();
        info.m_linearDamping = body->getLinearDamping();
        info.m_angularDamping = body->getAngularDamping();
        info.m_friction = body->getFriction();
        info.m_restitution = body->getRestitution();
        auto copy = std::make_unique<btRigidBody>(info);
        copy->setCollisionFlags(body->getCollisionFlags());
        copy->setLinearVelocity(body->getLinearVelocity());
        copy->setAngularVelocity(body->getAngularVelocity());
        copy->setLinearFactor(body->getLinearFactor());
        copy->setAngularFactor(body->getAngularFactor());
        copy->setGravity(body->getGravity());
        copy->setActivationState(body->getActivationState());
        world.addRigidBody(copy.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
        objects.push_back(std::move(copy));
      } else {
        auto copy = std::make_unique<btCollisionObject>();
        copy->setCollisionShape(const_cast<btCollisionShape*>(o->getCollisionShape()));
        copy->setWorldTransform(o->getWorldTransform());
        copy->setCollisionFlags(o->getCollisionFlags());
        copy->setFriction(o->getFriction());
        copy->setRestitution(o->getRestitution());
        world.addCollisionObject(copy.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
        objects.push_back(std::move(copy));
      }
    }
  }
  ~BareCopy() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
};

void BM_BareBulletLevel(benchmark::State& state, int stageIndex) {
  const Stage& stage = kStages[stageIndex];
  std::unique_ptr<LevelPlay> play;
  std::unique_ptr<BareCopy> bare;
  int steps = 0;
  for (auto _ : state) {
    if (!bare || steps == 50) {
      bare.reset();
      play = std::make_unique<LevelPlay>(stage.road, stage.from);
      bare = std::make_unique<BareCopy>(mb::PhysicsState::of(play->scene->system<mb::PhysicsWorld>()).world);
      steps = 0;
    }
    auto start = Clock::now();
    bare->world.stepSimulation(btScalar(mb::kFixedStepSeconds), 0, btScalar(mb::kFixedStepSeconds));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    ++steps;
  }
  state.counters["objects"] = double(bare ? bare->objects.size() : 0);
}
BENCHMARK_CAPTURE(BM_BareBulletLevel, fight, 1)->Iterations(500)->UseManualTime()->Unit(benchmark::kMicrosecond);

std::vector<fs::path> level_files() {
  std::vector<fs::path> files{kSource / "scenes/level.json"};
  for (const auto& entry : fs::directory_iterator(kSource / "scenes/level"))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  return files;
}

void BM_LoadLevelScene(benchmark::State& state) {
  mb::SceneOptions options;
  options.settingsDirectory = settings_dir();
  for (auto _ : state) {
    mb::Scene scene(options);
    scene.load_file(kSource / "scenes/level.json");
    state.PauseTiming();
    scene.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadLevelScene)->Unit(benchmark::kMillisecond);

void BM_ParseLevelJson(benchmark::State& state) {
  const std::vector<fs::path> files = level_files();
  for (auto _ : state) {
    for (const fs::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      benchmark::DoNotOptimize(nlohmann::json::parse(bytes.str()));
    }
  }
  state.counters["files"] = double(files.size());
}
BENCHMARK(BM_ParseLevelJson)->Unit(benchmark::kMillisecond);

nlohmann::json objects_with_colliders(int count) {
  nlohmann::json objects = nlohmann::json::array();
  for (int i = 0; i < count; ++i)
    objects.push_back({{"name", fmt::format("Box{}", i)},
                       {"position", {float(i % 100) * 1.5f, 0.5f, float(i / 100) * 1.5f}},
                       {"components", {{{"type", "BoxCollider"}}}}});
  return {{"objects", objects}};
}

void BM_LoadObjects(benchmark::State& state) {
  const nlohmann::json document = objects_with_colliders(int(state.range(0)));
  mb::SceneOptions options;
  options.settingsDirectory = settings_dir();
  for (auto _ : state) {
    auto scene = std::make_unique<mb::Scene>(options);
    scene->load_json(document, "objects.json");
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadObjects)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
