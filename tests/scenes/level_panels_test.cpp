// The level's panels as a player reads them: a scenario's panels take over
// from the completion banner and its outcome panels play on with a button,
// rival outcomes never stand side by side, and every text is readable
// against the panel it sits on.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

// ------------------------------------------------------------ hand-over and rivals

const char* kPanels = R"({"objects": [
  {"name": "Banner", "active": false},
  {"name": "Handover", "components": [{"type": "BannerHandover", "banner": "/Banner", "scenarioPanels": ["/Reveal", "/Win", "/Fail"]}]},
  {"name": "Reveal", "active": false},
  {"name": "Win", "active": false, "components": [{"type": "ScenarioPanel", "rivals": ["/Fail"]}]},
  {"name": "Fail", "active": false, "components": [{"type": "ScenarioPanel", "rivals": ["/Win"]}]}]})";

// Once the scenario has shown a panel the banner stays hidden, also when it
// comes up only after that panel has gone again.
TEST(BannerHandover, TheBannerStaysHiddenFromTheScenariosFirstPanelOn) {
  for (bool bannerFirst : {true, false}) {
    SCOPED_TRACE(bannerFirst ? "banner first" : "panel first");
    SceneFixture s(kPanels);
    GameObject& banner = s.object("/Banner");
    if (bannerFirst) banner.set_active(true);
    s.run_frames(1);
    EXPECT_EQ(banner.active_self(), bannerFirst) << "shown until the scenario takes over";
    s.object("/Reveal").set_active(true);
    s.run_frames(1);
    s.object("/Reveal").set_active(false);
    banner.set_active(true);  // the banner's delayed call falls after the reveal
    s.run_frames(1);
    EXPECT_FALSE(banner.active_self());
  }
}

TEST(ScenarioPanel, ALateRivalStepsBackBeforeTheOutcomeShown) {
  SceneFixture s(kPanels);
  s.object("/Win").set_active(true);
  s.run_frames(1);
  s.object("/Fail").set_active(true);  // a late fail after the win
  s.run_frames(2);
  EXPECT_TRUE(s.object("/Win").active_self());
  EXPECT_FALSE(s.object("/Fail").active_self());
}

// ------------------------------------------------------------ the level scene

// Every scenario's outcome panels, each with a button that plays on.
const char* const kOutcomePanels[] = {
    "/FightCanvas/WinPanel",  "/FightCanvas/FailPanel", "/FreezeCanvas/WinPanel", "/FreezeCanvas/FailPanel",
    "/FireCanvas/Win",        "/FireCanvas/Fail",       "/MonkeysCanvas/Win",     "/MonkeysCanvas/Fail",
};

TEST(LevelPanels, EveryOutcomePanelHandsOverStandsAloneAndCarriesAButtonThatPlaysOn) {
  LevelRun g;
  g.load();
  for (const char* path : kOutcomePanels) {
    SCOPED_TRACE(path);
    const GameObject& panel = g.object(path);
    EXPECT_NE(panel.get_by_class("ScenarioPanel"), nullptr);
    const auto& handed = g.object("/GuideCanvas/BannerHandover").get_by_class("BannerHandover");
    const auto listed = handed->component_class().find_field("scenarioPanels")->write(*handed);
    EXPECT_NE(std::find(listed.begin(), listed.end(), path), listed.end());
    EXPECT_NE(panel.get_in_children<Button>(true), nullptr);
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
