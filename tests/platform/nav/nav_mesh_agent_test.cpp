/*
 * Checks how a NavMeshAgent moves and turns its object towards a destination over open ground.
 * Each test loads one enemy, gives the agent a destination and lets frames run, then reads the
 * object's transform. Distances and facing are measured on the ground plane, so the height of the
 * destination does not matter.
 */
#include <gtest/gtest.h>

#include "platform/nav/nav_mesh_agent.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

using test::SceneFixture;

constexpr const char* kScene = R"({"objects": [
  {"name": "Enemy", "position": [0, 0.5, 0], "components": [{"type": "NavMeshAgent", "speed": 2, "angularSpeed": 360,
   "stoppingDistance": 0.5}]}]})";

TEST(NavMeshAgent, ReachesAMovingDestinationOverTheGround) {
  SceneFixture t(kScene);
  GameObject& enemy = t.object("/Enemy");
  NavMeshAgent* agent = enemy.get<NavMeshAgent>();
  // The goal walks away along +x at 1 unit/s (half the agent's speed); the
  // game re-aims the agent each frame.
  glm::vec3 goal(0.0f, 3.0f, -4.0f);
  for (int frame = 0; frame < 400; ++frame) {
    goal.x += 1.0f * float(t.frameSeconds);
    // The goal's height of 3 must neither lift the enemy nor count in the remaining distance.
    agent->set_destination(goal);
    t.run_frames(1);
  }
  EXPECT_TRUE(agent->arrived());
  EXPECT_NEAR(agent->remaining_distance(), 0.5f, 0.05f);  // waits at the stopping distance
  EXPECT_FLOAT_EQ(enemy.position().y, 0.5f);              // height kept
  glm::vec3 toGoal = glm::normalize(glm::vec3(goal.x, 0.5f, goal.z) - enemy.position());
  EXPECT_GT(glm::dot(enemy.forward(), toGoal), 0.99f);    // faces the goal
}

TEST(NavMeshAgent, StandsStillWhenSwitchedOff) {
  SceneFixture t(kScene);
  GameObject& enemy = t.object("/Enemy");
  NavMeshAgent* agent = enemy.get<NavMeshAgent>();
  agent->set_destination({10.0f, 0.0f, 0.0f});
  t.run_seconds(1.0);
  // One second at speed 2 covers 2 of the 10 units, so the agent is switched off in mid-walk.
  EXPECT_NEAR(enemy.position().x, 2.0f, 0.05f);
  agent->set_enabled(false);
  glm::vec3 stoppedAt = enemy.position();
  t.run_seconds(1.0);
  EXPECT_EQ(enemy.position(), stoppedAt);
}

TEST(NavMeshAgent, TurnsNoFasterThanItsAngularSpeed) {
  // The tiny speed keeps the agent practically in place, so the goal stays behind it while it
  // turns.
  SceneFixture t(R"({"objects": [{"name": "Enemy", "components": [{"type": "NavMeshAgent", "speed": 0.001, "angularSpeed": 90}]}]})");
  NavMeshAgent* agent = t.object("/Enemy").get<NavMeshAgent>();
  agent->set_destination({0.0f, 0.0f, 100.0f});  // straight behind: a half turn
  t.run_seconds(1.0);
  // The remainder folds the angle into -180..180, so a turn either way counts: 270 becomes -90,
  // then 90.
  EXPECT_NEAR(std::abs(std::remainder(t.object("/Enemy").euler_angles().y, 360.0f)), 90.0f, 2.0f);
  // A destination that is not a number is refused, and the earlier one stays in force.
  EXPECT_FALSE(agent->set_destination({NAN, 0.0f, 0.0f}));
  EXPECT_EQ(agent->destination(), glm::vec3(0.0f, 0.0f, 100.0f));
}

}  // namespace
}  // namespace mb
