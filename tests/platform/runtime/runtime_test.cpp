// The runtime's frame-loop contract, lifecycle, delayed calls, routines,
// destroys, slots, search, reload and scene-file errors.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/runtime/registry.h"
#include "platform/storage/settings.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

// The tests load small scenes from JSON text, step them by 0.02 s and compare this journal with
// the exact lines expected. Probe components append a line for each lifecycle call, phase, delayed
// call and routine stage, and take() empties the list so that a check covers only what happened
// since the last one. Handles, slots, settings and traced events are checked next to it. Further
// on, a table of broken scenes checks the load error text, and a component moved by random numbers
// checks that equal seeds give equal frames.
std::vector<std::string> gJournal;

class Probe : public Component {
 public:
  std::string label = "p";
  ObjectRef buddy;

  void note(const std::string& what) { gJournal.push_back(label + ":" + what); }
  void on_create() override { note("create"); }
  void on_enable() override { note("enable"); }
  void on_start() override { note("start"); }
  void on_fixed_update() override { note("fixed"); }
  void on_update() override { note("update"); }
  void on_late_update() override { note("late"); }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }
  void ping() { note("ping"); }
  // The wait counts game time and next_frame() counts frames, so the two awaits tell apart what a
  // time scale of zero holds back and what it does not.
  Routine tick() {
    note("routine-begin");
    co_await wait_seconds(0.1);
    note("routine-waited");
    co_await next_frame();
    note("routine-end");
  }
};
MB_REGISTER_COMPONENT(Probe, [](ClassBuilder<Probe>& c) {
  c.field("label", &Probe::label);
  c.field("buddy", &Probe::buddy);
  c.operation("ping", &Probe::ping);
});

class SlotHolder : public Component {
 public:
  // Filling the slot in on_create ties it to the first time the object is on; an object loaded
  // inactive leaves the slot empty.
  void on_create() override { scene().set_slot(this); }
};
MB_REGISTER_COMPONENT(SlotHolder);

// Notes its label (a field) at load, and its first switch-on.
class LoadProbe : public Component {
 public:
  // The default would show as "unread:load" if on_load ran before the scene's fields were put in.
  std::string label = "unread";
  void on_load() override { gJournal.push_back(label + ":load"); }
  void on_create() override { gJournal.push_back(label + ":create"); }
};
MB_REGISTER_COMPONENT(LoadProbe, [](ClassBuilder<LoadProbe>& c) { c.field("label", &LoadProbe::label); });

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { gJournal.clear(); }
  // Journal lines since the last call.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(gJournal);
    return out;
  }
  test::SceneFixture f;
};

using Lines = std::vector<std::string>;

constexpr const char* kTwoProbes = R"({"objects": [
  {"name": "A", "components": [{"type": "Probe", "label": "a"}],
   "children": [{"name": "B", "components": [{"type": "Probe", "label": "b"}]}]}]})";

TEST_F(RuntimeTest, FrameRunsPhasesInContractOrder) {
  f.load(kTwoProbes);
  EXPECT_EQ(take(), (Lines{"a:create", "a:enable", "b:create", "b:enable"}));
  auto* a = f.scene.find("/A")->get<Probe>();
  // Due after 0.02 s, which is exactly one step, so the call falls into the very next frame.
  a->invoke("ping", 0.02);
  f.scene.step(0.02);
  // Each phase runs for all components before the next phase begins, parent before child. Delayed
  // calls come between update and late update.
  EXPECT_EQ(take(), (Lines{"a:start", "b:start", "a:fixed", "b:fixed", "a:update", "b:update", "a:ping", "a:late",
                           "b:late"}));
}

TEST_F(RuntimeTest, LoadStepRunsWithFieldsReadForObjectsOffTemplatesAndCopies) {
  f.load(R"({"templates": [{"name": "T", "components": [{"type": "LoadProbe", "label": "t"}]}],
             "objects": [{"name": "On", "components": [{"type": "LoadProbe", "label": "on"}]},
                         {"name": "Off", "active": false, "components": [{"type": "LoadProbe", "label": "off"}]}]})");
  // The template and the inactive object are loaded but not created; only the object that is on
  // gets its create.
  EXPECT_EQ(take(), (Lines{"t:load", "on:load", "off:load", "on:create"}));
  f.scene.instantiate(*f.scene.find_template("T"), glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(take(), (Lines{"t:load", "t:create"}));
  f.scene.find("/Off")->set_active(true);
  // Switching on brings the create that was put off, without a second load.
  EXPECT_EQ(take(), (Lines{"off:create"}));
}

TEST_F(RuntimeTest, ComponentAddedDuringFrameStartsNextFrame) {
  f.load(R"({"objects": [{"name": "A"}]})");
  f.scene.step(0.02);
  auto* p = f.scene.find("/A")->add<Probe>();
  EXPECT_EQ(take(), (Lines{"p:create", "p:enable"}));
  // Even a delay of zero does not call at once: the ping waits for its place after the update of
  // the next frame.
  p->invoke("ping", 0.0);
  f.scene.step(0.02);
  EXPECT_EQ(take(), (Lines{"p:start", "p:fixed", "p:update", "p:ping", "p:late"}));
}

TEST_F(RuntimeTest, TimeScaleZeroHoldsDelayedCallsAndRoutinesButNotUnscaledTime) {
  f.load(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
  auto* p = f.scene.find("/A")->get<Probe>();
  f.scene.step(0.02);
  take();
  p->invoke("ping", 0.1);
  p->start_routine(p->tick());
  f.scene.set_time_scale(0.0);
  EXPECT_EQ(f.scene.clock().timeScale, 1.0) << "a new time scale applies from the next frame";
  f.run_frames(100);
  // Updates go on at scale zero and fill the journal, so only pings are ruled out here, not lines
  // as such.
  for (const auto& line : take()) EXPECT_EQ(line.find("ping"), std::string::npos) << line;
  // One step at normal scale and 100 at zero give 101 x 0.02 = 2.02 s of unscaled time, while game
  // time stays at the first 0.02 s.
  EXPECT_NEAR(f.scene.unscaled_time(), 2.02, 1e-9);
  EXPECT_NEAR(f.scene.time(), 0.02, 1e-9);
  f.scene.set_time_scale(1.0);
  // Ten frames add 0.2 s of game time, enough for the 0.1 s call, the 0.1 s wait and the extra
  // frame the routine asks for.
  f.run_frames(10);
  Lines lines = take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "p:ping"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "p:routine-waited"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "p:routine-end"), 1);
}

TEST_F(RuntimeTest, DisabledComponentStillGetsItsDelayedCallButNoSteps) {
  f.load(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
  auto* p = f.scene.find("/A")->get<Probe>();
  f.scene.step(0.02);
  p->invoke("ping", 0.04);
  p->set_enabled(false);
  take();
  // Three frames make 0.06 s, past the 0.04 s asked for.
  f.run_frames(3);
  EXPECT_EQ(take(), (Lines{"p:ping"}));
}

TEST_F(RuntimeTest, DelayedCallsOfAnObjectThatIsOffAreHeldUntilItIsOn) {
  f.load(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
  GameObject* a = f.scene.find("/A");
  auto* p = a->get<Probe>();
  f.scene.step(0.02);
  p->invoke("ping", 0.04);
  take();
  a->set_active(false);
  // Ten frames are 0.2 s, far beyond the 0.04 s delay, so the call is overdue while the object is
  // off and must neither run nor get lost.
  f.run_frames(10);
  EXPECT_EQ(take(), (Lines{"p:disable"}));
  a->set_active(true);
  f.scene.step(0.02);
  // The overdue ping comes in the first frame back, at its usual place. There is no second start,
  // because the probe had already started before it was switched off.
  EXPECT_EQ(take(), (Lines{"p:enable", "p:fixed", "p:update", "p:ping", "p:late"}));
}

TEST_F(RuntimeTest, RemovingAComponentCancelsItsCallsAndRoutines) {
  f.load(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
  auto* p = f.scene.find("/A")->get<Probe>();
  f.scene.step(0.02);
  p->invoke("ping", 0.04);
  // A second call is left pending, so that cancelling just the first would be noticed.
  p->invoke("ping", 0.06);
  RoutineHandle r = p->start_routine(p->tick());
  EXPECT_TRUE(r.running());
  f.scene.destroy(*p);
  // The routine ends with the destroy itself, before a frame has run.
  EXPECT_FALSE(r.running());
  // Drops the lines written by the removal, so that the empty journal below speaks of later frames
  // only.
  take();
  f.run_frames(20);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(f.scene.running_routines(), 0u);
}

TEST_F(RuntimeTest, StoppedRoutineNeverResumes) {
  f.load(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
  auto* p = f.scene.find("/A")->get<Probe>();
  RoutineHandle r = p->start_routine(p->tick());
  // Stopped before the first frame; the 20 frames that follow are 0.4 s, well past the 0.1 s wait.
  r.stop();
  f.run_frames(20);
  Lines lines = take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "p:routine-waited"), 0);
}

TEST_F(RuntimeTest, DestroyInvalidatesHandlesAtOnceAndFreesAtEndOfFrame) {
  f.load(kTwoProbes);
  GameObject* a = f.scene.find("/A");
  GameObject* b = f.scene.find("/A/B");
  ObjectRef refA = a, refB = b;
  ComponentRef<Probe> probeB = b->get<Probe>();
  f.scene.step(0.02);
  take();
  f.scene.destroy(*a);
  EXPECT_FALSE(refA.valid());
  EXPECT_FALSE(refB.valid()) << "children go with their parent";
  EXPECT_FALSE(probeB.valid());
  // Reading through the raw pointer is allowed only until the next step; after that the memory may
  // be gone.
  EXPECT_EQ(a->name(), "A") << "memory stays until the sweep";
  // All of the parent's lines come before the child's, and disable comes before destroy on each.
  // They are written during destroy(), not at the sweep.
  EXPECT_EQ(take(), (Lines{"a:disable", "a:destroy", "b:disable", "b:destroy"}));
  EXPECT_EQ(f.scene.find("/A"), nullptr);
  f.scene.step(0.02);
  EXPECT_TRUE(take().empty());
  // A new object may reuse the slot; old handles must stay invalid.
  GameObject& c = f.scene.create_object("C");
  EXPECT_FALSE(refA.valid());
  EXPECT_TRUE(ObjectRef(&c).valid());
}

TEST_F(RuntimeTest, DelayedDestroyWaitsGameTime) {
  f.load(R"({"objects": [{"name": "A"}]})");
  ObjectRef a = f.scene.find("/A");
  f.scene.destroy(*a, 0.5);
  // 0.48 s is just short of the 0.5 s delay; the 0.04 s below bring it to 0.52 s.
  f.run_seconds(0.48);
  EXPECT_TRUE(a.valid());
  f.run_seconds(0.04);
  EXPECT_FALSE(a.valid());
  ASSERT_EQ(f.events_of("removed").size(), 1u);
  EXPECT_EQ(f.events_of("removed")[0]["object"], "/A");
}

TEST_F(RuntimeTest, SearchSkipsObjectsThatAreOffButFindsDisabledComponents) {
  f.load(R"({"objects": [
    {"name": "Off", "active": false, "components": [{"type": "Probe", "label": "off"}]},
    {"name": "On", "children": [{"name": "Inner", "components": [{"type": "Probe", "label": "disabled", "enabled": false}]}]}]})");
  // The object that is off comes first in the file, so a search that did not skip it would return
  // the label "off".
  Probe* found = f.scene.find_component<Probe>();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->label, "disabled");
  EXPECT_EQ(f.scene.find_component_by_class("Probe"), found);
  EXPECT_EQ(f.scene.find_component_by_class("NoSuchClass"), nullptr);
  // Only the parent is switched off, yet the probe on its child disappears from the search as
  // well.
  f.scene.find("/On")->set_active(false);
  EXPECT_EQ(f.scene.find_component<Probe>(), nullptr);
  EXPECT_EQ(f.scene.find_component_by_class("Probe"), nullptr);
}

TEST_F(RuntimeTest, SlotFilledOnCreationOnlyOnceTheObjectIsOnAndClearedByReload) {
  f.load(R"({"objects": [{"name": "S", "active": false, "components": [{"type": "SlotHolder"}]}]})");
  EXPECT_EQ(f.scene.slot<SlotHolder>(), nullptr);
  f.scene.find("/S")->set_active(true);
  SlotHolder* first = f.scene.slot<SlotHolder>();
  ASSERT_NE(first, nullptr);
  ComponentRef<SlotHolder> firstRef = first;
  // The request is carried out during the following step, so pointers taken before that step must
  // not be used after it; the handle shows this.
  f.scene.request_reload();
  f.scene.step(0.02);
  EXPECT_FALSE(firstRef.valid());
  EXPECT_EQ(f.scene.slot<SlotHolder>(), nullptr) << "the reloaded object starts off again";
}

TEST_F(RuntimeTest, ReloadKeepsStoredSettingsAndTimeScale) {
  f.load(kTwoProbes);
  f.scene.settings().set_int("currentlevel", 2);
  f.scene.set_time_scale(0.0);
  ObjectRef oldA = f.scene.find("/A");
  f.scene.request_reload();
  f.scene.step(0.02);
  EXPECT_FALSE(oldA.valid());
  ASSERT_NE(f.scene.find("/A"), nullptr);
  EXPECT_EQ(f.scene.settings().get_int("currentlevel", 0), 2);
  EXPECT_EQ(f.scene.time_scale(), 0.0);
  EXPECT_EQ(f.events_of("reload").size(), 1u);
  // The clock takes over the time scale at the start of a frame, so it takes one more step to show
  // that the reloaded scene really runs at zero.
  f.scene.step(0.02);
  EXPECT_EQ(f.scene.clock().timeScale, 0.0);
}

TEST_F(RuntimeTest, CopyOfATemplatePointsItsInnerReferencesAtTheCopy) {
  f.load(R"({"templates": [{"name": "T", "components": [{"type": "Probe", "label": "t", "buddy": "template:T/Kid"}],
                            "children": [{"name": "Kid"}]}],
             "objects": [{"name": "World"}]})");
  EXPECT_EQ(take(), Lines{}) << "templates are never live";
  GameObject& copy = f.scene.instantiate(*f.scene.find_template("T"), {1, 2, 3}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(take(), (Lines{"t:create", "t:enable"}));
  auto* p = copy.get<Probe>();
  ASSERT_TRUE(p->buddy.valid());
  // The field names the template's Kid in the file; in the copy it has to lead to the copy's own
  // child.
  EXPECT_EQ(p->buddy.get(), copy.find_child("Kid"));
  EXPECT_EQ(copy.position(), glm::vec3(1, 2, 3));
}

TEST_F(RuntimeTest, SwitchingOnAndOffIsTracedWithTheObjectPath) {
  f.load(kTwoProbes);
  f.scene.find("/A/B")->set_active(false);
  auto active = f.events_of("active");
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0]["object"], "/A/B");
  EXPECT_EQ(active[0]["value"], false);
}

// Reads the pointer in its frame step, as gameplay does.
class PointerProbe : public Component {
 public:
  void on_update() override {
    const Input& in = scene().input();
    gJournal.push_back(fmt::format("down={} held={} up={}", in.pointer_down(), in.pointer_held(), in.pointer_up()));
  }
};
MB_REGISTER_COMPONENT(PointerProbe);

TEST_F(RuntimeTest, PointerEdgesFedBetweenFramesCountForTheNextFrameOnly) {
  f.load(R"({"objects": [{"name": "A", "components": [{"type": "PointerProbe"}]}]})");
  f.scene.step(0.02);
  f.scene.input().press({10, 10});
  f.run_frames(2);
  f.scene.input().release({10, 10});
  f.run_frames(2);
  // Five frames: none before the press, then down together with held, then held alone, then up
  // without held, then nothing. Each edge lasts one frame although it was fed between two.
  EXPECT_EQ(take(), (Lines{"down=false held=false up=false", "down=true held=true up=false",
                           "down=false held=true up=false", "down=false held=false up=true",
                           "down=false held=false up=false"}));
}

TEST_F(RuntimeTest, RoutineStartedBetweenFramesWaitsExactlyOneFrame) {
  f.load(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
  auto* p = f.scene.find("/A")->get<Probe>();
  f.scene.step(0.02);
  f.scene.set_time_scale(0.0);  // only the next-frame wait can end
  // The scale set above applies from this frame on, so game time stands still from here.
  f.scene.step(0.02);
  take();
  struct Local {
    static Routine one_frame(Probe* probe) {
      co_await next_frame();
      probe->note("after-one-frame");
    }
  };
  p->start_routine(Local::one_frame(p));
  f.scene.step(0.02);
  // No fixed update appears, because no game time passes at scale zero. The routine goes on after
  // the update and before the late update of the first frame after its start.
  EXPECT_EQ(take(), (Lines{"p:update", "p:after-one-frame", "p:late"}));
}

struct BadScene {
  const char* name;
  const char* json;
  const char* expected;  // a part of the message
};
// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// BadScene. It makes a failure print the case's name instead of raw bytes.
void PrintTo(const BadScene& c, std::ostream* os) { *os << c.name; }

class SceneFileErrors : public ::testing::TestWithParam<BadScene> {};

// An asset section whose loader fails as no loader should: what escapes it
// is still a load error, never a crash of `check` or `run`.
[[maybe_unused]] const bool kThrowingSection =
    (Registry::instance().add_asset_loader("testThrowing",
                                           [](Scene&, const nlohmann::json& value, LoadContext&) {
                                             if (value == "memory") throw std::bad_alloc();
                                             // Reserving more than max_size() throws
                                             // std::length_error without allocating anything. Any
                                             // value other than "memory" ends up here, such as the
                                             // "length" used in the table.
                                             std::vector<int>().reserve(std::vector<int>().max_size() + 1);
                                           }),
     true);

TEST_P(SceneFileErrors, AreRefusedWithFileObjectComponentAndField) {
  test::SceneFixture f;
  try {
    f.load(GetParam().json);
    FAIL() << "loaded a broken scene";
  } catch (const SceneLoadError& e) {
    // Only a part of the message is compared, so the entries in the table can leave out text that
    // depends on the library.
    EXPECT_NE(std::string(e.what()).find(GetParam().expected), std::string::npos) << e.what();
    EXPECT_TRUE(f.scene.roots().empty()) << "nothing half-loaded stays behind";
  }
}

// The case names become parts of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneFileErrors,
    ::testing::Values(
        BadScene{"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                 "test.json: /A: unknown component type \"Nope\""},
        BadScene{"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "lable": "x"}]}]})",
                 "test.json: /A: Probe.lable: unknown field"},
        BadScene{"WrongType", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "label": 3}]}]}]})",
                 "test.json: /A/B: Probe.label: expected a string, got number"},
        BadScene{"MissingReference", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "buddy": "/Ghost"}]}]})",
                 "test.json: /A: Probe.buddy: no object at path \"/Ghost\""},
        BadScene{"NoName", R"({"objects": [{"components": []}]})", "an object needs a \"name\""},
        BadScene{"BadTransform", R"({"objects": [{"name": "A", "position": [1, "x", 3]}]})",
                 "test.json: /A: position: expected a number"},
        BadScene{"UnknownSection", R"({"objetcs": []})", "unknown section \"objetcs\""},
        BadScene{"LoaderOutOfMemory", R"({"assets": {"testThrowing": "memory"}, "objects": []})",
                 "test.json: assets.testThrowing: out of memory while loading this section"},
        BadScene{"LoaderLengthError", R"({"assets": {"testThrowing": "length"}, "objects": []})",
                 "test.json: assets.testThrowing: this section could not be loaded: "}),
    [](const auto& info) { return std::string(info.param.name); });

// A component that moves by random steps: replays must match exactly.
class Wanderer : public Component {
 public:
  void on_update() override {
    Random& r = scene().random();
    // Inside braces the two draws are evaluated from left to right. As plain function arguments
    // their order would be up to the compiler, and the same seed could then give different moves.
    object().translate({r.range(-1, 1), 0, r.range(-1, 1)});
    // A hop uses up further random numbers, and both wanderers draw from the scene's one source,
    // so a single differing draw shifts everything after it.
    if (r.value01() < 0.05) invoke("hop", r.range(0.0f, 0.3f));
  }
  void hop() { object().rotate({0, scene().random().range(0, 90), 0}); }
};
MB_REGISTER_COMPONENT(Wanderer, [](ClassBuilder<Wanderer>& c) { c.operation("hop", &Wanderer::hop); });

static std::vector<size_t> run_hashes(uint64_t seed) {
  // A fixture of its own for each call, so no state is carried from one run to the next.
  test::SceneFixture f(seed);
  f.load(R"({"objects": [{"name": "W1", "components": [{"type": "Wanderer"}]},
                         {"name": "W2", "components": [{"type": "Wanderer"}]}]})");
  std::vector<size_t> hashes;
  for (int i = 0; i < 200; ++i) {
    f.scene.step(0.02);
    size_t h = 0;
    f.scene.for_each_object([&](GameObject& o) {
      glm::vec3 p = o.position(), e = o.euler_angles();
      // The hash so far goes into the text for the next object, so one number per frame covers the
      // state and the order of all objects.
      h = std::hash<std::string>{}(fmt::format("{}{}{}{}{}{}{}{}", h, o.active_self(), p.x, p.y, p.z, e.x, e.y, e.z));
    });
    hashes.push_back(h);
  }
  return hashes;
}

TEST(Determinism, SameSeedGivesTheSameFramesAndAnotherSeedDoesNot) {
  EXPECT_EQ(run_hashes(7), run_hashes(7));
  // One differing frame among the 200 is enough to make the lists unequal.
  EXPECT_NE(run_hashes(7), run_hashes(8));
}

}  // namespace
}  // namespace mb
