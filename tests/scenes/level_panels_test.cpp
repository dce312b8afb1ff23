// The level's panels as a player reads them: the completion banner stays
// under the scenario's panels, a scenario's win covers its fail, every
// outcome panel plays on with a button, and every text is readable against
// the panel it sits on.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

// ------------------------------------------------------------ a late fail after a win

// A won fight in small: the watcher and its countdown, a group of two robots,
// one of them an enemy whose late `fail` comes 1.3 s after the win, and the
// two outcome panels on a canvas, the fail listed (and drawn) first.
// `watcherFirst` puts the watcher and the countdown above the rest of the
// scene or below it, so they update before or after everything else.
std::string late_fail_scene(bool watcherFirst) {
  const std::string watcher = R"(
    {"name": "Watcher", "components": [{"type": "level1_timer", "timer": "/Timer", "robot": "/Robot",
      "fail_penal": "/Canvas/Fail", "win_penal": "/Canvas/Win"}]},
    {"name": "Timer", "active": false, "components": [{"type": "Text"},
      {"type": "CountdownTimer", "timerText": "/Timer#Text", "fail_penal": "/Canvas/Fail"}]})";
  const std::string rest = R"(
    {"name": "Robot", "children": [{"name": "R1"}, {"name": "R2", "components": [{"type": "enemy_move", "speed": 0}]}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Fail", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"name": "Win", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})";
  return R"({"assets": {"sounds": {"scenario_win": {"tone": 660}, "scenario_fail": {"tone": 220}}}, "objects": [)" +
         (watcherFirst ? watcher + "," + rest : rest + "," + watcher) + "]}";
}

// Both panels come on once and stay on, as the watcher's checks say; the win
// is drawn over the fail and only the win sounds, whichever updates first.
TEST(LevelPanels, ALateFailAfterAWinStaysUnderTheWinWithoutASound) {
  for (bool watcherFirst : {true, false}) {
    SCOPED_TRACE(watcherFirst ? "watcher first" : "watcher last");
    SceneFixture s(late_fail_scene(watcherFirst));
    s.run_frames(2);
    s.scene.destroy(s.object("/Robot/R1"));
    s.run_frames(2);
    ASSERT_TRUE(s.object("/Canvas/Win").active_self());
    s.object("/Robot/R2").get_by_class("enemy_move")->invoke("fail", 1.3);
    s.run_seconds(2.0);

    for (const char* panel : {"/Canvas/Win", "/Canvas/Fail"}) {
      SCOPED_TRACE(panel);
      EXPECT_TRUE(s.object(panel).active_self());
      EXPECT_EQ(s.active_events(panel, true).size(), 1u);
      EXPECT_EQ(s.active_events(panel, false).size(), 0u) << "never switched off: no flicker";
    }
    std::vector<GameObject*> drawn;
    UiSystem::collect_drawn(s.object("/Canvas"), drawn);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn.back()->path(), "/Canvas/Win") << "drawn last, over the fail";
    size_t winStings = 0, failStings = 0;
    for (const auto& e : s.events_of("sound")) {
      winStings += e["cue"] == "scenario_win";
      failStings += e["cue"] == "scenario_fail";
    }
    EXPECT_EQ(winStings, 1u);
    EXPECT_EQ(failStings, 0u);
    EXPECT_DOUBLE_EQ(s.scene.time_scale(), 1.0) << "the win's check comes last in every frame";
  }
}

// ------------------------------------------------------------ the level scene

struct OutcomePanels {
  const char* fail;
  const char* win;
};
const OutcomePanels kOutcomePanels[] = {
    {"/FightCanvas/FailPanel", "/FightCanvas/WinPanel"},
    {"/FreezeCanvas/FailPanel", "/FreezeCanvas/WinPanel"},
    {"/FireCanvas/Fail", "/FireCanvas/Win"},
    {"/MonkeysCanvas/Fail", "/MonkeysCanvas/Win"},
};

size_t sibling_index(const GameObject& o) {
  const auto& siblings = o.parent()->children();
  return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), &o) - siblings.begin());
}

int sort_order_of(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (const Canvas* c = p->get<Canvas>()) return c->sortOrder;
  return -1;
}

// Each scenario's win and fail panel stand in one place, the win drawn over
// the fail and hiding it, both over the completion banner, and each carries
// a button that plays on.
TEST(LevelPanels, EachWinCoversItsFailAboveTheBannerAndEveryOutcomePlaysOn) {
  LevelRun g;
  g.load();
  const int bannerOrder = sort_order_of(g.object("/Canvas/LevelComplete"));
  for (const OutcomePanels& p : kOutcomePanels) {
    SCOPED_TRACE(p.win);
    const GameObject& fail = g.object(p.fail);
    const GameObject& win = g.object(p.win);
    ASSERT_EQ(fail.parent(), win.parent());
    EXPECT_LT(sibling_index(fail), sibling_index(win));
    const RectTransform& f = *fail.get<RectTransform>();
    const RectTransform& w = *win.get<RectTransform>();
    EXPECT_EQ(f.anchorMin, w.anchorMin);
    EXPECT_EQ(f.anchorMax, w.anchorMax);
    EXPECT_EQ(f.pivot, w.pivot);
    EXPECT_EQ(f.anchoredPosition, w.anchoredPosition);
    EXPECT_EQ(f.size, w.size);
    EXPECT_EQ(win.get<Image>()->color().a, 1.0f) << "nothing of the fail shows through";
    EXPECT_GT(sort_order_of(win), bannerOrder);
    for (const GameObject* panel : {&fail, &win}) EXPECT_NE(panel->get_in_children<Button>(true), nullptr);
  }
}

// On every completing road the banner comes up 5 s of game time after the
// verdict (the stored index's write) and stays up to the end of the level.
TEST(LevelPanels, TheBannerComesUpFiveSecondsAfterTheVerdictAndStays) {
  for (const char* script : {"level-full-fight.json", "level-full-freeze.json", "level-full-fire-lose.json",
                             "level-full-monkeys.json"}) {
    SCOPED_TRACE(script);
    LevelRun g(-1, script);
    g.load();
    g.run_until([&] { return g.scene.unscaled_time() > 75.0; });
    auto stored = g.events_of("setting");
    std::erase_if(stored, [](const auto& e) { return e["key"] != "currentlevel"; });  // the level number follows it
    ASSERT_EQ(stored.size(), 1u);
    const auto shown = g.active_events("/Canvas/LevelComplete", true);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0]["time"].get<double>() - stored[0]["time"].get<double>(), 5.0, 0.03);
    EXPECT_EQ(g.active_events("/Canvas/LevelComplete", false).size(), 0u);
    EXPECT_TRUE(g.on("/Canvas/LevelComplete"));
  }
}

// level-full-wrong-mix.json picks Gun4, Orange2 and Tnt1: one item each of
// recipes 4, 2 and 1, so the hint goes to the first of them.
TEST(LevelPanels, AWrongMixNamesThePicksAndHintsAtTheClosestRecipe) {
  LevelRun g(-1, "level-full-wrong-mix.json");
  g.load();
  EXPECT_FALSE(g.on("/GuideCanvas/MixReport/Note"));
  g.run_until([&] { return g.on("/Canvas/LevelFail"); }, 60.0);
  g.run_frames(1);
  ASSERT_TRUE(g.on("/GuideCanvas/MixReport/Note"));
  EXPECT_EQ(g.object("/GuideCanvas/MixReport/Note/Picks").get<Text>()->text(), "YOUR MIX: PURPLE GUN + ORANGE + TNT");
  EXPECT_EQ(g.object("/GuideCanvas/MixReport/Note/Hint").get<Text>()->text(), "TRY: RED GUN + ORANGE CRATE + TNT");
}

// A recipe is cheered the moment it is judged, and only a recipe.
TEST(LevelPanels, ARecipeIsCheeredAtItsVerdictAndAWrongMixIsNot) {
  struct Run { const char* script; bool cheered; };
  for (Run run : {Run{"level-full-recipe1.json", true}, Run{"level-full-wrong-mix.json", false}}) {
    SCOPED_TRACE(run.script);
    LevelRun g(-1, run.script);
    g.load();
    g.run_until([&] { return g.scene.unscaled_time() > 45.0; });
    const auto shown = g.active_events("/GuideCanvas/Cheer/Burst", true);
    ASSERT_EQ(shown.size(), run.cheered ? 1u : 0u);
    if (!run.cheered) continue;
    const auto verdicts = g.events_of("call");
    const auto majic = std::find_if(verdicts.begin(), verdicts.end(), [](auto& e) { return e["operation"] == "majic"; });
    ASSERT_NE(majic, verdicts.end());
    EXPECT_NEAR(shown[0]["time"].get<double>(), (*majic)["time"].get<double>(), 0.05);
    EXPECT_FALSE(g.on("/GuideCanvas/Cheer/Burst")) << "gone after its 2.5 s";
  }
}

// The monkeys start within the cheer's time; their labels hang where it does.
TEST(LevelPanels, TheCheerGivesWayToTheScenarioLabels) {
  LevelRun g(-1, "level-full-monkeys.json");
  g.load();
  bool cheered = false, overlapped = false;
  g.run_until([&] {
    const bool cheer = g.on("/GuideCanvas/Cheer/Burst"), hint = g.on("/MonkeysCanvas/Timer/Hint");
    cheered |= cheer;
    overlapped |= cheer && hint;
    return g.scene.unscaled_time() > 40.0;
  });
  EXPECT_TRUE(cheered);
  EXPECT_FALSE(overlapped);
  EXPECT_TRUE(g.on("/MonkeysCanvas/Timer/Hint"));
}

// WCAG relative luminance of an sRGB colour.
double luminance(const Color& c) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(const Color& a, const Color& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// A see-through panel is judged over the worst of black and white behind it.
double worst_contrast(const Color& text, const Color& panel) {
  double worst = 100.0;
  for (float behind : {0.0f, 1.0f}) {
    auto mix = [&](float v) { return panel.a * v + (1.0f - panel.a) * behind; };
    worst = std::min(worst, contrast(text, Color(mix(panel.r), mix(panel.g), mix(panel.b))));
  }
  return worst;
}

// A text's panel is the image on its own object or the nearest one above it.
const Image* panel_of(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (const Image* image = o->get<Image>()) return image;
  return nullptr;
}

TEST(LevelPanels, EveryTextSitsOnAPanelWithAContrastOfAtLeast4_5) {
  LevelRun g;
  g.load();
  int texts = 0;
  g.scene.for_each_object([&](const GameObject& o) {
    const Text* text = o.get<Text>();
    if (!text) return;
    ++texts;
    const Image* panel = panel_of(o);
    if (!panel) {
      ADD_FAILURE() << o.path() << ": no panel behind \"" << text->text() << "\"";
      return;
    }
    EXPECT_GE(worst_contrast(text->color(), panel->color()), 4.5) << o.path() << ": \"" << text->text() << "\"";
  });
  EXPECT_GT(texts, 30);
}

}  // namespace
}  // namespace mb::test
