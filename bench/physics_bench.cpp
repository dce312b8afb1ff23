// The physics world stepped through the runtime beside the same bodies in a
// plain Bullet world: 1,000 dynamic boxes (10 x 10 columns of 10) falling on
// a ground box. One iteration is one episode of 150 fixed steps (3 s) from a
// fresh world, so both sides measure the same fall, pile-up and settling;
// building the world is not timed.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/scene.h"

namespace {

constexpr int kEpisodeSteps = 150;
// Boxes are one unit wide, so this spacing leaves gaps of 0.5 and no two of them touch at the
// start.
constexpr float kSpacing = 1.5f;

// The units of the index pick x, the tens z and the hundreds the layer, all by integer division.
// Box 234 lands at x = (4 - 5) * 1.5 = -1.5, y = 1 + 2 * 1.5 = 4, z = (3 - 5) * 1.5 = -3. Both
// worlds place their boxes through this function, so they start alike.
glm::vec3 box_position(int i) {
  int side = 10;
  return {(i % side - side / 2) * kSpacing, 1.0f + (i / (side * side)) * kSpacing,
          ((i / side) % side - side / 2) * kSpacing};
}

std::unique_ptr<mb::Scene> make_scene(int boxes, const std::filesystem::path& settings) {
  mb::SceneOptions options;
  options.settingsDirectory = settings;
  auto scene = std::make_unique<mb::Scene>(options);
  mb::GameObject& ground = scene->create_object("Ground");
  // With a height of 1 the ground's top lies at y = 0. BareWorld repeats this size and position by
  // hand, so change both together.
  ground.set_position({0, -0.5f, 0});
  ground.set_local_scale({40, 1, 40});
  ground.add<mb::BoxCollider>();
  for (int i = 0; i < boxes; ++i) {
    mb::GameObject& box = scene->create_object("Box");
    box.set_position(box_position(i));
    box.add<mb::BoxCollider>();
    // Bullet's construction info defaults to zero angular damping, which the bare bodies keep, so
    // the drag is zeroed here to match.
    box.add<mb::Rigidbody>()->set_angular_drag(0.0f);
  }
  return scene;
}

void BM_PhysicsStep(benchmark::State& state) {
  int boxes = int(state.range(0));
  std::filesystem::path settings = std::filesystem::temp_directory_path() / "mixblast-physics-bench";
  std::filesystem::create_directories(settings);
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = make_scene(boxes, settings);
    scene->step(0.0);  // start steps
    state.ResumeTiming();
    for (int i = 0; i < kEpisodeSteps; ++i) scene->step(mb::kFixedStepSeconds);
    state.PauseTiming();
    // Destroyed while the clock is stopped; left to the end of the scope, the teardown would be
    // timed.
    scene.reset();
    state.ResumeTiming();
  }
  // The rate divides thousands of steps by seconds, and inverting it gives milliseconds per step.
  // Ten episodes in 3 s give 1.5 / 3 = 0.5, inverted to 2 ms.
  state.counters["ms_per_step"] = benchmark::Counter(double(kEpisodeSteps) * state.iterations() * 1e-3,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  std::filesystem::remove_all(settings);
}
BENCHMARK(BM_PhysicsStep)->Arg(1000)->Unit(benchmark::kMillisecond);

// Member order matters: the world holds pointers to the four objects above it, so they are built
// before it and destroyed after it.
struct BareWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  btBoxShape groundShape{btVector3(20, 0.5f, 20)};
  btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
  btCollisionObject ground;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  explicit BareWorld(int boxes) {
    world.setGravity(btVector3(0, -9.81f, 0));
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    // The mask leaves out static objects, as Bullet does for its own static bodies.
    world.addCollisionObject(&ground, btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    btVector3 inertia;
    // One inertia serves all the boxes, since they share shape and mass.
    boxShape.calculateLocalInertia(1.0f, inertia);
    for (int i = 0; i < boxes; ++i) {
      glm::vec3 p = box_position(i);
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape, inertia);
      info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(bodies.back().get());
    }
  }
  ~BareWorld() {
    // The bodies and the ground are destroyed before the world, so they must leave it first or its
    // destructor would visit dead objects.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
  }
};

void BM_BareBulletStep(benchmark::State& state) {
  int boxes = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto bare = std::make_unique<BareWorld>(boxes);
    state.ResumeTiming();
    // Zero substeps makes Bullet advance by exactly the given time in a single step, with no
    // accumulator or interpolation.
    for (int i = 0; i < kEpisodeSteps; ++i) bare->world.stepSimulation(btScalar(mb::kFixedStepSeconds), 0);
    state.PauseTiming();
    bare.reset();
    state.ResumeTiming();
  }
  state.counters["ms_per_step"] = benchmark::Counter(double(kEpisodeSteps) * state.iterations() * 1e-3,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareBulletStep)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
