// Enemies that walk into the fail zone or chase until hit, characters that
// fall limp, monkeys that leave their group, and the cheering at the end,
// through real frames, contacts, trigger volumes and the level watchers.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/flow/countdown_timer.h"
#include "game/scenarios/enemy_ai.h"
#include "game/scenarios/enemy_move.h"
#include "game/scenarios/ragdoll_on.h"
#include "platform/anim/animator.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "tests/support/blast_scene.h"

namespace mb::test {
namespace {

// Gives the name of the controller the Animator at `path` is running now, so a test can compare it
// with the names written in its scene, such as "Idle" before a hit and "Scared" after it.
std::string controller(BlastScene& f, const char* path) {
  return f.component<Animator>(path).runtime_controller().name;
}

// ---------------------------------------------------------------- enemy_move

// Turned to face -x, the walker crosses two "Fail" volumes (4 and 10 units
// ahead) and an untagged one between them. The countdown is on but
// switched off, so nothing clears the flag it raises.
constexpr const char* kWalkerScene = R"("objects": [
  {"name": "Timer", "components": [{"type": "CountdownTimer", "enabled": false}]},
  {"name": "Walker", "position": [0, 0.5, 0], "rotation": [0, 90, 0],
   "components": [{"type": "BoxCollider"}, {"type": "enemy_move", "speed": 2}]},
  {"name": "Fail1", "tag": "Fail", "position": [-4, 0.5, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]},
  {"name": "Gate", "position": [-7, 0.5, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]},
  {"name": "Fail2", "tag": "Fail", "position": [-10, 0.5, 0], "components": [{"type": "BoxCollider", "isTrigger": true}]}])";

// Runs the walker for 8 s in all. The first second checks pace and direction, the other seven
// carry it through all three volumes, and the recorded times of the "fail" calls show which of
// them counted.
TEST(enemy_move, WalksAlongItsForwardAndFailsTwoSecondsAfterEachFailVolume) {
  BlastScene f(kWalkerScene);
  GameObject& walker = f.object("/Walker");
  const glm::vec3 start = walker.position();
  const glm::vec3 forward = walker.forward();
  f.run_seconds(1.0);
  EXPECT_NEAR(glm::distance(walker.position(), start + forward * 2.0f), 0.0f, 1e-3f);

  // 8 s at speed 2 makes 16 units, well past the last volume at 10, so the later fail at 6.5 s
  // falls inside the run.
  f.run_seconds(7.0);
  // Overlap begins one unit (two half-widths) before a volume's centre; the
  // fail comes 2 s after that.
  const std::vector<double> expected = {(4.0 - 1.0) / 2.0 + 2.0, (10.0 - 1.0) / 2.0 + 2.0};
  // The expected times work out as 3.5 s and 6.5 s. The untagged gate, 7 units ahead, is touched
  // at 3 s and would add a call at 5 s, so the size check also proves that the tag decides.
  const auto calls = f.times_of("call", "operation", "fail");
  ASSERT_EQ(calls.size(), expected.size()) << "one per Fail volume entered";
  // The calls are compared in order of time. The 0.1 s tolerance leaves room for contact and delay
  // being noticed on whole frames, yet is far smaller than the 3 s between the two fails.
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_NEAR(calls[i], expected[i], 0.1) << i;
  EXPECT_TRUE(f.component<CountdownTimer>("/Timer").fail);
  EXPECT_NEAR(glm::distance(walker.position(), start + forward * 16.0f), 0.0f, 1e-2f) << "it keeps walking";
}

// The watcher sits above the countdown, so the raised flag reaches it before
// the countdown's next frame would clear it.
constexpr const char* kWatchedWalkerScene = R"("objects": [
  {"name": "Watcher", "components": [{"type": "level1_timer", "timer": "/Timer", "robot": "/robot",
    "fail_penal": "/FailPanel", "win_penal": "/WinPanel"}]},
  {"name": "Timer", "active": false, "components": [{"type": "Text"},
    {"type": "CountdownTimer", "timerText": "/Timer#Text"}]},
  {"name": "robot", "children": [
    {"name": "Walker", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider"}, {"type": "enemy_move", "speed": 2}]},
    {"name": "Guard1"}, {"name": "Guard2"}]},
  {"name": "Fail", "tag": "Fail", "position": [0, 0.5, -4], "components": [{"type": "BoxCollider", "isTrigger": true}]},
  {"name": "FailPanel", "active": false}, {"name": "WinPanel", "active": false}])";

// The zone's centre is 4 units ahead, so overlap starts after 3 units, at 1.5 s, and the fail is
// due at 3.5 s. The two runs stop at 3.3 s and 3.7 s, one on each side of it.
TEST(enemy_move, AFailZoneReachedEndsTheLevelThroughItsWatcher) {
  BlastScene f(kWatchedWalkerScene);
  f.run_seconds(3.3);
  EXPECT_FALSE(f.object("/FailPanel").active_self());
  f.run_seconds(0.4);
  EXPECT_TRUE(f.object("/FailPanel").active_self());
  EXPECT_FALSE(f.object("/WinPanel").active_self());
  // Ending the level also stops scene time, so the panel and the zero time scale have to be seen
  // together.
  EXPECT_EQ(f.scene.time_scale(), 0.0);
  EXPECT_GT(f.component<CountdownTimer>("/Timer").currentTime, 80.0f) << "ended by the enemy, not the clock";
}

// ---------------------------------------------------------------- enemy_AI and ragdoll_on

// A kinematic chaser in the robot group, walking toward the player; its
// head is a separate collider of the same body. Two bullets wait far away.
constexpr const char* kChaserScene = R"("objects": [
  {"name": "robot", "position": [2, 0, 0], "children": [
    {"name": "Enemy", "position": [0, 1, 0], "components": [
      {"type": "Rigidbody", "isKinematic": true}, {"type": "CapsuleCollider"},
      {"type": "Animator", "controller": "Walk"}, {"type": "NavMeshAgent", "speed": 1},
      {"type": "enemy_AI", "target": "/Player"}, {"type": "ragdoll_on", "enabled": false},
      {"type": "enemy_move", "speed": 0}],
     "children": [{"name": "Head", "position": [0, 2.5, 0], "scale": 0.5, "components": [{"type": "BoxCollider"}]}]},
    {"name": "Buddy", "position": [5, 1, 0]}]},
  {"name": "Player", "position": [2, 1, -20]},
  {"name": "Bullet1", "tag": "velmora", "position": [50, 100, 0], "components": [
    {"type": "Rigidbody", "mass": 0.1, "useGravity": false}, {"type": "SphereCollider", "radius": 0.2}]},
  {"name": "Bullet2", "tag": "velmora", "position": [60, 100, 0], "components": [
    {"type": "Rigidbody", "mass": 0.1, "useGravity": false}, {"type": "SphereCollider", "radius": 0.2}]}])";

// Puts the bullet 3 units to the +x side of `at` and sends it back at 10 units a second, so it
// arrives within about 0.3 s. The bullets have no gravity and fly level, which means `at` has to
// be the height of the collider to be hit.
void fire(BlastScene& f, const char* bullet, glm::vec3 at) {
  f.object(bullet).set_position(at + glm::vec3(3, 0, 0));
  f.component<Rigidbody>(bullet).set_velocity({-10, 0, 0});
}

// Follows one enemy through chase, first hit, second hit and removal. Each stage depends on the
// state the one before it left, so the order of the steps matters.
TEST(enemy_AI, ChasesUntilHitThenFallsLimpLeavesItsGroupAndGoesASecondLater) {
  BlastScene f(kChaserScene);
  GameObject& enemy = f.object("/robot/Enemy");
  const glm::vec3 start = enemy.position();
  // Enemy and player share x = 2 and y = 1 in the world, so the chase runs straight along -z. That
  // is why z alone measures it here and x can still be expected to be 2 after the hit.
  f.run_seconds(1.0);
  EXPECT_NEAR(start.z - enemy.position().z, 1.0f, 0.05f) << "one second toward the player at speed 1";

  fire(f, "/Bullet1", enemy.position());
  // The chaser switching itself off is the sign of the hit. This must be an ASSERT, because the
  // hit time taken next is meaningless if the wait ran out.
  ASSERT_TRUE(f.run_until([&] { return !enemy.get<enemy_AI>()->enabled(); }, 1.0)) << "the bullet hits";
  const double hitTime = f.scene.time();
  // These hold as soon as the wait returns, with no further frame run. Of the components checked
  // here, ragdoll_on is the one left on; it was off in the scene.
  EXPECT_FALSE(enemy.get<NavMeshAgent>()->enabled());
  EXPECT_TRUE(enemy.get<ragdoll_on>()->enabled());
  EXPECT_FALSE(enemy.get<Animator>()->enabled());
  EXPECT_FALSE(enemy.get<CapsuleCollider>()->enabled());
  EXPECT_FALSE(enemy.get<enemy_move>()->enabled());
  EXPECT_EQ(enemy.parent(), nullptr);
  // The group stands at x = 2 and the enemy at local x = 0, so a detach that kept the local
  // position would show up as x = 0.
  EXPECT_NEAR(enemy.position().x, 2.0f, 1e-4f) << "detached where it stood in the world";
  // Buddy is the one child left, which shows that the hit takes out the enemy that was struck and
  // not the whole group.
  EXPECT_EQ(f.object("/robot").children().size(), 1u);

  // A second hit, on the head, before the removal: it finds everything off
  // already; the object still goes once, a second after the first hit.
  const glm::vec3 stoodAt = enemy.position();
  // The enemy is a root object by now, hence "/Enemy/Head" and not "/robot/Enemy/Head". The
  // capsule is off, but the head has a box of its own that can still be struck.
  fire(f, "/Bullet2", f.object("/Enemy/Head").position());
  f.run_seconds(0.6);
  // Without a contact the bullet would keep its launch velocity of -10 along x, so anything above
  // -5 means that it struck something.
  EXPECT_GT(f.component<Rigidbody>("/Bullet2").velocity().x, -5.0f) << "the second bullet hit the head";
  EXPECT_EQ(enemy.position(), stoodAt) << "no more chasing";
  // Brings the time since the first hit to at least 2.1 s. A removal started by the second hit
  // would fall due about 1.3 s after the first, so it would have shown up by now.
  f.run_seconds(1.5);
  const auto removed = f.times_of("removed", "object", "/Enemy");
  ASSERT_EQ(removed.size(), 1u);
  // The removal happens on a frame, so it may be off by up to one frame length; the small extra
  // term absorbs rounding.
  EXPECT_NEAR(removed[0] - hitTime, 1.0, f.frameSeconds + 1e-6);
  // Counts the calls as well as the removals, since a second delayed call on an object that is
  // already gone might leave no second removal event.
  EXPECT_EQ(f.times_of("call", "operation", "this_destroy").size(), 1u);
}

// ---------------------------------------------------------------- monkey_anim

// A banana drops onto the one monkey of the level-4 group, another onto an
// untagged character outside it.
constexpr const char* kMonkeyScene = R"("objects": [
  {"name": "Watcher", "components": [{"type": "level4_win_lose", "timer": "/Timer", "monkey": "/monkey",
    "fail_penal": "/FailPanel", "win_penal": "/WinPanel"}]},
  {"name": "Timer", "active": false, "components": [{"type": "Text"},
    {"type": "CountdownTimer", "timerText": "/Timer#Text"}]},
  {"name": "monkey", "position": [5, 0, 0], "children": [
    {"name": "M1", "tag": "Monkey", "position": [0, 1, 0],
     "components": [{"type": "BoxCollider"}, {"type": "Animator", "controller": "Idle"}],
     "children": [{"name": "Body"}, {"name": "Face", "components": [{"type": "SkinnedMeshRenderer", "mesh": "Face"}]}]}]},
  {"name": "Grove", "children": [{"name": "Keeper", "position": [-5, 1, 0],
     "components": [{"type": "BoxCollider"}, {"type": "Animator", "controller": "Idle"}]}]},
  {"name": "Banana", "position": [5, 2.2, 0], "components": [{"type": "monkey_anim", "enabled": false,
    "newController": "Scared"}, {"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.25}]},
  {"name": "Banana2", "position": [-5, 2.2, 0], "components": [{"type": "monkey_anim", "newController": "Scared"},
    {"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.25}]},
  {"name": "FailPanel", "active": false}, {"name": "WinPanel", "active": false}])";

// The banana's monkey_anim is disabled in the scene while Banana2's is enabled. The reaction is
// expected from the disabled one, so the contact has to reach the component whether it is on or
// not.
TEST(monkey_anim, AHitMonkeyIsScaredLeavesItsGroupAndTheLastOneWinsTheLevel) {
  BlastScene f(kMonkeyScene);
  f.run_frames(2);
  // The bananas are still falling after two frames. The group has its monkey, so the level must
  // not count as won yet.
  EXPECT_FALSE(f.object("/WinPanel").active_self());
  f.run_seconds(1.0);

  // The lookup by "/M1" is itself a check: the path exists only once the monkey has left "/monkey"
  // and become a root object.
  GameObject& monkey = f.object("/M1");
  EXPECT_EQ(monkey.parent(), nullptr);
  EXPECT_NEAR(glm::distance(monkey.position(), glm::vec3(5, 1, 0)), 0.0f, 1e-4f) << "keeps its world place";
  EXPECT_EQ(controller(f, "/M1"), "Scared");
  const auto& face = f.component<SkinnedMeshRenderer>("/M1/Face");
  // Face is the monkey's second child. Shape 3 alone is driven to full weight, and the other three
  // must stay at 0.
  for (int shape = 0; shape < 4; ++shape)
    EXPECT_EQ(face.get_blend_shape_weight(shape), shape == 3 ? 100.0f : 0.0f) << shape;
  // M1 was the group's one child, so its leaving empties the group, and that is what the watcher
  // takes as the win.
  EXPECT_TRUE(f.object("/WinPanel").active_self());
  EXPECT_FALSE(f.object("/FailPanel").active_self());

  // Banana2 has landed on the keeper by now, so this is a real contact turned down for want of the
  // tag. The path also shows that the keeper is still in its group.
  EXPECT_EQ(controller(f, "/Grove/Keeper"), "Idle") << "only monkeys react";
}

// ---------------------------------------------------------------- joy_anim

constexpr const char* kPartyScene = R"("objects": [
  {"name": "Party", "active": false, "components": [{"type": "joy_anim", "newController": ["Joy1", "Joy2", "Joy3"],
    "obj": ["/A", "/B", "/C"], "confetti": "/Confetti"}]},
  {"name": "A", "components": [{"type": "Animator", "controller": "Idle"}]},
  {"name": "B", "components": [{"type": "Animator", "controller": "Idle"}]},
  {"name": "C", "components": [{"type": "Animator", "controller": "Idle"}]},
  {"name": "Confetti", "active": false}])";

// The party object starts inactive, so the first two frames must change nothing. Activating it
// hands out the controllers by index, entry i of `newController` to entry i of `obj`, within one
// frame.
TEST(joy_anim, SwitchedOnItGivesEachCharacterItsJoyAndShowsTheConfetti) {
  BlastScene f(kPartyScene);
  f.run_frames(2);
  EXPECT_EQ(controller(f, "/A"), "Idle");
  f.object("/Party").set_active(true);
  f.run_frames(1);
  EXPECT_EQ(controller(f, "/A"), "Joy1");
  EXPECT_EQ(controller(f, "/B"), "Joy2");
  EXPECT_EQ(controller(f, "/C"), "Joy3");
  EXPECT_TRUE(f.object("/Confetti").active_self());
}

// ---------------------------------------------------------------- faulty scenes

struct FaultCase {
  // Also becomes the suffix of the test's name, so it has to be unique in the table and made of
  // letters and digits.
  const char* name;
  // The "objects" member alone, without enclosing braces, in the form BlastScene is given
  // throughout these tests.
  const char* scene;
  std::vector<const char*> logged;  // each exactly once
};
// GoogleTest finds this by argument-dependent lookup and prints the case by name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// Empty because each scene comes from the parameter, so it can be loaded only in the test body.
class EnemyFaults : public testing::TestWithParam<FaultCase> {};

// Runs long enough for the 2 s delay after a fail zone to pass. A fault met again on every frame
// must still give a single log line, so the count is compared with exactly 1.
TEST_P(EnemyFaults, MissingPartsAreReportedOnceWithoutStoppingTheRest) {
  const FaultCase& c = GetParam();
  BlastScene f(c.scene);
  f.run_seconds(3.0);
  for (const char* text : c.logged) EXPECT_EQ(f.log_count(text), 1) << text;
}

// Objects without a position share the origin, so the walker begins inside its zone, while the
// ball and the banana drop onto what lies below. PartyTooSmall holds four faults at once: two
// lists without an entry 2, a B without an Animator, and no confetti. All four must be logged, so
// the first may not end the set-up.
const FaultCase kEnemyFaults[] = {
    {"ChaserWithoutAgentOrTarget", R"("objects": [{"name": "E", "components": [{"type": "enemy_AI"}]}])",
     {"enemy_AI.agent", "enemy_AI.target"}},
    {"HitChaserWithoutRagdoll",
     R"("objects": [{"name": "E", "components": [{"type": "BoxCollider"}, {"type": "NavMeshAgent"},
        {"type": "enemy_AI", "target": "/E"}]},
        {"name": "Ball", "tag": "velmora", "position": [0, 1, 0], "components": [{"type": "SphereCollider", "radius": 0.25},
         {"type": "Rigidbody"}]}])",
     {"enemy_AI.ragdoll_on"}},
    {"FailWithoutCountdown",
     R"("objects": [{"name": "W", "components": [{"type": "BoxCollider"}, {"type": "enemy_move"}]},
        {"name": "Zone", "tag": "Fail", "components": [{"type": "BoxCollider", "isTrigger": true}]}])",
     {"enemy_move.CountdownTimer"}},
    {"MonkeyWithoutFace",
     R"("objects": [{"name": "M", "tag": "Monkey", "components": [{"type": "BoxCollider"}, {"type": "Animator"}],
        "children": [{"name": "Body"}]},
        {"name": "Banana", "position": [0, 1, 0], "components": [{"type": "monkey_anim", "newController": "Scared"},
         {"type": "SphereCollider", "radius": 0.25}, {"type": "Rigidbody"}]}])",
     {"monkey_anim.other: the monkey /M has no child 1"}},
    {"PartyTooSmall",
     R"("objects": [{"name": "Party", "components": [{"type": "joy_anim", "newController": ["Joy1", "Joy2"],
        "obj": ["/A", "/B"]}]}, {"name": "A", "components": [{"type": "Animator"}]}, {"name": "B"}])",
     {"joy_anim.obj: needs an entry 2", "joy_anim.newController: needs an entry 2", "joy_anim.obj[1]",
      "joy_anim.confetti"}},
};

INSTANTIATE_TEST_SUITE_P(Scenes, EnemyFaults, testing::ValuesIn(kEnemyFaults),
                         [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mb::test
