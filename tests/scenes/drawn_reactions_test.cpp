// The reactions of the level scene land on what the player sees. Many scene
// objects keep a stand-in (a primitive mesh with its renderer off, kept for
// its bounds and colliders) beside the drawn model; a reaction that animates,
// reshapes or bursts only a stand-in changes nothing on screen.

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/anim/animation_library.h"
#include "platform/anim/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

bool renders(const GameObject& o) {
  const Renderer* r = o.get<Renderer>();
  return o.active_in_hierarchy() && r && r->enabled();
}

// Drawn itself, or moving something drawn below it.
bool drawn_or_carries_drawn(const GameObject& o) {
  if (renders(o)) return true;
  for (const GameObject* child : o.children())
    if (drawn_or_carries_drawn(*child)) return true;
  return false;
}

// A skinned mesh the player sees, with at least `shapes` blend shapes.
void expect_drawn_blend_shapes(const GameObject& o, int shapes, const std::string& why) {
  const SkinnedMeshRenderer* skinned = o.get<SkinnedMeshRenderer>();
  ASSERT_NE(skinned, nullptr) << o.path() << " (" << why << ") has no SkinnedMeshRenderer";
  EXPECT_TRUE(renders(o)) << o.path() << " (" << why << ") is a hidden stand-in";
  EXPECT_GE(skinned->blend_shape_count(), shapes) << o.path() << " (" << why << ")";
}

nlohmann::json field(const Component& c, const char* name) { return c.component_class().find_field(name)->write(c); }

std::vector<std::string> names(const nlohmann::json& value) {
  if (value.is_string()) return {value.get<std::string>()};
  std::vector<std::string> out;
  for (const auto& v : value)
    if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

struct Played {
  const GameObject* animated;
  std::string controller;
  std::string by;
};

// Every controller an animator of the scene plays: its own, and those the
// reactions give it (which objects each reaction reaches is its own rule).
std::vector<Played> played_controllers(LevelRun& g) {
  std::vector<Played> out;
  auto give = [&](const GameObject& animated, const nlohmann::json& controllers, const std::string& by) {
    for (const std::string& c : names(controllers)) out.push_back({&animated, c, by});
  };
  auto give_each = [&](const nlohmann::json& paths, const nlohmann::json& controllers, const std::string& by) {
    for (const std::string& p : names(paths)) give(g.object(p), controllers, by);
  };
  g.scene.for_each_object([&](GameObject& o) {
    if (const Animator* a = o.get<Animator>(); a && a->controller.valid()) give(o, a->controller.name, "its own");
    for (const Component* c : o.components()) {
      const std::string kind = c->component_class().name();
      if (kind == "cube") give(o, field(*c, "newController")[0], kind);
      if (kind == "joy_anim") {
        const auto characters = names(field(*c, "obj")), controllers = names(field(*c, "newController"));
        for (size_t i = 0; i < characters.size() && i < controllers.size(); ++i)
          give(g.object(characters[i]), controllers[i], kind);
      }
      if (kind == "level3_timer") give_each(field(*c, "people"), field(*c, "newController")[0], kind);
      if (kind == "snow") give_each(field(*c, "sad"), field(*c, "newController"), kind);
      if (kind == "monkey_anim") {
        g.scene.for_each_object([&](GameObject& m) {
          if (m.compare_tag("Monkey")) give(m, field(*c, "newController"), kind);
        });
      }
    }
  });
  return out;
}

TEST(DrawnReactions, EveryAnimationOfTheSceneMovesDrawnParts) {
  LevelRun g;
  g.load();
  g.scene.for_each_object([](GameObject& o) { o.set_active(true); });  // every level's props, as they come on
  const AnimationLibrary& library = g.scene.system<AnimationLibrary>();
  const auto played = played_controllers(g);
  EXPECT_GT(played.size(), 20u);
  for (const Played& p : played) {
    SCOPED_TRACE(p.animated->path() + " plays " + p.controller + " (" + p.by + ")");
    const AnimatorController* controller = library.find_controller(p.controller);
    ASSERT_NE(controller, nullptr);
    for (const std::string& clipName : controller->clips) {
      const AnimationClip* clip = library.find_clip(clipName);
      ASSERT_NE(clip, nullptr) << clipName;
      for (const AnimationTrack& track : clip->tracks) {
        const GameObject* target = track.path.empty() ? p.animated : p.animated->find_child(track.path);
        ASSERT_NE(target, nullptr) << clipName << " animates " << track.path << ", which is not there";
        if (track.property == AnimatedProperty::BlendShape)
          expect_drawn_blend_shapes(*target, track.blendShapeIndex + 1, clipName);
        else
          EXPECT_TRUE(drawn_or_carries_drawn(*target)) << clipName << " moves only the hidden " << target->path();
      }
    }
  }
}

// monkey_anim's face (child 1, shape 3), the upper body's unwinding torsos
// and the bottle's pouring liquid.
TEST(DrawnReactions, EveryBlendShapeAReactionSetsIsOnADrawnMesh) {
  LevelRun g;
  g.load();
  g.scene.for_each_object([](GameObject& o) { o.set_active(true); });
  int monkeys = 0;
  g.scene.for_each_object([&](GameObject& o) {
    if (o.compare_tag("Monkey")) {
      ++monkeys;
      ASSERT_GE(o.children().size(), 2u) << o.path();
      expect_drawn_blend_shapes(*o.children()[1], 4, "monkey_anim's face");
    }
    for (const Component* c : o.components()) {
      const std::string kind = c->component_class().name();
      if (kind == "reverse_blend_shapes" || kind == "reverse_blend_shapes1") expect_drawn_blend_shapes(o, 4, kind);
      if (kind == "bottle") expect_drawn_blend_shapes(g.object(names(field(*c, "water_blend_shape"))[0]), 1, kind);
    }
  });
  EXPECT_EQ(monkeys, 5);
}

// The angle between two directions, in degrees.
float degrees_between(glm::vec3 a, glm::vec3 b) {
  return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

// A hit monkey tumbles over and lies dazed, tilted by 80 degrees, with its
// shocked face: the drawn body and face, not a stand-in, show it.
TEST(DrawnReactions, ABonkedMonkeyShowsItsShockedFaceAndLiesTumbled) {
  LevelRun g(-1, "level-full-monkeys.json");
  g.load();
  GameObject& group = g.object("/Monkeys/Arena/monkey");
  std::vector<ObjectRef> monkeys;
  for (GameObject* m : group.children()) monkeys.push_back(m->ref());
  ASSERT_TRUE(g.run_until([&] { return group.children().size() < monkeys.size(); }));
  GameObject* hit = nullptr;
  for (const ObjectRef& m : monkeys)
    if (m.get()->parent() != &group) hit = m.get();
  ASSERT_NE(hit, nullptr);
  const GameObject& body = *hit->children().at(0);
  const GameObject& face = *hit->children().at(1);
  g.run_seconds(1.0);  // the tumble takes 0.6 s, then the dazed pose holds
  for (const GameObject* part : {&body, &face}) {
    SCOPED_TRACE(part->path());
    EXPECT_TRUE(drawn_or_carries_drawn(*part));
    EXPECT_NEAR(degrees_between(part->up(), hit->up()), 80.0f, 11.0f);
  }
  EXPECT_EQ(face.get<SkinnedMeshRenderer>()->get_blend_shape_weight(3), 100.0f);
  EXPECT_TRUE(renders(face));
}

// A hit robot bursts into pieces of its drawn model, and the drawn model
// goes with the burst.
TEST(DrawnReactions, AHitRobotBurstsIntoItsDrawnParts) {
  LevelRun g(-1, "level-full-fight.json");
  g.load();
  std::vector<ObjectRef> robots;
  g.scene.for_each_object([&](GameObject& o) {
    if (o.get_by_class("CharacterCollision")) robots.push_back(o.ref());
  });
  ASSERT_GT(robots.size(), 3u);
  auto pieces = [&] {
    std::vector<GameObject*> out;
    g.scene.for_each_object([&](GameObject& o) {
      if (o.name() == "MeshPiece" && !o.parent()) out.push_back(&o);
    });
    return out;
  };
  ASSERT_TRUE(g.run_until([&] { return !pieces().empty(); }));
  const auto burst = pieces();
  EXPECT_GT(burst.size(), 3u) << "one piece per sub-mesh of the drawn parts";
  for (const GameObject* piece : burst) {
    EXPECT_TRUE(renders(*piece));
    EXPECT_FALSE(piece->get<MeshRenderer>()->shared_materials().empty());
  }
  // The pieces start where their parts were: the nearest robot burst, and
  // draws nothing any more.
  const GameObject* robot = nullptr;
  float nearest = 1e9f;
  for (const ObjectRef& r : robots)
    if (const GameObject* o = r.get(); o && glm::distance(o->position(), burst[0]->position()) < nearest) {
      nearest = glm::distance(o->position(), burst[0]->position());
      robot = o;
    }
  ASSERT_NE(robot, nullptr);
  EXPECT_LT(nearest, 3.0f);
  EXPECT_FALSE(drawn_or_carries_drawn(*robot)) << robot->path();
}

}  // namespace
}  // namespace mb::test
