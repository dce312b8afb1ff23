// The per-level props of the level scene (scenes/level/props.json), played
// in the real level: each stored level switches on its own props, the
// authoring camera is off before anything is drawn, water surfaces move,
// passers-by cross the sky and leave, lamps warm up, a tap makes a
// falling pile drift down slowly, and the range's target slides within its
// bounds when dragged.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/renderer.h"
#include "platform/runtime/scene.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

constexpr std::array<const char*, 4> kPropsOfLevel = {"/LevelPropsRange", "/LevelPropsSnow", "/LevelPropsOasis",
                                                      "/LevelPropsJungle"};
constexpr const char* kOverviewCamera = "/LevelPropsOverview";

// The level with the fixture's scripted pointer instead of an input script.
struct PropsLevel : LevelRun {
  explicit PropsLevel(int storedLevel) : LevelRun(storedLevel) { load(); }
  // Bodies of a pile: every Rigidbody below it.
  std::vector<Rigidbody*> bodies(const std::string& path) const {
    std::vector<Rigidbody*> out;
    object(path).get_all_in_children(out);
    return out;
  }
};

TEST(PropsScene, EachStoredLevelSwitchesOnOnlyItsOwnPropsAndTheOverviewCameraIsOff) {
  for (int level = 0; level < 4; ++level) {
    SCOPED_TRACE("stored level " + std::to_string(level));
    PropsLevel g(level);
    g.run_frames(1);
    EXPECT_FALSE(g.on(kOverviewCamera));
    EXPECT_EQ(&g.object("/Main Camera"), &Camera::main(g.scene)->object());
    g.run_to_game_time(0.9);
    for (const char* props : kPropsOfLevel) EXPECT_FALSE(g.on(props)) << props;
    g.run_to_game_time(1.2);
    for (int other = 0; other < 4; ++other) EXPECT_EQ(g.on(kPropsOfLevel[other]), other == level) << other;
    g.run_to_game_time(20.0);
    EXPECT_EQ(g.fault_logs(), std::vector<std::string>{});
  }
}

struct WaterCase {
  int level;
  const char* water;
  float waveHeight;
};
const WaterCase kWaters[] = {{2, "/LevelPropsOasis/Pond/Water", 0.06f}, {3, "/LevelPropsJungle/Trough/Water", 0.05f}};

TEST(PropsScene, WaterSurfacesRollWithinTheirWaveHeight) {
  for (const WaterCase& c : kWaters) {
    SCOPED_TRACE(c.water);
    PropsLevel g(c.level);
    g.run_to_game_time(1.5);
    MeshFilter& filter = g.component<MeshFilter>(c.water);
    const std::vector<glm::vec3> before = filter.mesh()->vertices();
    g.run_to_game_time(2.0);
    const std::vector<glm::vec3>& after = filter.mesh()->vertices();
    ASSERT_EQ(after.size(), before.size());
    ASSERT_FALSE(after.empty());
    size_t moved = 0;
    for (size_t i = 0; i < after.size(); ++i) {
      moved += after[i].y != before[i].y;
      EXPECT_LE(std::abs(after[i].y), c.waveHeight + 1e-5f) << i;
    }
    EXPECT_GT(moved, after.size() / 2);
  }
}

struct PasserCase {
  int level;
  const char* path;
  double goneBySeconds;
};
const PasserCase kPassers[] = {
    {0, "/LevelPropsRange/Balloon", 16.0}, {1, "/LevelPropsSnow/Bird", 12.0}, {3, "/LevelPropsJungle/Parrot", 13.0}};

// Each passer-by flies out past one side of the view, back past the other,
// and is removed there, out of sight.
TEST(PropsScene, PassersByCrossTheSkyBothWaysAndAreRemoved) {
  for (const PasserCase& c : kPassers) {
    SCOPED_TRACE(c.path);
    PropsLevel g(c.level);
    g.run_to_game_time(1.2);
    float minX = 1e9f, maxX = -1e9f;
    while (g.exists(c.path) && g.scene.time() < c.goneBySeconds) {
      const float x = g.object(c.path).position().x;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      g.scene.step(LevelRun::kFrameSeconds);
    }
    EXPECT_FALSE(g.exists(c.path));
    EXPECT_GE(maxX, 8.5f);
    EXPECT_LE(minX, -8.5f);
  }
}

// The two lamps share one cold material; the other level's lamp, which is
// off, keeps it.
struct LampCase {
  int level;
  const char* glass;
  const char* otherGlass;
  Color warm;
};
const LampCase kLamps[] = {
    {0, "/LevelPropsRange/ScoreLamp/Glass", "/LevelPropsOasis/Lantern/Glass", Color{1.0f, 0.8f, 0.25f, 1.0f}},
    {2, "/LevelPropsOasis/Lantern/Glass", "/LevelPropsRange/ScoreLamp/Glass", Color{1.0f, 0.604f, 0.235f, 1.0f}}};

TEST(PropsScene, LampsWarmUpToTheirOwnColourAndLeaveTheSharedMaterialAlone) {
  for (const LampCase& c : kLamps) {
    SCOPED_TRACE(c.glass);
    PropsLevel g(c.level);
    Renderer& other = g.component<Renderer>(c.otherGlass);
    const Color cold = other.shared_material()->color();
    g.run_to_game_time(20.0);
    const Color now = g.component<Renderer>(c.glass).shared_material()->color();
    EXPECT_NEAR(now.r, c.warm.r, 0.02f);
    EXPECT_NEAR(now.g, c.warm.g, 0.02f);
    EXPECT_NEAR(now.b, c.warm.b, 0.02f);
    EXPECT_EQ(other.shared_material()->color(), cold);
  }
}

struct PileCase {
  int level;
  const char* pile;
};
const PileCase kPiles[] = {{1, "/LevelPropsSnow/Sled"}, {3, "/LevelPropsJungle/FruitBasket"}};

// The highest ball is still falling when the tap comes; after it, every
// ball of the pile is light and heavily dragged, and the high one drifts.
TEST(PropsScene, ATapMakesTheFallingPileDriftDownSlowly) {
  for (const PileCase& c : kPiles) {
    SCOPED_TRACE(c.pile);
    PropsLevel g(c.level);
    g.run_to_game_time(3.0);
    std::vector<Rigidbody*> balls = g.bodies(c.pile);
    ASSERT_EQ(balls.size(), 7u);
    auto highest = [&] {
      return *std::max_element(balls.begin(), balls.end(),
                               [](Rigidbody* a, Rigidbody* b) { return a->position().y < b->position().y; });
    };
    EXPECT_LT(highest()->velocity().y, -3.0f);
    // A tap on the empty floor at the bottom of the screen, away from the shelf.
    g.pointer.tap_at({270.0f, 60.0f});
    g.run_frames(2);
    for (Rigidbody* ball : balls) {
      EXPECT_FLOAT_EQ(ball->drag(), 20.0f);
      EXPECT_FLOAT_EQ(ball->mass(), 1.0f);
    }
    g.run_seconds(1.0);
    EXPECT_GT(highest()->position().y, 5.0f);
    EXPECT_GT(highest()->velocity().y, -0.7f);
    EXPECT_EQ(g.fault_logs(), std::vector<std::string>{});
  }
}

TEST(PropsScene, TheRangesTargetSlidesSidewaysWithTheFingerWithinItsBounds) {
  PropsLevel g(0);
  g.run_to_game_time(2.0);
  const char* kTarget = "/LevelPropsRange/SlidingTarget";
  const glm::vec3 start = g.object(kTarget).position();
  const glm::vec3 onScreen = Camera::main(g.scene)->world_to_screen(start);
  const glm::vec2 press(onScreen.x, onScreen.y);
  g.pointer.press_at(press);
  g.pointer.move_to(press + glm::vec2(-50.0f, 40.0f));
  g.run_frames(3);
  EXPECT_NEAR(g.object(kTarget).position().x, start.x - 0.5f, 1e-3f) << "0.01 units a pixel, along x only";
  EXPECT_NEAR(g.object(kTarget).position().z, start.z, 1e-4f);
  g.pointer.move_to(press + glm::vec2(400.0f, 0.0f));
  g.run_frames(2);
  EXPECT_NEAR(g.object(kTarget).position().x, 2.2f, 1e-4f) << "held at the right bound";
  g.pointer.release();
  g.pointer.move_to(press);
  g.run_frames(3);
  EXPECT_NEAR(g.object(kTarget).position().x, 2.2f, 1e-4f) << "let go: it stays";
  EXPECT_EQ(g.fault_logs(), std::vector<std::string>{});
}

}  // namespace
}  // namespace mb::test
