// The layout table: on the four window shapes and on the browser's phone
// (412x915 CSS pixels at 2.625, drawn in device pixels) upright and turned,
// each moment of the level where a layout fault once showed is played to,
// and the named UI and the targets are checked against the screen and
// against each other, from the scene's own geometry: a UI rectangle as the
// UI system lays it out, a model as the box of its drawn meshes projected
// through the camera the player sees (the one drawn last).

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/runtime/game_object.h"
#include "platform/runtime/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/support/level_run.h"

namespace mb::test {
namespace {

// A window has no density of its own: 1 dp is taken as 1.5 px (a 540x960
// window stands for a 360x640 dp phone); in the browser a CSS pixel is a dp.
struct Screen {
  const char* name;
  glm::vec2 pixels;
  float pixelsPerDp;
};
const Screen kScreens[] = {{"540x960", {540, 960}, 1.5f},         {"540x1170", {540, 1170}, 1.5f},
                           {"768x1024", {768, 1024}, 1.5f},       {"960x540", {960, 540}, 1.5f},
                           {"browser412x915", {1081, 2402}, 2.625f}, {"browser915x412", {2402, 1081}, 2.625f}};

std::string show(const UiRect& r) {
  return fmt::format("({:.0f},{:.0f})..({:.0f},{:.0f})", r.min.x, r.min.y, r.max.x, r.max.y);
}

bool overlap(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The part of `a` inside `b` (empty, not negative, when they miss).
UiRect clip(const UiRect& a, const UiRect& b) {
  const glm::vec2 low = glm::max(a.min, b.min);
  return {low, glm::max(low, glm::min(a.max, b.max))};
}
float area(const UiRect& r) { return r.size().x * r.size().y; }

UiRect grow(UiRect r, glm::vec2 p) { return {glm::min(r.min, p), glm::max(r.max, p)}; }

// What is checked at one moment, on one screen.
class Layout {
 public:
  Layout(LevelRun& g, const Screen& screen)
      : g_(g), screen_(screen.pixels), dp_(screen.pixelsPerDp), margin_(0.01f * std::min(screen_.x, screen_.y)) {}

  UiRect ui(const char* path) const {
    EXPECT_TRUE(g_.on(path)) << path << " is not shown";
    return g_.object(path).get<RectTransform>()->screen_rect(screen_);
  }

  // The screen box of the meshes drawn under `path` (those in front of the camera).
  std::optional<UiRect> drawn(const GameObject& root) const {
    const Camera* camera = drawn_camera(g_.scene);
    std::optional<UiRect> box;
    std::vector<const GameObject*> open = {&root};
    while (!open.empty()) {
      const GameObject* o = open.back();
      open.pop_back();
      if (!o->active_in_hierarchy()) continue;
      for (const GameObject* child : o->children()) open.push_back(child);
      MeshPtr mesh;
      if (const auto* r = o->get<MeshRenderer>(); r && r->enabled())
        if (const auto* f = o->get<MeshFilter>()) mesh = f->shared_mesh();
      if (const auto* s = o->get<SkinnedMeshRenderer>(); s && s->enabled()) mesh = s->shared_mesh();
      if (!mesh) continue;
      const Bounds b = mesh->bounds();
      for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                              (corner & 4) ? b.max.z : b.min.z);
        const glm::vec3 p = camera->world_to_screen(glm::vec3(o->local_to_world() * glm::vec4(local, 1.0f)));
        if (p.z <= 0.0f) continue;
        box = box ? grow(*box, glm::vec2(p)) : UiRect{glm::vec2(p), glm::vec2(p)};
      }
    }
    return box;
  }
  UiRect drawn(const char* path) const {
    const std::optional<UiRect> box = drawn(g_.object(path));
    EXPECT_TRUE(box) << path << " draws nothing in front of the camera";
    return box.value_or(UiRect{});
  }

  void on_screen(const char* path, const UiRect& r) const {
    EXPECT_TRUE(r.min.x >= margin_ && r.min.y >= margin_ && r.max.x <= screen_.x - margin_ &&
                r.max.y <= screen_.y - margin_)
        << path << " at " << show(r) << " is not wholly on the screen";
  }
  void ui_on_screen(const char* path) const { on_screen(path, ui(path)); }
  void drawn_on_screen(const char* path) const { on_screen(path, drawn(path)); }
  void apart(const char* a, const UiRect& ra, const char* b, const UiRect& rb) const {
    EXPECT_FALSE(overlap(ra, rb)) << a << " at " << show(ra) << " overlaps " << b << " at " << show(rb);
  }
  void ui_apart(const char* a, const char* b) const { apart(a, ui(a), b, ui(b)); }
  void ui_clear_of(const char* a, const char* model) const { apart(a, ui(a), model, drawn(model)); }
  void ui_centred(const char* path) const {
    const UiRect r = ui(path);
    EXPECT_NEAR(r.center().x, screen_.x * 0.5f, 0.01f * screen_.x) << path << " at " << show(r) << " is off centre";
  }
  // A weapon held up from the bottom edge may run off it, but at least 40 %
  // of what it draws is on the screen and under none of the panels `over`.
  void weapon_in_view(const char* path, std::initializer_list<const char*> over) const {
    const UiRect r = drawn(path);
    const UiRect seen = clip(r, UiRect{{0.0f, 0.0f}, screen_});
    float shown = area(seen);
    for (const char* panel : over)
      if (g_.on(panel)) shown -= area(clip(seen, ui(panel)));
    EXPECT_GE(shown, 0.4f * area(r)) << path << " at " << show(r) << ": only " << shown / area(r) * 100.0f
                                     << " % of it shows";
  }
  // Every item on the shelf draws at least `dp` across, wholly on the screen
  // and under none of the panels `over`.
  void items_at_least(const char* shelf, float dp, std::initializer_list<const char*> over) const {
    for (const GameObject* item : g_.object(shelf).children()) {
      if (item->compare_tag("Untagged") || !item->active_in_hierarchy()) continue;  // the board and trim
      const std::optional<UiRect> r = drawn(*item);
      ASSERT_TRUE(r) << item->path();
      on_screen(item->path().c_str(), *r);
      EXPECT_GE(std::max(r->size().x, r->size().y) / dp_, dp) << item->path() << " at " << show(*r);
      for (const char* panel : over)
        if (g_.on(panel)) apart(panel, ui(panel), item->path().c_str(), *r);
    }
  }
  void inside_the_sides(const std::string& path, const UiRect& r) const {
    EXPECT_TRUE(r.min.x >= margin_ && r.max.x <= screen_.x - margin_)
        << path << " at " << show(r) << " is cut by a side";
  }
  void inside_the_sides(const char* path) const { inside_the_sides(path, drawn(path)); }
  // Every object tagged `tag` that is on draws wholly inside the screen's sides.
  void tagged_in_view(const char* tag) const {
    int seen = 0;
    g_.scene.for_each_object([&](const GameObject& o) {
      if (o.tag() != tag || !o.active_in_hierarchy()) return;
      const std::optional<UiRect> r = drawn(o);
      if (!r) return;
      ++seen;
      inside_the_sides(o.path(), *r);
    });
    EXPECT_GT(seen, 0) << "no " << tag << " in view";
  }

  LevelRun& run() const { return g_; }
  glm::vec2 screen() const { return screen_; }

 private:
  LevelRun& g_;
  glm::vec2 screen_;
  float dp_;
  float margin_;
};

// A moment of a road: the script played on every screen (its object taps go
// through the camera; its pixel taps may miss on other shapes, so the
// buttons in `presses` are pressed as they come), run until `shown` is on
// and then `settle` frames more.
struct Moment {
  const char* fault;
  const char* script;
  const char* shown;
  int settle;
  std::vector<const char*> presses;
  std::function<void(const Layout&)> check;
};
void PrintTo(const Moment& m, std::ostream* os) { *os << m.fault; }

const std::vector<Moment>& moments() {
  static const std::vector<Moment> kMoments = {
      {"HoldToMixClearOfTheProps", "level-full-fight.json", "/Canvas/HoldToMix", 20, {},
       [](const Layout& l) {
         l.ui_on_screen("/Canvas/HoldToMix");
         for (const char* prop :
              {"/LevelPropsRange/SlidingTarget", "/Character", "/Props/Stage/LampLeft", "/Props/Stage/LampRight"})
           l.ui_clear_of("/Canvas/HoldToMix", prop);
       }},
      {"TapOnScreenWhileShelf3SlidesIn", "level-full-fight.json", "/Selection/Shelf3", 0, {},
       [](const Layout& l) {
         for (int frame = 0; frame < 60; ++frame, l.run().run_frames(1))
           if (l.run().on("/GuideCanvas/FirstPlay/Pointer/Tap")) l.ui_on_screen("/GuideCanvas/FirstPlay/Pointer/Tap");
       }},
      {"NewGunPanelClearOfTheGunAndTheCheer", "level-full-fight.json", "/FightTest", 10, {},
       [](const Layout& l) {
         for (int frame = 0; frame < 50; ++frame, l.run().run_frames(1)) {
           if (!l.run().on("/FightTest/Panel")) break;
           l.ui_on_screen("/FightTest/Panel");
           l.ui_clear_of("/FightTest/Panel", "/Mixing/MixedGun");
           if (l.run().on("/GuideCanvas/Cheer/Burst/Title"))
             l.ui_apart("/FightTest/Panel", "/GuideCanvas/Cheer/Burst/Title");
         }
       }},
      {"FreezeFailPanelCentredAndClearOfTheHint", "level-full-freeze-lose.json", "/FreezeCanvas/FailPanel", 30,
       {"/FreezeCanvas/TestButton"},
       [](const Layout& l) {
         l.ui_on_screen("/FreezeCanvas/FailPanel");
         l.ui_centred("/FreezeCanvas/FailPanel");
         if (l.run().on("/FreezeCanvas/Timer/Hint"))
           l.ui_apart("/FreezeCanvas/FailPanel/Level", "/FreezeCanvas/Timer/Hint");
       }},
      {"WaterGunRevealAndItsTitleOnScreen", "level-full-fire.json", "/FireCanvas/TestButton", 10, {},
       [](const Layout& l) {
         l.ui_on_screen("/FireCanvas/TestButton");
         l.ui_on_screen("/FireCanvas/TestButton/Title");
         l.weapon_in_view("/Fire/Reveal/Gun", {"/FireCanvas/TestButton", "/FireCanvas/TestButton/Title"});
       }},
      {"FightGunInView", "level-full-fight.json", "/Fight", 150, {"/FightTest/Panel/TestIt"},
       [](const Layout& l) { l.weapon_in_view("/FightGun", {"/Canvas/LevelComplete", "/FightCanvas/Aim/Hint"}); }},
      {"SnowGunInView", "level-full-freeze.json", "/FreezeStage/SnowGun", 100, {"/FreezeCanvas/TestButton"},
       [](const Layout& l) { l.weapon_in_view("/FreezeStage/SnowGun", {"/Canvas/LevelComplete"}); }},
      {"WaterGunInView", "level-full-fire.json", "/Fire/Play", 100, {"/FireCanvas/TestButton"},
       [](const Layout& l) { l.weapon_in_view("/Fire/Play/WaterGun", {"/Canvas/LevelComplete"}); }},
      {"LauncherInView", "level-full-monkeys.json", "/Monkeys/Final", 100, {"/MonkeysCanvas/TestButton"},
       [](const Layout& l) { l.weapon_in_view("/Monkeys/Final/Launcher", {"/Canvas/LevelComplete"}); }},
      {"ShelfItemsBigEnoughToTap", "level-full-fight.json", "/Selection/Shelf1", 190, {},  // in place, untouched
       [](const Layout& l) { l.items_at_least("/Selection/Shelf1", 48.0f, {"/Canvas/SelectionBar"}); }},
      {"RobotsInsideTheSides", "level-full-fight.json", "/Fight", 150, {"/FightTest/Panel/TestIt"},
       [](const Layout& l) {
         for (int step = 0; step < 12 && !l.run().on("/FightCanvas/WinPanel"); ++step, l.run().run_frames(50))
           l.tagged_in_view("Enemy");
       }},
      {"MonkeysInsideTheSides", "level-full-monkeys.json", "/Monkeys/Final", 100, {"/MonkeysCanvas/TestButton"},
       [](const Layout& l) {
         for (int step = 0; step < 12 && !l.run().on("/MonkeysCanvas/Win"); ++step, l.run().run_frames(50))
           l.tagged_in_view("Monkey");
       }},
      // Robots that reach the red line across the floor fail the fight: the
      // hint under the player's thumb says so while the line is in view.
      {"RedLineExplained", "level-full-fight.json", "/Fight", 150, {"/FightTest/Panel/TestIt"},
       [](const Layout& l) {
         const UiRect line = l.drawn("/Fight/DefenceLine/Stripe");
         EXPECT_TRUE(overlap(line, UiRect{{0.0f, 0.0f}, l.screen()})) << "the line is not in view";
         l.ui_on_screen("/FightCanvas/Aim/Hint");
         const std::string& hint = l.run().object("/FightCanvas/Aim/Hint/Label").get<Text>()->text();
         EXPECT_NE(hint.find("RED LINE"), std::string::npos) << hint;
       }},
      // The snow gun is shown over the opened body: the gun whole and clear
      // of its button, the two halves of the body beside it inside the screen's
      // sides, not filling it.
      {"SnowGunRevealNotFilledByTheBody", "level-full-freeze.json", "/FreezeCanvas/TestButton", 10, {},
       [](const Layout& l) {
         l.ui_on_screen("/FreezeCanvas/TestButton");
         l.drawn_on_screen("/FreezeStage/ShowGun");
         l.ui_clear_of("/FreezeCanvas/TestButton", "/FreezeStage/ShowGun");
         for (const char* half : {"/Character/UpperBody/LeftHalf", "/Character/UpperBody/RightHalf"})
           l.inside_the_sides(half);
       }},
      {"CheerClearOfTheGunItCheers", "level-full-fight.json", "/GuideCanvas/Cheer/Burst/Title", 0, {},
       [](const Layout& l) {
         for (int frame = 0; frame < 100 && l.run().on("/GuideCanvas/Cheer/Burst/Title");
              ++frame, l.run().run_frames(1))
           l.ui_clear_of("/GuideCanvas/Cheer/Burst/Title", "/Mixing/MixedGun");
       }},
      {"CheerClearOfTheLauncherItCheers", "level-full-monkeys.json", "/GuideCanvas/Cheer/Burst/Title", 0, {},
       [](const Layout& l) {
         for (int frame = 0; frame < 100 && l.run().on("/GuideCanvas/Cheer/Burst/Title");
              ++frame, l.run().run_frames(1))
           if (l.drawn(l.run().object("/Monkeys/Showcase")))
             l.ui_clear_of("/GuideCanvas/Cheer/Burst/Title", "/Monkeys/Showcase");
       }},
      // A tall screen's extra height is not all sky over the stage: in the
      // mixing view the top of the opened body (its box) is in the screen's
      // top 15 %.
      {"NoEmptySkyOverTheMixing", "level-full-fight.json", "/Canvas/HoldToStir", 20, {},
       [](const Layout& l) {
         const UiRect head = l.drawn("/Character/UpperBody/LeftHalf");
         EXPECT_GE(head.max.y, 0.85f * l.screen().y) << "the opened body's top at " << show(head);
       }},
      {"LevelCompleteBannerOnScreen", "level-full-fight.json", "/Canvas/LevelComplete", 30, {},
       [](const Layout& l) { l.ui_on_screen("/Canvas/LevelComplete/Next"); }},
      {"FreezeGaugeOnScreen", "level-full-freeze.json", "/FreezeCanvas/Timer", 20, {"/FreezeCanvas/TestButton"},
       [](const Layout& l) {
         for (const char* part : {"/FreezeCanvas/Temperature", "/FreezeCanvas/HotLabel", "/FreezeCanvas/ColdLabel"})
           l.ui_on_screen(part);
       }},
  };
  return kMoments;
}

void reach(LevelRun& g, const Moment& m, glm::vec2 screen) {
  std::vector<const char*> presses = m.presses;
  const bool reached = g.run_until([&] {
    g.scene.input().set_screen_size(screen);
    for (auto p = presses.begin(); p != presses.end(); ++p)
      if (g.exists(*p) && g.on(*p)) {
        g.object(*p).get<Button>()->press();
        presses.erase(p);
        break;
      }
    return g.on(m.shown);
  }, 100.0);
  ASSERT_TRUE(reached) << m.shown << " never came";
  g.run_frames(m.settle);
}

class LayoutTable : public ::testing::TestWithParam<Moment> {};

TEST_P(LayoutTable, HoldsOnEveryScreen) {
  const Moment& m = GetParam();
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    LevelRun g(0, m.script);
    g.scene.input().set_screen_size(screen.pixels);
    g.load();
    reach(g, m, screen.pixels);
    if (HasFatalFailure()) return;
    m.check(Layout(g, screen));
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, LayoutTable, ::testing::ValuesIn(moments()),
                         [](const auto& info) { return std::string(info.param.fault); });

}  // namespace
}  // namespace mb::test
