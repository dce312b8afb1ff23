// Taps make the rigid bodies below the component heavily dragged and light.

#include <gtest/gtest.h>

#include "game/effects/change_child_rigidbody_values.h"
#include "platform/physics/rigid_body.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Crate", "components": [{"type": "ChangeChildRigidbodyValues"},
                                   {"type": "Rigidbody", "mass": 3, "drag": 0.5, "useGravity": false}],
   "children": [
     {"name": "Plank", "position": [2, 0, 0], "components": [{"type": "Rigidbody", "mass": 4, "useGravity": false}],
      "children": [{"name": "Nail", "position": [4, 0, 0],
                    "components": [{"type": "Rigidbody", "mass": 2, "useGravity": false}]}]},
     {"name": "Spare", "active": false, "position": [6, 0, 0],
      "components": [{"type": "Rigidbody", "mass": 5, "useGravity": false}]}]}]})";

struct Body {
  float mass, drag;
  bool operator==(const Body&) const = default;
};

Body body(SceneFixture& f, const char* path) {
  auto& rb = f.component<Rigidbody>(path);
  return {rb.mass(), rb.drag()};
}

constexpr Body kTapped{1.0f, 20.0f};  // a tap sets mass 1 and drag 20

TEST(ChangeChildRigidbodyValues, EachTapDampsTheBodiesThatWereOnBeforeTheFirstFrame) {
  SceneFixture f(kScene);
  f.run_frames(3);
  EXPECT_EQ(body(f, "/Crate"), (Body{3, 0.5f}));

  f.press_frame();
  for (const char* path : {"/Crate", "/Crate/Plank", "/Crate/Plank/Nail"}) EXPECT_EQ(body(f, path), kTapped) << path;
  // Off at the start, so never collected, even once it is on.
  f.object("/Crate/Spare").set_active(true);
  EXPECT_EQ(body(f, "/Crate/Spare"), (Body{5, 0}));

  // Holding is not tapping: values changed meanwhile stay while the pointer stays down.
  f.component<Rigidbody>("/Crate/Plank").set_mass(7);
  f.run_frames(10);
  EXPECT_EQ(body(f, "/Crate/Plank"), (Body{7, 20}));
  f.release_frame();
  f.run_frames(2);
  EXPECT_EQ(body(f, "/Crate/Plank"), (Body{7, 20}));

  // A removed body is skipped; the next tap applies again.
  f.scene.destroy(f.object("/Crate/Plank/Nail"));
  f.press_frame();
  EXPECT_EQ(body(f, "/Crate/Plank"), kTapped);
  EXPECT_EQ(body(f, "/Crate/Spare"), (Body{5, 0}));
}

}  // namespace
}  // namespace mb::test
