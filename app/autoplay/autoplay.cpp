/*
 * Plays the level scene through the pointer as a state machine that moves on by one stage handler
 * per poll. Each poll takes the time, lets the handler look at the scene and ask the finger for a
 * tap, press or move, checks the stage's time limit, and then passes the finger's action to the
 * Input or the relay. Three picks lead through stirring and mixing to a verdict. A planned failure
 * goes on to retry, while a recipe either ends there or continues through its scenario to the next
 * level. The handlers share the clock, tap and stillness counters that enter() resets.
 */
#include "app/autoplay/autoplay.h"

#include <fmt/format.h>

#include "app/autoplay/scene_observer.h"
#include "game/flow/game_controller.h"
#include "game/mixing/loading_bar.h"
#include "game/mixing/sticks_drag.h"
#include "game/selection/list3.h"
#include "game/selection/list_one.h"
#include "game/selection/list_two.h"
#include "game/selection/main_controller.h"
#include "platform/physics/collider.h"
#include "platform/ui/button.h"

namespace mb::app {

// Where each recipe's scenario lives in the level scene, as a player finds
// it: the revealed weapon's test button, the weapon, what to aim at (or hold
// on), and the scenario's own win and fail panels.
struct ScenarioRoute {
  const char* testButton;
  const char* weapon;   // the weapon's root: live once its controls are on
  // Each row sets either this or holdOn, not both. Null here makes reveal() ask only whether the
  // weapon is active, and makes scenario() press and hold in place instead of steering an aim.
  const char* targets;  // parent of the live targets (aimed at), or null
  const char* holdOn;   // object held on instead of aiming, or null
  const char* winPanel;
  const char* failPanel;
};

namespace {

// In recipe order; each scenario is named by the recipe table.
const ScenarioRoute kRoutes[] = {
    {"/FightTest/Panel/TestIt", "/FightGun", "/Fight/robot", nullptr, "/FightCanvas/WinPanel",
     "/FightCanvas/FailPanel"},
    {"/FreezeCanvas/TestButton", "/FreezeStage/SnowGun", nullptr, "/FreezeCity/Plaza",
     "/FreezeCanvas/WinPanel", "/FreezeCanvas/FailPanel"},
    {"/FireCanvas/TestButton", "/Fire/Play", "/FireCity/Fires", nullptr, "/FireCanvas/Win",
     "/FireCanvas/Fail"},
    {"/MonkeysCanvas/TestButton", "/Monkeys/Final", "/Monkeys/Arena/monkey", nullptr,
     "/MonkeysCanvas/Win", "/MonkeysCanvas/Fail"},
};

// Seconds of run time each stage may take before its milestone counts as missed.
constexpr double kPickSeconds = 20.0;
constexpr double kHoldSeconds = 60.0;
constexpr double kVerdictSeconds = 30.0;
constexpr double kRevealSeconds = 40.0;
// A plan to lose makes no move during the scenario, so this limit must also outlast the time the
// game takes to show the fail panel by itself.
constexpr double kScenarioSeconds = 150.0;
constexpr double kPanelSeconds = 30.0;
constexpr double kRetapSeconds = 1.5;  // a tap that changed nothing is made again
// With the retap delay, a pick that never registers is tapped at 0, 1.5 and 3 s at the earliest,
// and counts as missed from 4.5 s.
constexpr int kMaxTaps = 3;
constexpr int kStillFrames = 5;        // frames a thing must hold still before it is tapped
constexpr float kStillPixels = 0.5f;


// The three shelves belong to three different list classes; any index above 1 gives the third, so
// callers keep to 0..2.
Shelf* shelf_at(Scene& scene, size_t index) {
  switch (index) {
    case 0: return list_one::velmora(scene);
    case 1: return list_two::velmora(scene);
    default: return list3::velmora(scene);
  }
}

int flags_set(const Shelf& shelf) {
  int n = 0;
  for (bool f : shelf.recipe_flags()) n += f;
  return n;
}

bool has_live_collider(const GameObject& o) {
  for (Component* c : o.components())
    if (auto* collider = dynamic_cast<Collider*>(c); collider && collider->enabled()) return true;
  return false;
}

// An object counts as within itself. A null object is within nothing, so callers can pass the
// result of a hit test that found nothing.
bool within(const GameObject* o, const GameObject& ancestor) {
  for (; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

// Searches depth first, the object itself before its children in their order. An inactive object
// cuts off its whole branch, and a disabled or non-interactable button is passed over.
GameObject* first_button(GameObject& o) {
  if (!o.active_in_hierarchy()) return nullptr;
  if (auto* b = o.get<Button>(); b && b->active_and_enabled() && b->interactable) return &o;
  for (GameObject* child : o.children())
    if (GameObject* found = first_button(*child)) return found;
  return nullptr;
}

}  // namespace

Autoplay::Autoplay(AutoplayPlan plan, std::ostream& out) : plan_(plan), out_(out) {
  // A mix that makes no recipe leaves the route null. The stages that read it come after a
  // completed recipe, and verdict() never leads there when the plan expects a fail.
  if (plan_.recipe() > 0) {
    route_ = &kRoutes[plan_.recipe() - 1];
    scenario_ = recipes::recipe(plan_.recipe()).scenario;
  }
  // Recipe numbers start at 1 and index the table at N - 1, so a recipe added without a route must
  // stop the build.
  static_assert(std::size(kRoutes) == recipes::kCount);
}

void Autoplay::poll(Scene& scene, Input& input) {
  now_ = scene.unscaled_time();
  SceneObserver eyes(scene);
  if (!finished()) step(eyes);
  // Checked after the step, so a milestone reached on the very frame the time runs out still
  // counts: enter() has just restarted the clock. The Start stage has limit 0, which means none.
  if (!finished() && stageLimit_ > 0.0 && since_stage() > stageLimit_)
    miss(fmt::format("waited {:.0f} s{}", stageLimit_, waitingFor_.empty() ? "" : ": " + waitingFor_));
  // A road can end in the middle of a hold, for instance when a stage times out. The release is
  // asked for before the finger is fed, so the pointer is not left down in the game.
  if (finished() && finger_.held()) finger_.release();
  if (!relay_) return finger_.feed(input, eyes.screen_size());
  if (std::optional<PointerAction> action = finger_.next(eyes.screen_size())) relay_(*action);
}

// A road that is already done or missed keeps its result, so this can be called at the end of any
// run.
void Autoplay::give_up(Scene& scene) {
  now_ = scene.unscaled_time();
  if (!finished()) miss("the run ended first");
}

void Autoplay::step(SceneObserver& eyes) {
  switch (stage_) {
    case Stage::Start: start(eyes); break;
    case Stage::Pick: pick(eyes); break;
    case Stage::Stir: stir(eyes); break;
    case Stage::Mix: mix(eyes); break;
    case Stage::Verdict: verdict(eyes); break;
    case Stage::Retry: press_panel_button(eyes, &Game_Controller::uiLF); break;
    case Stage::Reveal: reveal(eyes); break;
    case Stage::Scenario: scenario(eyes); break;
    case Stage::Next: press_outcome_button(eyes); break;
    case Stage::Reload: reload(eyes); break;
    case Stage::Restart: restart(eyes); break;
    case Stage::Done:
    case Stage::Missed: break;
  }
}

// ---------------------------------------------------------------- milestones

void Autoplay::enter(Stage stage, double limitSeconds, std::string milestone) {
  // Starts a fresh clock and tap count. Entering the same stage again is meaningful: pick() does
  // so for each shelf, which gives every shelf its own time limit and its own three taps.
  stage_ = stage;
  stageStart_ = now_;
  stageLimit_ = limitSeconds;
  milestone_ = std::move(milestone);
  taps_ = 0;
  // A negative time means no tap yet, so the first tap of a stage does not wait for the retap
  // delay.
  lastTapAt_ = -1.0;
  stillFrames_ = 0;
  lastPoint_ = glm::vec2(-1.0f);
  waitingFor_.clear();
}

void Autoplay::reach(const std::string& text) {
  out_ << fmt::format("autoplay: {:7.2f} s  {}\n", now_, text) << std::flush;
}

// Ends nothing by itself. The latest reason is kept until another replaces it or a new stage
// begins, and poll() quotes it on a timeout.
void Autoplay::wait_because(std::string reason) { waitingFor_ = std::move(reason); }

std::string Autoplay::off_screen(SceneObserver& eyes, const GameObject& what, glm::vec2 at) const {
  const glm::vec2 size = eyes.screen_size();
  return fmt::format("{} is off screen: drawn at ({:.0f}, {:.0f}) on a {}x{} screen", describe(what), at.x, at.y,
                     size.x, size.y);
}

// Ends the road for good, since poll() stops stepping once the stage is Missed. A timeout while
// stirring reads: missed "stirred": waited 60 s: no hold-to-stir prompt has come up.
void Autoplay::miss(const std::string& why) {
  missed_ = fmt::format("missed \"{}\": {}", milestone_, why);
  out_ << fmt::format("autoplay: {:7.2f} s  {}\n", now_, missed_) << std::flush;
  stage_ = Stage::Missed;
}

// Must be called once per frame with the same object's point. The first call only sets the
// reference, so a point that stays at (100, 200) gives counts 0, 1, 2, 3, 4, 5 and passes on the
// sixth call. Each point is compared with the one before it, and a jump of half a pixel or more
// starts the count again.
bool Autoplay::held_still(glm::vec2 point) {
  if (glm::distance(point, lastPoint_) < kStillPixels) {
    ++stillFrames_;
  } else {
    stillFrames_ = 0;
  }
  lastPoint_ = point;
  return stillFrames_ >= kStillFrames;
}

// ---------------------------------------------------------------- the road

void Autoplay::start(SceneObserver& eyes) {
  // Runs on the first poll and does not wait: a scene that lacks the controller or the first shelf
  // at that moment is a miss.
  Game_Controller* controller = Game_Controller::velmora(eyes.scene());
  if (!controller || !shelf_at(eyes.scene(), 0)) {
    milestone_ = "start";
    miss("the scene has no level flow and shelves to play");
    return;
  }
  // Kept as a handle so that reload() can tell the scene was replaced: the handle stops being
  // valid once this controller is gone.
  controller_ = ComponentRefBase(controller);
  // The baseline for verdict(), which takes any change from this value as a completed recipe, so
  // it has to be read before anything is picked.
  startLevel_ = eyes.stored_level();
  const glm::vec2 size = eyes.screen_size();
  reach(fmt::format("plan: {}; screen {}x{}; stored level index {}", plan_.describe(), size.x, size.y,
                    startLevel_ ? std::to_string(*startLevel_) : "none (0)"));
  shelf_ = 0;
  enter(Stage::Pick, kPickSeconds, fmt::format("picked {}", plan_.picks()[0]));
}

void Autoplay::pick(SceneObserver& eyes) {
  Shelf* shelf = shelf_at(eyes.scene(), shelf_);
  const std::string& name = plan_.picks()[shelf_];
  if (!shelf || !shelf->active_and_enabled()) return;  // not brought in yet
  // The shelf's own flags decide that a pick was made, not the tap. This comes before the item
  // lookup because a picked item may no longer be there to find or tap.
  if (flags_set(*shelf) > 0) {
    reach(fmt::format("picked {} from shelf {}", name, shelf_ + 1));
    if (++shelf_ < plan_.picks().size()) enter(Stage::Pick, kPickSeconds, fmt::format("picked {}", plan_.picks()[shelf_]));
    else enter(Stage::Stir, kHoldSeconds, "stirred");
    return;
  }
  GameObject* item = nullptr;
  for (const ObjectRef& ref : shelf->objects)
    if (GameObject* o = ref.get(); o && o->name() == name) item = o;
  if (!item) return miss(fmt::format("shelf {} has no item named {}", shelf_ + 1, name));
  if (!item->active_in_hierarchy() || !has_live_collider(*item)) return;
  // Leaves the last tap time to take effect before anything is measured or tapped again, so a slow
  // response is not answered with a second tap.
  if (finger_.tapping() || (lastTapAt_ >= 0.0 && now_ - lastTapAt_ < kRetapSeconds)) return;
  std::optional<glm::vec2> at = eyes.project(eyes.aim_point(*item));
  if (!at) return wait_because(fmt::format("{} is behind the camera", describe(*item)));
  if (!held_still(*at)) return;
  // A thing off screen or covered may still come into view: the road waits,
  // and names it if the stage runs out of time.
  if (!eyes.on_screen(*at)) return wait_because(off_screen(eyes, *item, *at));
  if (GameObject* ui = eyes.ui_under(*at))
    return wait_because(fmt::format("{} is covered by the UI element {}", describe(*item), describe(*ui)));
  // The body hit may be a child of the item, hence the test by ancestry rather than equality.
  GameObject* hit = eyes.body_under(*at);
  if (!within(hit, *item))
    return wait_because(fmt::format("{} is covered by {} at ({:.0f}, {:.0f})", describe(*item),
                                    hit ? describe(*hit) : std::string("nothing a tap can hit"), at->x, at->y));
  // Reached only when the item is again at rest, on screen and uncovered after the third tap's
  // delay, so the last tap also gets its full time to work.
  if (taps_ == kMaxTaps) return miss(fmt::format("{} taps on {} picked nothing", kMaxTaps, describe(*item)));
  finger_.tap(*at);
  ++taps_;
  lastTapAt_ = now_;
}

void Autoplay::stir(SceneObserver& eyes) {
  sticks_drag* sticks = sticks_drag::velmora(eyes.scene());
  const bool stirring = sticks && sticks->active_and_enabled();
  if (!finger_.held()) {
    GameObject* prompt = stirring ? sticks->holding_Text.get() : nullptr;
    if (!prompt || !prompt->active_in_hierarchy()) return wait_because("no hold-to-stir prompt has come up");
    std::optional<glm::vec2> at = eyes.free_point();
    if (!at) return miss("no free spot on the screen to hold on");
    // The press lands on a free point so that it starts no button and picks no body. Later polls
    // see the finger held and go on to watch the timer.
    finger_.press(*at);
    return;
  }
  // Holds on while the timer is short of its maximum. Sticks that have been switched off or
  // removed also count as finished, since the press was made only while they were active.
  if (stirring && sticks->timer < sticks->maxTime) return;
  finger_.release();
  reach(fmt::format("stirred ({:.1f} s of stirring)", sticks ? sticks->timer : 0.0f));
  enter(Stage::Mix, kHoldSeconds, "mixed");
}

void Autoplay::mix(SceneObserver& eyes) {
  loading_bar* bar = eyes.scene().find_component<loading_bar>();
  const bool filling = bar && bar->active_and_enabled();
  if (!finger_.held()) {
    GameObject* prompt = bar ? bar->press_and_hold_text.get() : nullptr;
    if (!filling || !prompt || !prompt->active_in_hierarchy()) return wait_because("no hold-to-mix prompt has come up");
    std::optional<glm::vec2> at = eyes.free_point();
    if (!at) return miss("no free spot on the screen to hold on");
    finger_.press(*at);
    return;
  }
  // There is no fill value to read here: the bar being switched off after the press is the sign
  // that it is full.
  if (filling) return;
  finger_.release();
  reach("mixed (the mixing bar is full)");
  enter(Stage::Verdict, kVerdictSeconds,
        plan_.expects_fail() ? "verdict: wrong mix" : fmt::format("verdict: recipe {} complete", plan_.recipe()));
}

void Autoplay::verdict(SceneObserver& eyes) {
  Game_Controller* controller = Game_Controller::velmora(eyes.scene());
  const bool failed = controller && controller->uiLF.valid() && controller->uiLF->active_in_hierarchy();
  const std::optional<int> stored = eyes.stored_level();
  // Compares optionals, so going from no stored level to a stored 0 is a change too.
  const bool completed = stored != startLevel_;
  const bool wantFail = plan_.expects_fail();
  if (failed) {
    if (!wantFail) return miss("the mix failed: the fail panel is shown");
    reach("verdict: wrong mix, the fail panel is shown");
    return enter(Stage::Retry, kPanelSeconds, "retry pressed");
  }
  if (!completed) return;
  if (wantFail) return miss(fmt::format("the mix completed a recipe; stored level index {}", *stored));
  // A stored level only shows that some recipe was completed. The tally must also name the planned
  // one.
  if (const int counted = completed_recipe(eyes); counted != plan_.recipe())
    return miss(fmt::format("the tally counts recipe {} complete", counted));
  reach(fmt::format("verdict: recipe {} complete, the {}", plan_.recipe(), recipes::recipe(plan_.recipe()).weapon));
  reach(fmt::format("level index stored: {}", *stored));
  if (plan_.goal() == AutoplayPlan::Goal::Verdict) {
    stage_ = Stage::Done;
    return;
  }
  pressedTest_ = false;
  enter(Stage::Reveal, kRevealSeconds, fmt::format("reveal: {} test button pressed", scenario_));
}

// Returns true only on the poll that makes the tap, not when the tap has worked. Callers decide
// from the scene whether it did, and call again on later polls if not.
bool Autoplay::tap_button(SceneObserver& eyes, GameObject& button) {
  if (finger_.tapping() || (lastTapAt_ >= 0.0 && now_ - lastTapAt_ < kRetapSeconds)) return false;
  std::optional<glm::vec2> at = eyes.ui_centre(button);
  if (!at || !held_still(*at)) return false;
  if (!eyes.on_screen(*at)) {
    wait_because(off_screen(eyes, button, *at));
    return false;
  }
  GameObject* top = eyes.ui_under(*at);
  // A label or image inside the button may be the topmost element, so any descendant of the button
  // is accepted.
  if (!within(top, button)) {
    wait_because(fmt::format("{} is covered by {}", describe(button), top ? describe(*top) : std::string("nothing")));
    return false;
  }
  if (taps_ == kMaxTaps) {
    miss(fmt::format("{} taps on {} changed nothing", kMaxTaps, describe(button)));
    return false;
  }
  finger_.tap(*at);
  ++taps_;
  lastTapAt_ = now_;
  return true;
}

void Autoplay::reveal(SceneObserver& eyes) {
  GameObject* button = eyes.find(route_->testButton);
  if (!button) return miss(fmt::format("the scene has no {}", route_->testButton));
  GameObject* weapon = eyes.find(route_->weapon);
  if (!weapon) return miss(fmt::format("the scene has no {}", route_->weapon));
  // A weapon that is aimed must have live controls, not just be visible; the held one has only its
  // active state to go by.
  const bool armed = route_->targets ? WeaponAim::find_live(*weapon).has_value() : weapon->active_in_hierarchy();
  // Being armed counts only after a tap was made, so a weapon that was live beforehand does not
  // pass for a pressed button. The button disappearing is accepted as well, as the weapon may come
  // up later.
  if (pressedTest_ && (armed || !button->active_in_hierarchy())) {
    reach(fmt::format("reveal: pressed {}; the {} begins", describe(*button), scenario_));
    enter(Stage::Scenario, kScenarioSeconds,
          fmt::format("scenario {}", plan_.goal() == AutoplayPlan::Goal::Win ? "won" : "lost"));
    return;
  }
  if (!first_button(*button)) return;  // not shown yet
  if (tap_button(eyes, *button)) pressedTest_ = true;
}

void Autoplay::aim(SceneObserver& eyes) {
  GameObject* weaponRoot = eyes.find(route_->weapon);
  std::optional<WeaponAim::Weapon> weapon = weaponRoot ? WeaponAim::find_live(*weaponRoot) : std::nullopt;
  GameObject* targets = eyes.find(route_->targets);
  if (!weapon || !targets) return;
  // Stays on one target until it is out of play, so the aim does not swing between two targets at
  // similar distances.
  GameObject* target = target_.get();
  // A target that is hit leaves the targets, is switched off or loses its collider.
  if (!target || target->parent() != targets || !target->active_in_hierarchy() || !has_live_collider(*target)) {
    // The nearest live target that is drawn on screen, else the nearest at all.
    target = nullptr;
    float best = 0.0f;
    const glm::vec3 from = weapon->muzzle->position();
    for (GameObject* t : targets->children()) {
      if (!t->active_in_hierarchy() || !has_live_collider(*t)) continue;
      std::optional<glm::vec2> at = eyes.project(eyes.aim_point(*t));
      // The 1000 is a penalty that ranks targets on screen first: one on screen at distance 40
      // scores 40 and beats one off screen at distance 5, which scores 1005.
      const float score = glm::distance(from, t->position()) + (at && eyes.on_screen(*at) ? 0.0f : 1000.0f);
      if (!target || score < best) {
        target = t;
        best = score;
      }
    }
    target_ = ObjectRef(target);
    if (!target) return;
  }
  if (!finger_.held()) {
    std::optional<glm::vec2> at = eyes.free_point();
    if (!at) return miss("no free spot on the screen to drag from");
    // Steering is measured from the press point, so a new press needs a fresh start. A change of
    // target keeps the finger down and carries on.
    aim_.restart();
    finger_.press(*at);
    return;
  }
  // The steering result is an offset from where the drag began, not from the finger's last
  // position.
  finger_.move_to(finger_.press_point() + aim_.steer(eyes.scene(), *weapon, eyes.aim_point(*target)));
}

void Autoplay::scenario(SceneObserver& eyes) {
  const bool won = eyes.shown(route_->winPanel);
  const bool lost = eyes.shown(route_->failPanel);
  // Looked at before any aiming, so the finger lets go on the first poll that shows an outcome. If
  // both panels are up, it counts as won.
  if (won || lost) {
    finger_.release();
    const bool wantWin = plan_.goal() == AutoplayPlan::Goal::Win;
    if (won != wantWin) {
      std::string left;
      if (GameObject* targets = route_->targets ? eyes.find(route_->targets) : nullptr)
        for (GameObject* t : targets->children())
          if (t->active_in_hierarchy() && has_live_collider(*t)) left += (left.empty() ? "" : ", ") + t->name();
      return miss(fmt::format("the {} was {}{}", scenario_, won ? "won" : "lost",
                              left.empty() ? "" : "; still live: " + left));
    }
    reach(fmt::format("scenario {}: the {}", won ? "won" : "lost", scenario_));
    return enter(Stage::Next, kPanelSeconds, "next level: NEXT pressed");
  }
  if (plan_.goal() != AutoplayPlan::Goal::Win) return;  // a scenario is lost by leaving it be
  if (route_->targets) return aim(eyes);
  // Held on the scene itself (the snow gun snows where the finger is).
  if (finger_.held() || !eyes.shown(route_->weapon)) return;
  GameObject* spot = eyes.find(route_->holdOn);
  // Projected once, for the press only: after that the finger stays where it is until an outcome
  // panel appears.
  std::optional<glm::vec2> at = spot ? eyes.project(spot->position()) : std::nullopt;
  if (!spot) return miss(fmt::format("the scene has no {}", route_->holdOn));
  if (!at) return wait_because(fmt::format("{} is behind the camera", describe(*spot)));
  if (!eyes.on_screen(*at)) return wait_because(off_screen(eyes, *spot, *at));
  finger_.press(*at);
}

void Autoplay::press_panel_button(SceneObserver& eyes, ObjectRef Game_Controller::*panel) {
  Game_Controller* controller = Game_Controller::velmora(eyes.scene());
  press_button_on(eyes, controller ? (controller->*panel).get() : nullptr);
}

void Autoplay::press_outcome_button(SceneObserver& eyes) {
  const char* shown = eyes.shown(route_->winPanel) ? route_->winPanel : route_->failPanel;
  press_button_on(eyes, eyes.find(shown));
}

void Autoplay::press_button_on(SceneObserver& eyes, GameObject* p) {
  GameObject* button = p && p->active_in_hierarchy() ? first_button(*p) : nullptr;
  if (!button) return wait_because("the panel with the button has not come up");
  // Sets the stage by hand instead of through enter(), so the tap count, milestone and limit carry
  // over. If reload() returns here because nothing happened, three taps in all still end in a
  // miss.
  if (tap_button(eyes, *button)) {
    panelStage_ = stage_;
    stage_ = Stage::Reload;
    stageStart_ = now_;
  }
}

void Autoplay::reload(SceneObserver& eyes) {
  if (controller_.valid()) {
    // The tap has not reloaded the scene yet: back to tapping after a while.
    if (since_stage() > kRetapSeconds) stage_ = panelStage_;
    return;
  }
  // The old scene is gone but the new one has no controller yet; the time limit keeps running from
  // the tap.
  if (!Game_Controller::velmora(eyes.scene())) return;
  const std::optional<int> stored = eyes.stored_level();
  reach(fmt::format("{}: the level scene loads again at level index {}", plan_.expects_fail() ? "retry" : "next level",
                    stored.value_or(0)));
  if (!plan_.expects_fail()) {
    stage_ = Stage::Done;
    return;
  }
  shelf_ = 0;
  enter(Stage::Restart, kPickSeconds, "retry: shelf 1 comes in again");
}

// After RETRY the first shelf comes in again and its items take taps: the
// first pick's item has come to rest where a tap reaches it.
void Autoplay::restart(SceneObserver& eyes) {
  // Applies the same tests as pick() to the first item but makes no tap, since being reachable is
  // the milestone. A flag already set would mean the shelf did not start afresh.
  Shelf* shelf = shelf_at(eyes.scene(), 0);
  if (!shelf || !shelf->active_and_enabled() || flags_set(*shelf) > 0) return wait_because("shelf 1 is not live");
  GameObject* item = nullptr;
  for (const ObjectRef& ref : shelf->objects)
    if (GameObject* o = ref.get(); o && o->name() == plan_.picks()[0]) item = o;
  if (!item || !item->active_in_hierarchy() || !has_live_collider(*item)) return wait_because("shelf 1 has no live item");
  std::optional<glm::vec2> at = eyes.project(eyes.aim_point(*item));
  if (!at || !held_still(*at) || !eyes.on_screen(*at)) return wait_because(describe(*item) + " is not at rest on screen");
  if (!within(eyes.body_under(*at), *item)) return wait_because(describe(*item) + " is covered");
  reach(fmt::format("retry: shelf 1 is in again, {} takes a tap", item->name()));
  stage_ = Stage::Done;
}

// Also gives 0 when the scene has no tally, which verdict() then reports as a mismatch because it
// asks only for plans with a recipe.
int Autoplay::completed_recipe(SceneObserver& eyes) const {
  const main_controller* tally = main_controller::velmora(eyes.scene());
  if (!tally) return 0;
  return recipes::first_complete(
      {tally->video_1_index, tally->video_2_index, tally->video_3_index, tally->video_4_index});
}

}  // namespace mb::app
