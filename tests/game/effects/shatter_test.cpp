// Blocks that break into shrinking cubes and characters that burst into one
// flying piece per sub-mesh, when something tagged "velmora" hits them.
// Every hit is a real fall under gravity onto the target's collider.

#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/effects/character_collision.h"
#include "game/effects/cube_break.h"
#include "game/effects/shrink_and_destroy.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

using nlohmann::json;

constexpr float kBallRadius = 0.2f;
constexpr float kDropGap = 0.05f;  // hitters start this far above what they fall on

json vec(glm::vec3 v) { return json::array({v.x, v.y, v.z}); }

// A small ball resting kDropGap above `top`; tagged "velmora" unless told otherwise.
json ball(const std::string& name, glm::vec3 above, float top, const std::string& tag = "velmora") {
  return {{"name", name},
          {"tag", tag},
          {"position", vec({above.x, top + kBallRadius + kDropGap, above.z})},
          {"scale", 2 * kBallRadius},
          {"components", json::array({{{"type", "SphereCollider"}}, {{"type", "Rigidbody"}}})}};
}

json ground() {
  return {{"name", "Ground"},
          {"position", vec({0, -0.5f, 0})},
          {"scale", vec({20, 1, 20})},
          {"components", json::array({{{"type", "BoxCollider"}}})}};
}

json block(const std::string& name, glm::vec3 position, glm::vec3 scale, json cubeBreak = json::object(),
           glm::vec3 rotation = glm::vec3(0.0f)) {
  cubeBreak["type"] = "CubeBreak";
  return {{"name", name},
          {"position", vec(position)},
          {"rotation", vec(rotation)},
          {"scale", vec(scale)},
          {"components", json::array({{{"type", "BoxCollider"}}, cubeBreak})}};
}

// Three sub-meshes; three materials.
const json kAssets = json::parse(R"({
  "meshes": {"Dummy": {"parts": [{"primitive": "capsule", "radius": 0.3, "height": 1.2, "position": [0, 0.6, 0]},
                                 {"primitive": "sphere", "radius": 0.25, "position": [0, 1.5, 0]},
                                 {"primitive": "box", "size": [0.2, 0.2, 0.2], "position": [0.4, 0.8, 0]}]}},
  "materials": {"Skin": {"_Color": [1, 0.8, 0.6, 1]}, "Shirt": {"_Color": [0, 0, 1, 1]},
                "Eyes": {"_Color": [0, 0, 0, 1]}, "Glass": {"_Color": [0.6, 0.8, 1, 1]}}})");

const json kExplosionTemplate = json::parse(R"({"name": "Boom", "children": [{"name": "Sparks"}]})");

// A character standing with its feet at `feet`: a box collider 2 tall and
// the mesh on a child object. `collision` holds the CharacterCollision fields.
json character(glm::vec3 feet, json collision, json body = nullptr, glm::vec3 box = {1, 2, 1}) {
  collision["type"] = "CharacterCollision";
  if (body.is_null())
    body = json::parse(R"({"name": "Body", "position": [0, -1, 0],
      "components": [{"type": "MeshFilter", "mesh": "Dummy"},
                     {"type": "MeshRenderer", "materials": ["Skin", "Shirt", "Eyes"]}]})");
  return {{"name", "Character"},
          {"position", vec(feet + glm::vec3(0, 1, 0))},
          {"rotation", vec({0, 90, 0})},
          {"components", json::array({{{"type", "BoxCollider"}, {"size", vec(box)}}, collision})},
          {"children", json::array({body})}};
}

const json kFullCharacter = {{"characterMeshFilter", "/Character/Body"}, {"explosionPrefab", "template:Boom"}};

std::string scene_of(json objects) {
  return json{{"assets", kAssets}, {"templates", json::array({kExplosionTemplate})}, {"objects", objects}}.dump();
}

constexpr double kGiveUpSeconds = 3.0;  // a hit and its pieces settle well within this

struct ShatterScene : SceneFixture {
  using SceneFixture::SceneFixture;

  std::vector<ShrinkAndDestroy*> cubes() const { return scene.find_components<ShrinkAndDestroy>(); }
  bool run_until_gone(ObjectRef o) {
    return run_until([&] { return !o.valid(); }, kGiveUpSeconds);
  }
};

void expect_vec_near(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// ---------------------------------------------------------------- CubeBreak

struct GridCase {
  const char* label;
  glm::vec3 scale;
  json fields;  // CubeBreak fields
  glm::vec3 rotation;
  size_t pieces;
  glm::vec3 lowest, highest;  // extreme piece centres per axis (block at (0, 1, 0))
};

// The grid starts at the block's lower corner and steps by the piece size;
// n is the largest scale rounded half to even.
TEST(CubeBreak, VelmoraHitReplacesTheBlockByAGridOfPushedCubes) {
  const json half = json::object();
  const GridCase cases[] = {
      {"unit block", {1, 1, 1}, half, {}, 1, {-0.25f, 0.75f, -0.25f}, {-0.25f, 0.75f, -0.25f}},
      {"turned block: the grid ignores rotation", {1, 1, 1}, half, {0, 45, 0}, 1, {-0.25f, 0.75f, -0.25f},
       {-0.25f, 0.75f, -0.25f}},
      {"lower half along x", {2, 1, 1}, half, {}, 8, {-0.75f, 0.75f, -0.25f}, {-0.25f, 1.25f, 0.25f}},
      {"1.5 rounds to 2", {1.5f, 1, 1}, half, {}, 8, {-0.5f, 0.75f, -0.25f}, {0.0f, 1.25f, 0.25f}},
      {"2.5 rounds to 2", {2.5f, 1, 1}, half, {}, 8, {-1.0f, 0.75f, -0.25f}, {-0.5f, 1.25f, 0.25f}},
      {"3.5 rounds to 4; sticks out along y and z", {3.5f, 1, 1}, half, {}, 64, {-1.5f, 0.75f, -0.25f},
       {0.0f, 2.25f, 1.25f}},
      {"custom size covers exactly", {3, 3, 3}, {{"customPieceSize", vec({1, 1, 1})}}, {}, 27, {-1, 0, -1}, {1, 2, 1}},
      {"0.5 rounds to 0: no pieces", {0.5f, 0.5f, 0.5f}, half, {}, 0, {}, {}},
  };
  const glm::vec3 p(0, 1, 0);
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.label);
    const glm::vec3 size = c.fields.contains("customPieceSize") ? glm::vec3(1.0f) : glm::vec3(0.5f);
    ShatterScene f(scene_of({block("Block", p, c.scale, c.fields, c.rotation), ball("Hit", {0, 0, 0}, 1 + c.scale.y / 2)}));
    ASSERT_TRUE(f.run_until_gone(&f.object("/Block"))) << "the block goes on the hit";
    std::vector<ShrinkAndDestroy*> cubes = f.cubes();
    ASSERT_EQ(cubes.size(), c.pieces);
    if (cubes.empty()) continue;

    glm::vec3 lowest(1e9f), highest(-1e9f);
    for (ShrinkAndDestroy* cube : cubes) {
      GameObject& o = cube->object();
      lowest = glm::min(lowest, o.position());
      highest = glm::max(highest, o.position());
      EXPECT_EQ(o.local_scale(), size);
      EXPECT_EQ(o.tag(), "velmora");
      EXPECT_EQ(o.parent(), nullptr);
      EXPECT_FLOAT_EQ(o.get<Rigidbody>()->mass(), size.x * size.y * size.z);
      EXPECT_EQ(o.get<BoxCollider>()->attached_rigidbody(), o.get<Rigidbody>());
      EXPECT_TRUE(o.get<MeshRenderer>()->enabled()) << "visible without a custom material";
      EXPECT_EQ(o.get<MeshFilter>()->shared_mesh()->bounds().size(), glm::vec3(1.0f)) << "a unit cube";
      EXPECT_EQ(o.get<MeshFilter>()->shared_mesh(), cubes[0]->object().get<MeshFilter>()->shared_mesh())
          << "one mesh for all pieces";
    }
    expect_vec_near(lowest, c.lowest, 1e-5f, "lowest piece");
    expect_vec_near(highest, c.highest, 1e-5f, "highest piece");

    // The push acts over the next step, away from the block's centre.
    f.scene.destroy(f.object("/Hit"));
    f.run_frames(1);
    for (ShrinkAndDestroy* cube : cubes) {
      GameObject& o = cube->object();
      const glm::vec3 out = o.position() - p;
      if (glm::length(out) > 0.01f) {
        EXPECT_GT(glm::dot(o.get<Rigidbody>()->velocity(), out), 0.0f);
      }
    }
  }
}

struct LifeCase {
  const char* label;
  json fields;
  bool visible;
};

// A unit block 1.5 above the ground makes one 0.5 piece: pushed down and
// out, it lands on the ground and shrinks by 0.1 per second to nothing.
TEST(CubeBreak, PiecesCollideAndShrinkAwayInFiveSecondsVisibleOrNot) {
  const LifeCase cases[] = {{"default material", json::object(), true},
                            {"custom material", {{"customMaterial", "Glass"}}, false}};
  for (const LifeCase& c : cases) {
    SCOPED_TRACE(c.label);
    ShatterScene f(scene_of({ground(), block("Block", {0, 2, 0}, {1, 1, 1}, c.fields), ball("Hit", {0, 0, 0}, 2.5f)}));
    ASSERT_TRUE(f.run_until_gone(&f.object("/Block")));
    f.scene.destroy(f.object("/Hit"));
    ASSERT_EQ(f.cubes().size(), 1u);
    GameObject& piece = f.cubes()[0]->object();
    const ObjectRef pieceRef = &piece;
    auto& renderer = *piece.get<MeshRenderer>();
    EXPECT_EQ(renderer.enabled(), c.visible);
    if (!c.visible) {
      EXPECT_EQ(renderer.shared_material()->name(), "Glass");
    }
    EXPECT_FLOAT_EQ(f.cubes()[0]->destroy_time(), 5.0f);

    // Strength 100 x (1 - d / r) with d = |(0.25, 0.25, 0.25)| and r = 1,
    // as a force over one step on a mass of 0.125, plus one step of gravity.
    f.run_frames(1);
    const float speed = 100.0f * (1.0f - glm::length(glm::vec3(0.25f))) * 0.02f / 0.125f;
    expect_vec_near(piece.get<Rigidbody>()->velocity(), glm::normalize(glm::vec3(-1)) * speed + glm::vec3(0, -9.81f * 0.02f, 0),
                    1e-3f, "explosion push");

    f.run_frames(49);  // its 50th frame of shrinking
    expect_vec_near(piece.local_scale(), glm::vec3(0.4f), 1e-4f, "after 1 s");
    EXPECT_GT(piece.position().y, 0.0f) << "rests on the ground: it still collides";
    f.run_frames(195);
    ASSERT_TRUE(pieceRef.valid()) << "4.9 s";
    f.events.clear();
    f.run_frames(6);
    EXPECT_FALSE(pieceRef.valid()) << "gone when an axis would reach zero";

    // Switched on just before it goes: a trace event only when it was off.
    auto enabled = f.events_of("enabled");
    auto removed = f.events_of("removed");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(enabled.size(), c.visible ? 0u : 1u);
    if (!c.visible) {
      EXPECT_EQ(enabled[0]["component"], "MeshRenderer");
      EXPECT_EQ(enabled[0]["value"], true);
      EXPECT_EQ(enabled[0]["frame"], removed[0]["frame"]);
    }
  }
}

// The block sits still; other balls drop onto it. A disabled CubeBreak still
// hears contacts.
TEST(CubeBreak, OnlyVelmoraBreaksItAndTwoHitsInOneStepBreakItOnce) {
  ShatterScene f(scene_of({block("Block", {0, 1, 0}, {1, 1, 1}, {{"enabled", false}}),
                           ball("Dud", {0, 0, -0.3f}, 1.5f, "Untagged"), ball("HitA", {-0.3f, 0, 0.3f}, 2.5f),
                           ball("HitB", {0.3f, 0, 0.3f}, 2.5f)}));
  const ObjectRef blockRef = &f.object("/Block");
  f.run_seconds(0.3);
  ASSERT_TRUE(blockRef.valid()) << "the untagged ball has landed on it";
  EXPECT_LT(f.object("/Dud").position().y, 1.5f + kBallRadius + 0.01f);
  EXPECT_TRUE(f.cubes().empty());

  ASSERT_TRUE(f.run_until_gone(blockRef));
  EXPECT_EQ(f.cubes().size(), 1u);
  EXPECT_LT(std::abs(f.object("/HitA").position().y - f.object("/HitB").position().y), 1e-4f) << "side by side";
}

struct ChainCase {
  const char* label;
  json target;  // its top at y = 1.25
  const char* path;
  size_t cubes, meshPieces;
};

// A unit block at y = 2.25 makes one piece that is blown down and out onto
// a target below it (the ball that broke the block is taken away).
TEST(CubeBreak, PiecesBreakBlocksAndSplitCharactersInTurn) {
  const ChainCase cases[] = {
      {"block", block("Target", {0, 1, 0}, {3, 0.5f, 3}), "/Target", 1 + 27, 0},
      {"character", character({0, -0.75f, 0}, kFullCharacter, nullptr, {3, 2, 3}), "/Character", 1, 3},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.label);
    ShatterScene f(scene_of({block("Block", {0, 2.25f, 0}, {1, 1, 1}), c.target, ball("Hit", {0, 0, 0}, 2.75f)}));
    ASSERT_TRUE(f.run_until_gone(&f.object("/Block")));
    f.scene.destroy(f.object("/Hit"));
    ASSERT_TRUE(f.run_until_gone(&f.object(c.path))) << "hit by the piece";
    EXPECT_EQ(f.cubes().size(), c.cubes);
    EXPECT_EQ(f.roots_named("MeshPiece").size(), c.meshPieces);
  }
}

struct FaultCase {
  const char* label;
  glm::vec3 scale;
  json fields;
  const char* logged;
  size_t pieces;
};

TEST(CubeBreak, UnusableSizesAreReportedAndNeverStall) {
  const FaultCase cases[] = {
      {"flat piece size", {1, 1, 1}, {{"customPieceSize", vec({0, 0.5f, 0.5f})}}, "CubeBreak.customPieceSize", 0},
      {"negative piece size", {2, 2, 2}, {{"customPieceSize", vec({0.5f, -1, 0.5f})}}, "CubeBreak.customPieceSize", 0},
      {"huge block", {12, 0.5f, 0.5f}, json::object(), "limited to 10", 1000},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.label);
    ShatterScene f(scene_of({block("Block", {0, 1, 0}, c.scale, c.fields), ball("Hit", {0, 0, 0}, 1 + c.scale.y / 2)}),
                   true);
    ASSERT_TRUE(f.run_until_gone(&f.object("/Block")));
    EXPECT_EQ(f.log_count(c.logged), 1);
    EXPECT_EQ(f.cubes().size(), c.pieces);
  }
}

// ---------------------------------------------------------------- CharacterCollision

// One or two balls land on the character's head in the same step: each hit
// bursts it (no once-only guard).
TEST(CharacterCollision, EachVelmoraHitSplitsTheMeshIntoFlyingPiecesAndTheCharacterGoes) {
  for (int hits : {1, 2}) {
    SCOPED_TRACE(fmt::format("{} hits", hits));
    json objects = {ground(), character({2, 0, 0}, kFullCharacter), ball("Dud", {2.3f, 0, -0.3f}, 2.0f, "Untagged")};
    for (int h = 0; h < hits; ++h) objects.push_back(ball(fmt::format("Hit{}", h), {1.7f + 0.6f * h, 0, 0.3f}, 2.0f));
    ShatterScene f(scene_of(objects));
    GameObject& character = f.object("/Character");
    const ObjectRef characterRef = &character;
    auto& bodyFilter = f.component<MeshFilter>("/Character/Body");
    auto& bodyRenderer = f.component<MeshRenderer>("/Character/Body");
    ASSERT_TRUE(f.run_until([&] { return !f.roots_named("MeshPiece").empty(); }, kGiveUpSeconds));

    const std::vector<GameObject*> pieces = f.roots_named("MeshPiece");
    ASSERT_EQ(pieces.size(), 3u * hits);
    EXPECT_FALSE(bodyRenderer.enabled());
    const Mesh& source = *bodyFilter.shared_mesh();
    EXPECT_EQ(source.name(), "Dummy (Instance)") << "split from the filter's own copy";
    for (size_t q = 0; q < pieces.size(); ++q) {
      GameObject& piece = *pieces[q];
      const Mesh& mesh = *piece.get<MeshFilter>()->shared_mesh();
      EXPECT_EQ(mesh.name(), "MeshPiece");
      EXPECT_EQ(mesh.vertices(), source.vertices()) << "the whole vertex array";
      ASSERT_EQ(mesh.sub_mesh_count(), 1u);
      EXPECT_EQ(mesh.triangles(0), source.triangles(q % 3)) << "sub-mesh " << q % 3;
      EXPECT_EQ(piece.get<MeshRenderer>()->shared_materials(), bodyRenderer.shared_materials());
      EXPECT_NE(piece.get<Rigidbody>(), nullptr);
      EXPECT_EQ(piece.get<Collider>(), nullptr);
      EXPECT_EQ(piece.parent(), nullptr);
      expect_vec_near(piece.position(), bodyFilter.object().position(), 1e-5f, "where the body was drawn");
      EXPECT_NEAR(glm::dot(piece.rotation(), character.rotation()), 1.0f, 1e-6f);
      EXPECT_EQ(piece.local_scale(), glm::vec3(1.0f));
    }
    const std::vector<GameObject*> explosions = f.roots_named("Boom");
    ASSERT_EQ(explosions.size(), size_t(hits));
    for (GameObject* e : explosions) {
      EXPECT_EQ(e->position(), character.position());
      EXPECT_EQ(e->rotation(), glm::quat(1, 0, 0, 0)) << "no rotation";
      EXPECT_EQ(e->children().size(), 1u);
    }

    // Pushed from the character's own position, 1 m above the body: straight
    // down at 500 x (1 - 1 / 5) x 0.02 / 1 per step, and one step of gravity.
    f.run_frames(1);
    for (GameObject* piece : pieces)
      expect_vec_near(piece->get<Rigidbody>()->velocity(), {0, -8 - 9.81f * 0.02f, 0}, 1e-3f, "push");
    f.run_frames(3);
    EXPECT_TRUE(characterRef.valid()) << "0.08 s after the hit";
    f.run_frames(2);
    EXPECT_FALSE(characterRef.valid()) << "0.12 s after the hit";

    f.run_frames(139);  // 2.9 s after the hit
    ASSERT_EQ(f.roots_named("MeshPiece").size(), 3u * hits);
    for (GameObject* piece : f.roots_named("MeshPiece")) EXPECT_LT(piece->position().y, -1.0f) << "through the ground";
    f.run_frames(7);
    EXPECT_TRUE(f.roots_named("MeshPiece").empty());
    EXPECT_TRUE(f.roots_named("Boom").empty());
  }
}

// A model under a stand-in mesh whose renderer is off (as a model file's
// nodes are placed): the drawn parts fly, each from where it was drawn and
// away from the character; the stand-in, a part whose renderer is off and
// a part switched off give no pieces. A second hit bursts the same parts.
TEST(CharacterCollision, AModelBurstsIntoItsDrawnPartsEachFromWhereItWas) {
  const json model = json::parse(R"({"name": "Body", "position": [0, -1, 0],
    "components": [{"type": "MeshFilter", "mesh": "Dummy"}, {"type": "MeshRenderer", "enabled": false}],
    "children": [
      {"name": "Arm", "position": [0.6, 1.2, 0], "rotation": [0, 0, 30], "scale": 0.5,
       "components": [{"type": "MeshFilter", "mesh": "Dummy"}, {"type": "MeshRenderer", "materials": ["Shirt"]}]},
      {"name": "Head", "position": [0, 1.8, 0],
       "components": [{"type": "MeshFilter", "mesh": "Dummy"}, {"type": "MeshRenderer", "materials": ["Skin", "Eyes"]}]},
      {"name": "Hidden", "components": [{"type": "MeshFilter", "mesh": "Dummy"}, {"type": "MeshRenderer", "enabled": false}]},
      {"name": "Off", "active": false,
       "components": [{"type": "MeshFilter", "mesh": "Dummy"}, {"type": "MeshRenderer"}]}]})");
  for (int hits : {1, 2}) {
    SCOPED_TRACE(fmt::format("{} hits", hits));
    json objects = {ground(), character({0, 0, 0}, kFullCharacter, model)};
    for (int h = 0; h < hits; ++h) objects.push_back(ball(fmt::format("Hit{}", h), {-0.3f + 0.6f * h, 0, 0.3f}, 2.0f));
    ShatterScene f(scene_of(objects));
    const glm::vec3 centre = f.object("/Character").position();
    GameObject& arm = f.object("/Character/Body/Arm");
    GameObject& head = f.object("/Character/Body/Head");
    ASSERT_TRUE(f.run_until([&] { return !f.roots_named("MeshPiece").empty(); }, kGiveUpSeconds));

    const std::vector<GameObject*> pieces = f.roots_named("MeshPiece");
    ASSERT_EQ(pieces.size(), 6u * hits) << "3 sub-meshes of each drawn part";
    EXPECT_FALSE(arm.get<MeshRenderer>()->enabled());
    EXPECT_FALSE(head.get<MeshRenderer>()->enabled());
    for (size_t q = 0; q < pieces.size(); ++q) {
      GameObject& piece = *pieces[q];
      GameObject& part = q % 6 < 3 ? arm : head;
      expect_vec_near(piece.position(), part.position(), 1e-5f, "drawn at " + part.name());
      EXPECT_NEAR(std::abs(glm::dot(piece.rotation(), part.rotation())), 1.0f, 1e-5f) << part.name();
      expect_vec_near(piece.local_scale(), part.lossy_scale(), 1e-5f, "scale of " + part.name());
      EXPECT_EQ(piece.get<MeshRenderer>()->shared_materials(), part.get<MeshRenderer>()->shared_materials());
    }
    f.run_frames(1);
    for (GameObject* piece : pieces) {
      const glm::vec3 away = glm::normalize(piece->position() - centre);
      const glm::vec3 v = piece->get<Rigidbody>()->velocity() + glm::vec3(0, 9.81f * 0.02f, 0);
      EXPECT_GT(glm::dot(glm::normalize(v), away), 0.99f) << "pushed away from the character";
    }
  }
}

struct CharacterFaultCase {
  const char* label;
  json fields;
  json body;
  std::vector<const char*> logged;
  size_t pieces, explosions;
};

// A scene without what the split needs says so; the character still bursts
// with what there is and goes.
TEST(CharacterCollision, MissingPartsAreReportedAndTheRestStillHappens) {
  const json bare = json::parse(R"({"name": "Body", "position": [0, -1, 0],
                                    "components": [{"type": "MeshFilter", "mesh": "Dummy"}]})");
  const json empty = json::parse(R"({"name": "Body", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}]})");
  const CharacterFaultCase cases[] = {
      {"nothing set", json::object(), nullptr,
       {"CharacterCollision.characterMeshFilter: is not set", "CharacterCollision.explosionPrefab"}, 0, 0},
      {"no renderer", kFullCharacter, bare, {"has no MeshRenderer"}, 3, 1},
      {"no mesh", kFullCharacter, empty, {"holds no mesh"}, 0, 1},
  };
  for (const CharacterFaultCase& c : cases) {
    SCOPED_TRACE(c.label);
    ShatterScene f(scene_of({character({0, 0, 0}, c.fields, c.body), ball("Hit", {0, 0, 0}, 2.0f)}));
    const ObjectRef characterRef = &f.object("/Character");
    ASSERT_TRUE(f.run_until([&] { return f.log_count("CharacterCollision") > 0; }, kGiveUpSeconds));
    for (const char* text : c.logged) EXPECT_EQ(f.log_count(text), 1) << text;
    const std::vector<GameObject*> pieces = f.roots_named("MeshPiece");
    EXPECT_EQ(pieces.size(), c.pieces);
    for (GameObject* piece : pieces) EXPECT_TRUE(piece->get<MeshRenderer>()->shared_materials().empty());
    EXPECT_EQ(f.roots_named("Boom").size(), c.explosions);
    f.run_frames(6);
    EXPECT_FALSE(characterRef.valid());
  }
}

}  // namespace
}  // namespace mb::test
