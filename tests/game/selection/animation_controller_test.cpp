// The shelf presenter's opening timeline and its shelf moves, checked
// against the run trace.

#include <gtest/gtest.h>

#include "game/selection/animation_controller.h"
#include "tests/support/scene_fixture.h"

namespace mb::test {
namespace {

// Times are taken relative to the first frame, so this margin only absorbs floating-point
// rounding; an event that slips by a whole frame fails.
constexpr double kTimeTolerance = 1e-6;

// One expected trace event: seconds after the first frame, the event kind and
// the fields that must match.
struct TimelineRow {
  double atSeconds;
  const char* event;
  // A subset of the event's keys: extra keys in the trace are ignored, but a key listed here and
  // absent from the event counts as no match.
  nlohmann::json fields;
};

// Gathers the times of the events whose kind and listed fields match, then demands exactly one, so
// a step that is missing and a step that runs twice both fail.
void expect_once_at(const SceneFixture& g, const TimelineRow& row) {
  std::vector<double> times;
  for (const auto& e : g.events) {
    if (e["event"] != row.event) continue;
    bool match = true;
    // The contains test has to come first: e is const, and indexing a const json object with a
    // missing key is undefined.
    for (const auto& [key, value] : row.fields.items()) match = match && e.contains(key) && e[key] == value;
    if (match) times.push_back(e["time"].get<double>() - g.firstFrameTime);
  }
  // The assertion guards times[0] below. It returns from this helper alone, so the caller's loop
  // still checks the remaining rows.
  ASSERT_EQ(times.size(), 1u) << row.event << " " << row.fields.dump();
  EXPECT_NEAR(times[0], row.atSeconds, kTimeTolerance) << row.event << " " << row.fields.dump();
}

TEST(AnimationControllerOpening, RunsOnItsTimelineFromTheFirstFrame) {
  SceneFixture g;
  g.load_scene("presenter.json");
  // The last tweens start at 3.0 s and take 0.6 s, so at 4.0 s everything is at rest and the final
  // poses can be compared.
  g.run_seconds(4.0);
  using J = nlohmann::json;
  const TimelineRow rows[] = {
      {0.0, "active", J{{"object", "/Bar"}, {"value", true}}},
      {0.5, "call", J{{"operation", "obi_color"}}},
      {0.5, "active", J{{"object", "/Water/C0"}, {"value", true}}},
      {1.0, "active", J{{"object", "/Mc"}, {"value", true}}},
      {1.5, "call", J{{"operation", "upper_body_open"}}},
      {1.5, "tween", J{{"object", "/Body"}, {"kind", "move"}, {"phase", "start"}, {"duration", 0.5}}},
      {2.0, "tween", J{{"object", "/Body"}, {"kind", "move"}, {"phase", "complete"}}},
      {2.0, "tween", J{{"object", "/Body"}, {"kind", "rotate"}, {"phase", "start"}, {"duration", 0.4}}},
      // With a 0.5 s move the first shelf starts moving 3 s after the first frame.
      {3.0, "call", J{{"operation", "first_list_on"}}},
      {3.0, "tween", J{{"object", "/Shelf1"}, {"kind", "move"}, {"phase", "start"}, {"duration", 0.6}}},
      {3.0, "tween", J{{"object", "/Shelf1"}, {"kind", "rotate"}, {"phase", "start"}, {"duration", 0.6}}},
  };
  for (const TimelineRow& row : rows) expect_once_at(g, row);

  EXPECT_LT(glm::distance(g.object("/Body").position(), g.object("/BodyOpen").position()), 1e-4f);
  // A quaternion and its negative are the same orientation, hence the absolute value of the dot
  // product.
  EXPECT_NEAR(std::abs(glm::dot(g.object("/Body").rotation(), g.object("/BodyOpen").rotation())), 1.0f, 1e-4f);
  EXPECT_LT(glm::distance(g.object("/Shelf1").position(), g.object("/Places/Shelf1").position()), 1e-4f);
  // The opening brings in the first shelf alone; the second has to wait for its own call.
  EXPECT_TRUE(g.tween_events("/Shelf2", "move", "start").empty());
}

TEST(AnimationControllerOpening, TheFirstColourSwitchesEveryColourOffFirst) {
  SceneFixture g;
  g.load_scene("presenter.json");
  // Stops just after the 0.5 s colour step and before the 1.0 s step.
  g.run_seconds(0.6);
  std::vector<std::pair<std::string, bool>> water;
  // The trailing slash keeps events of /Water itself out of the list.
  for (const auto& e : g.events_of("active"))
    if (e["object"].get<std::string>().starts_with("/Water/")) water.emplace_back(e["object"], e["value"]);
  const std::vector<std::pair<std::string, bool>> expected = {
      {"/Water/C0", false}, {"/Water/C1", false}, {"/Water/C2", false}, {"/Water/C3", false}, {"/Water/C0", true}};
  // Comparing whole vectors checks the order too: four switch-offs, then C0 on, with no further
  // event in between.
  EXPECT_EQ(water, expected);
  // The other colours and the texts add to what is on.
  g.call("/Presenter", "animation_controller", "color3");
  g.call("/Presenter", "animation_controller", "text2");
  // Operation names count from one and objects from zero: color3 lights C2, while C0 is still on
  // from the opening.
  const bool colours[] = {true, false, true, false};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g.object("/Water/C" + std::to_string(i)).active_self(), colours[i]) << i;
  const bool texts[] = {false, true, false};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g.object("/Bar/T" + std::to_string(i)).active_self(), texts[i]) << i;
}

TEST(AnimationControllerOpening, PutsAStoppedTimeBackToNormalSpeedWhenCreated) {
  SceneFixture g;
  // Has to precede the load, because the value is checked right after loading, before a frame has
  // run.
  g.scene.set_time_scale(0.0);  // as a lost scenario leaves it for the reload
  g.load_scene("presenter.json");
  EXPECT_EQ(g.scene.time_scale(), 1.0);
  // Goes just past the 1.0 s step that switches /Mc on, which shows that the timeline really
  // advances and not just that the scale reads 1.
  g.run_seconds(1.1);
  EXPECT_TRUE(g.object("/Mc").active_self());
}

TEST(AnimationControllerShelves, LaterShelvesMoveAndTurnTogetherWhenAsked) {
  SceneFixture g;
  g.load_scene("presenter.json");
  g.run_frames(1);
  // Called long before the opening reaches its first shelf at 3.0 s, so the move seen here comes
  // from this call.
  g.call("/Presenter", "animation_controller", "third_list_on");
  g.run_frames(1);
  auto moves = g.tween_events("/Shelf3", "move", "start");
  auto turns = g.tween_events("/Shelf3", "rotate", "start");
  ASSERT_EQ(moves.size(), 1u);
  ASSERT_EQ(turns.size(), 1u);
  // The two start times are compared with each other, so the test holds whichever frame the tweens
  // begin in.
  EXPECT_EQ(moves[0]["time"], turns[0]["time"]);
  g.run_seconds(1.0);
  EXPECT_LT(glm::distance(g.object("/Shelf3").position(), g.object("/Places/Shelf3").position()), 1e-4f);
  EXPECT_NEAR(std::abs(glm::dot(g.object("/Shelf3").rotation(), g.object("/Places/Shelf3").rotation())), 1.0f, 1e-4f);
}

TEST(AnimationControllerShelves, ARemovedShelfIsNotBroughtIn) {
  SceneFixture g;
  g.load_scene("presenter.json");
  g.run_frames(1);
  g.scene.destroy(g.object("/Shelf2"));
  g.call("/Presenter", "animation_controller", "second_list_on");
  g.run_frames(2);
  EXPECT_TRUE(g.tween_events("/Shelf2", "move", "start").empty());
  // A destroyed shelf must be skipped silently, without a log line that names it.
  EXPECT_FALSE(g.logged("Shelf2"));
}

TEST(AnimationControllerShelves, ASecondCallStartsASecondMoveWithoutStoppingTheFirst) {
  SceneFixture g;
  g.load_scene("presenter.json");
  g.run_seconds(3.3);  // the first shelf is half way in
  g.call("/Presenter", "animation_controller", "first_list_on");
  // The first move runs from 3.0 to 3.6 s and the second from about 3.3 to 3.9 s, so by 4.3 s both
  // have completed. Neither may report a stop, and both end at the same place.
  g.run_seconds(1.0);
  EXPECT_EQ(g.tween_events("/Shelf1", "move", "start").size(), 2u);
  EXPECT_EQ(g.tween_events("/Shelf1", "move", "complete").size(), 2u);
  EXPECT_TRUE(g.tween_events("/Shelf1", "move", "stop").empty());
  EXPECT_LT(glm::distance(g.object("/Shelf1").position(), g.object("/Places/Shelf1").position()), 1e-4f);
}

}  // namespace
}  // namespace mb::test
