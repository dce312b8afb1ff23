// Every road of picks ends well: on each stored level, all 64 ways of taking
// one item from each shelf (autoplay `picks=A,B,C`, played through the
// pointer) reach their verdict in time, and it is the verdict the recipe
// table gives: the four recipes complete the level, every other mix fails it
// and RETRY brings the first shelf in again.

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "game/common/recipes.h"
#include "game/mixing/list_off.h"
#include "game/mixing/reverse_blend_shapes1.h"
#include "game/mixing/sticks_drag.h"
#include "game/selection/animation_controller.h"
#include "game/selection/bottle.h"
#include "game/selection/list3.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "tests/support/cli_run.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

// The longest waits the level states, in seconds, read from the level scene.
struct Bounds {
  double betweenPicks;    // one pick to the next shelf's pick
  double thirdToVerdict;  // the third pick to the verdict
};

// A player who acts at once: the autoplay taps an item once it has held
// still for five frames and notices a prompt within a frame.
constexpr double kReactionSeconds = 0.2;
// A released item falls from its drop point into the vessel's intake, which
// spans the vessel's mouth up to just below the drop points.
constexpr double kFallSeconds = 0.5;

Bounds stated_bounds() {
  LevelRun g;
  g.load();
  const list3& shelf = g.component<list3>("/Selection/Shelf3");
  const animation_controller& presenter = *animation_controller::velmora(g.scene);
  const list_off& vessel = *list_off::velmora(g.scene);
  const sticks_drag& sticks = g.component<sticks_drag>("/Mixing/Sticks");
  const bottle& pourer = g.component<bottle>("/Selection/SideSequences/Bottle1");
  // The second reverser ends the reversal: its shapes one after the other.
  const reverse_blend_shapes1& reverser = *reverse_blend_shapes1::velmora(g.scene);
  const int shapes = reverser.object().get<SkinnedMeshRenderer>()->blend_shape_count();

  const double flight = shelf.gun_movingDuration;
  // To the laser stage: an item falls in and the intake hands over 1 s later;
  // the bottle starts it itself, 4.1 s + its turn after switching on.
  const double dropped = kFallSeconds + list_off::kStagingDelaySeconds;
  const double poured = bottle::kBendDelaySeconds + pourer.bottle_bend_rotating_duration + bottle::kPourSeconds +
                        bottle::kHandOverSeconds;
  // Stirring advances on every second held frame: 2 x maxTime of holding.
  const double stirring = 2.0 * sticks.maxTime;
  const double reversal = shapes * reverser.reversalDuration;
  Bounds b;
  b.betweenPicks = flight + kFallSeconds +
                   std::max(presenter.second_list_movingDuration, presenter.third_list_movingDuration) + kReactionSeconds;
  b.thirdToVerdict = flight + std::max(dropped, poured) + list_off::kStickDelaySeconds + stirring + reversal +
                     vessel.movingDuration + list_off::kVerdictDelaySeconds + 4 * kReactionSeconds;
  return b;
}

// The run time of the first output line "autoplay: T s  <text>..." whose text starts with `text`.
std::optional<double> time_of(const std::string& output, const std::string& text) {
  size_t at = output.find("s  " + text);
  if (at == std::string::npos) return std::nullopt;
  const size_t line = output.rfind("autoplay:", at);
  double t = 0.0;
  if (line == std::string::npos || std::sscanf(output.c_str() + line, "autoplay: %lf", &t) != 1) return std::nullopt;
  return t;
}

class EveryPick : public ::testing::TestWithParam<int> {};

TEST_P(EveryPick, ReachesTheRecipeTablesVerdictInTime) {
  const int level = GetParam();
  const Bounds bounds = stated_bounds();
  for (std::string_view gun : recipes::kShelfItems[0])
    for (std::string_view fruit : recipes::kShelfItems[1])
      for (std::string_view boom : recipes::kShelfItems[2]) {
        const std::string picks = fmt::format("{},{},{}", gun, fruit, boom);
        SCOPED_TRACE(picks);
        const int recipe = recipes::made_by({gun, fruit, boom});
        TempDir settings;
        const CliResult r = run_mixblast(fmt::format("run --scene level.json --autoplay picks={} --level {} --settings-dir {}",
                                                     picks, level, settings.path().string()));
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string verdict = recipe > 0 ? fmt::format("verdict: recipe {} complete", recipe) : "verdict: wrong mix";
        const std::optional<double> first = time_of(r.output, fmt::format("picked {} ", gun));
        const std::optional<double> second = time_of(r.output, fmt::format("picked {} ", fruit));
        const std::optional<double> third = time_of(r.output, fmt::format("picked {} ", boom));
        const std::optional<double> judged = time_of(r.output, verdict);
        ASSERT_TRUE(first && second && third && judged) << r.output;
        EXPECT_LE(*second - *first, bounds.betweenPicks) << r.output;
        EXPECT_LE(*third - *second, bounds.betweenPicks) << r.output;
        EXPECT_LE(*judged - *third, bounds.thirdToVerdict) << r.output;
        if (recipe > 0)
          EXPECT_TRUE(time_of(r.output, fmt::format("level index stored: {}", (level + 1) % 4))) << r.output;
        else
          EXPECT_TRUE(time_of(r.output, fmt::format("retry: shelf 1 is in again, {} takes a tap", gun))) << r.output;
      }
}

INSTANTIATE_TEST_SUITE_P(StoredLevels, EveryPick, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) { return fmt::format("Level{}", info.param); });

}  // namespace
}  // namespace mb::test
