// Removed copies of a template are kept and reused: a reused copy must start
// exactly as a freshly loaded one, and nothing that pointed at the removed
// copy may reach it again. A template's declared "pool" is built at load.
// Objects that code builds (pieces) are kept as spares the same way.

#include <gtest/gtest.h>

#include "platform/runtime/registry.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

// These tests drive a scene through instantiate, destroy and step, and compare a reused copy with
// a newly built one. PoolProbe writes its lifecycle calls into this file-wide list, and notes()
// empties it, so a check sees only the calls since the last read. A copy is made, changed, removed
// and asked for again; the step after destroy has to come first, since only its sweep leaves the
// copy dormant. The counters copies_built and dormant_copies tell reuse from building. Later tests
// repeat this with pools declared in the scene JSON and with objects built by code.
std::vector<std::string> gNotes;

// The registered fields cover text, a number, an object, a component and a list of references,
// while the two counters stay unregistered. A reset has to restore both sorts: the fields from the
// template, the counters from a new instance.
class PoolProbe : public Component {
 public:
  std::string label = "p";
  float amount = 1.0f;
  ObjectRef buddy;
  ComponentRef<PoolProbe> partner;
  std::vector<ObjectRef> others;

  int hits() const { return hits_; }
  int loads() const { return loads_; }
  void hit() { ++hits_; }
  // Without a reset of the counter, a copy loaded, removed and reused would read 2 here instead of
  // 1.
  void on_load() override {
    ++loads_;
    gNotes.push_back(label + ":load");
  }
  void on_create() override { gNotes.push_back(label + ":create"); }
  void on_enable() override { gNotes.push_back(label + ":enable"); }
  void on_start() override { gNotes.push_back(label + ":start"); }

 private:
  int hits_ = 0;   // state of its life, never in the scene file
  int loads_ = 0;  // how often on_load ran on this instance
};
MB_REGISTER_COMPONENT(PoolProbe, [](ClassBuilder<PoolProbe>& c) {
  MB_FIELD(c, label);
  MB_FIELD(c, amount);
  MB_FIELD(c, buddy);
  MB_FIELD(c, partner);
  MB_FIELD(c, others);
});

// References of the root's probe lead both into the template's own tree (Kid, Grandkid) and out of
// it (/World), so copying must redirect the first sort and keep the second. Kid's probe is
// disabled and Grandkid is inactive, so both kinds of "off" must survive a reuse.
constexpr const char* kScene = R"({"templates": [
  {"name": "T", "tag": "Shot", "components": [{"type": "PoolProbe", "label": "t", "buddy": "template:T/Kid",
     "partner": "template:T/Kid#PoolProbe", "others": ["/World", "template:T/Kid/Grandkid"]}],
   "children": [{"name": "Kid", "position": [1, 2, 3], "rotation": [10, 33, 71], "scale": [2, 2, 2],
                 "components": [{"type": "PoolProbe", "label": "kid", "enabled": false}],
                 "children": [{"name": "Grandkid", "active": false}]}]}],
  "objects": [{"name": "World"}]})";

class CopyPoolTest : public ::testing::Test {
 protected:
  // Loading notes on_load for the template's own probes, so the list is cleared last and each test
  // starts with an empty one.
  void SetUp() override {
    f.load(kScene);
    t = f.scene.find_template("T");
    gNotes.clear();
  }
  // glm::quat takes w first, so (1, 0, 0, 0) is no rotation.
  GameObject& copy(glm::vec3 at = {0, 0, 0}) { return f.scene.instantiate(*t, at, glm::quat(1, 0, 0, 0)); }
  // Gives a copy a life: changed fields, state, pose, tag and flags.
  static void wear(GameObject& c) {
    // Each change departs from the template, so a part the reset forgets shows up later: label "t"
    // becomes "worn", Kid moves from (1, 2, 3) to (7, 7, 7) and is switched off, and its disabled
    // probe is enabled. Only partner keeps its value.
    auto* p = c.get<PoolProbe>();
    p->label = "worn";
    p->amount = 9.0f;
    p->hit();
    p->buddy = ObjectRef();
    p->others.clear();
    c.set_tag("Spent");
    GameObject& kid = *c.find_child("Kid");
    kid.set_local_position({7, 7, 7});
    kid.set_active(false);
    kid.get<PoolProbe>()->set_enabled(true);
  }
  // Removes a copy and runs the frame's sweep: it is kept dormant.
  void remove(GameObject& c) {
    f.scene.destroy(c);
    f.scene.step(0.02);
  }
  // Reading also clears the list, so a call whose result is dropped just discards what came
  // before.
  std::vector<std::string> notes() {
    std::vector<std::string> out;
    out.swap(gNotes);
    return out;
  }

  test::SceneFixture f;
  GameObject* t = nullptr;
};

// Everything a loaded copy gets from the template, compared between two copies.
void expect_alike(GameObject& a, GameObject& b) {
  EXPECT_EQ(a.name(), b.name());
  EXPECT_EQ(a.tag(), b.tag());
  EXPECT_EQ(a.active_self(), b.active_self());
  EXPECT_EQ(a.active_in_hierarchy(), b.active_in_hierarchy());
  EXPECT_EQ(a.local_position(), b.local_position());
  EXPECT_EQ(a.local_rotation(), b.local_rotation()) << "bit for bit, through the Euler degrees a loaded copy reads";
  EXPECT_EQ(a.local_scale(), b.local_scale());
  // ASSERT_EQ returns from this helper only, not from the calling test; it keeps the loop below
  // from indexing past the shorter list.
  ASSERT_EQ(a.components().size(), b.components().size());
  for (size_t i = 0; i < a.components().size(); ++i) {
    auto* pa = dynamic_cast<PoolProbe*>(a.components()[i]);
    auto* pb = dynamic_cast<PoolProbe*>(b.components()[i]);
    ASSERT_TRUE(pa && pb);
    EXPECT_EQ(pa->label, pb->label);
    EXPECT_EQ(pa->amount, pb->amount);
    EXPECT_EQ(pa->hits(), pb->hits());
    EXPECT_EQ(pa->enabled(), pb->enabled());
  }
  ASSERT_EQ(a.children().size(), b.children().size());
  // Children are compared by position, so their order counts too. References are not compared
  // here, because each copy rightly points at its own children; the callers check those.
  for (size_t i = 0; i < a.children().size(); ++i) expect_alike(*a.children()[i], *b.children()[i]);
}

TEST_F(CopyPoolTest, AReusedCopyStartsExactlyLikeAFreshOne) {
  GameObject& first = copy();
  wear(first);
  remove(first);
  EXPECT_EQ(f.scene.dormant_copies(), 1u);
  notes();

  const uint64_t built = f.scene.copies_built();
  GameObject& reused = copy({4, 5, 6});
  EXPECT_EQ(&reused, &first) << "the removed copy is the one reused";
  EXPECT_EQ(f.scene.copies_built(), built);
  const std::vector<std::string> reusedNotes = notes();
  // The only dormant copy is in use again, so this one has to be built and serves as the yardstick
  // for the reused one.
  GameObject& fresh = copy({4, 5, 6});
  EXPECT_EQ(f.scene.copies_built(), built + 1);
  EXPECT_EQ(reusedNotes, notes()) << "the same lifecycle calls, in the same order";
  // Both loads come before the first create. Kid's probe gets no enable, since the template has it
  // disabled, although wear() had enabled it in the earlier life.
  EXPECT_EQ(reusedNotes, (std::vector<std::string>{"t:load", "kid:load", "t:create", "t:enable", "kid:create"}));

  expect_alike(reused, fresh);
  EXPECT_EQ(reused.position(), fresh.position());
  EXPECT_EQ(reused.get<PoolProbe>()->loads(), 1) << "private state starts anew, not from the template's";
  // References into the template lead into each copy; others stay.
  for (GameObject* c : {&reused, &fresh}) {
    auto* p = c->get<PoolProbe>();
    GameObject* kid = c->find_child("Kid");
    EXPECT_EQ(p->buddy.get(), kid);
    EXPECT_EQ(p->partner.get(), kid->get<PoolProbe>());
    ASSERT_EQ(p->others.size(), 2u);
    EXPECT_EQ(p->others[0].get(), f.scene.find("/World"));
    EXPECT_EQ(p->others[1].get(), c->find_child("Kid/Grandkid"));
  }
  f.scene.step(0.02);
  // One start comes from each copy's root; the disabled probes of the kids do not start.
  EXPECT_EQ(notes(), (std::vector<std::string>{"t:start", "t:start"}));
}

TEST_F(CopyPoolTest, HandlesToARemovedCopyStayDeadAfterItIsReused) {
  GameObject& first = copy();
  ObjectRef root = &first, kid = first.find_child("Kid");
  ComponentRef<PoolProbe> probe = first.get<PoolProbe>();
  f.scene.destroy(first);
  ObjectRef takenAfterRemoval = first.ref();  // the same frame: the object is not freed yet
  f.scene.step(0.02);
  EXPECT_FALSE(takenAfterRemoval.valid()) << "while it is dormant";
  // The new copy lives at the same address as the removed one, so a handle that compared addresses
  // alone would come back to life here.
  GameObject& reused = copy();
  ASSERT_EQ(&reused, &first);
  EXPECT_FALSE(root.valid());
  EXPECT_FALSE(kid.valid());
  EXPECT_FALSE(probe.valid());
  EXPECT_FALSE(takenAfterRemoval.valid());
  EXPECT_TRUE(ObjectRef(&reused).valid());
  EXPECT_TRUE(ComponentRef<PoolProbe>(reused.get<PoolProbe>()).valid());
  EXPECT_EQ(f.scene.find("/T"), &reused);
}

TEST_F(CopyPoolTest, ACopyFollowsTheTemplateAsItIsNow) {
  remove(copy());
  t->get<PoolProbe>()->amount = 3.0f;  // a field changed: the reused copy takes it
  // The kept copy was made while amount was still 1, so 3 shows that the value is taken when a
  // copy is asked for, not when it was removed.
  EXPECT_EQ(copy().get<PoolProbe>()->amount, 3.0f);
  remove(*f.scene.find("/T"));

  f.scene.create_object("Extra", t);  // a new shape: the kept copy no longer fits
  const uint64_t built = f.scene.copies_built();
  GameObject& c = copy();
  EXPECT_EQ(f.scene.copies_built(), built + 1);
  EXPECT_NE(c.find_child("Extra"), nullptr);
  // One copy was dormant before this request, and a new one was built, so 0 means that the misfit
  // was dropped rather than left waiting.
  EXPECT_EQ(f.scene.dormant_copies(), 0u);
}

TEST_F(CopyPoolTest, ACopyThatChangedShapeOrIsACopyOfALiveObjectIsFreed) {
  GameObject& grown = copy();
  f.scene.create_object("Grown", &grown);
  remove(grown);
  EXPECT_EQ(f.scene.dormant_copies(), 0u);

  // A copy put in place of another copy's child: each goes its own way.
  GameObject& outer = copy();
  GameObject& inner = copy();
  f.scene.destroy(*outer.find_child("Kid"));
  f.scene.step(0.02);
  // Outer has one child again, just as the template has, so counting children would not reveal
  // that this child belongs to another copy.
  inner.set_parent(&outer);
  remove(outer);
  EXPECT_EQ(f.scene.dormant_copies(), 1u) << "the inner copy is kept, the outer one no longer fits";
  // Taking the inner copy out also empties the store, which the count of 0 further down relies on.
  EXPECT_EQ(&copy(), &inner);

  GameObject& ofLive = f.scene.instantiate(*f.scene.find("/World"), {}, glm::quat(1, 0, 0, 0));
  remove(ofLive);
  EXPECT_EQ(f.scene.dormant_copies(), 0u) << "only template copies are reset from their original";
}

// The scene above with a pool of `pool` (a JSON value) on the template.
nlohmann::json pooled_scene(const nlohmann::json& pool) {
  nlohmann::json scene = nlohmann::json::parse(kScene);
  scene["templates"][0]["pool"] = pool;
  return scene;
}

TEST_F(CopyPoolTest, APoolDeclaredOnATemplateIsReadyFromTheLoad) {
  test::SceneFixture pooled;
  gNotes.clear();
  pooled.scene.load_json(pooled_scene(2), "pooled.json");
  EXPECT_EQ(pooled.scene.dormant_copies(), 2u);
  EXPECT_EQ(pooled.scene.find("/T"), nullptr) << "the pool's copies are not in the scene";
  for (const std::string& n : notes()) EXPECT_TRUE(n.ends_with(":load")) << n << ": a pooled copy never came on";

  GameObject* tp = pooled.scene.find_template("T");
  // Read after the load, so that building the pool itself does not enter the difference.
  const uint64_t built = pooled.scene.copies_built();
  GameObject& first = pooled.scene.instantiate(*tp, {4, 5, 6}, glm::quat(1, 0, 0, 0));
  const std::vector<std::string> pooledNotes = notes();
  pooled.scene.instantiate(*tp, {}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(pooled.scene.copies_built(), built) << "both copies came from the pool";
  notes();
  GameObject& fresh = pooled.scene.instantiate(*tp, {4, 5, 6}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(pooled.scene.copies_built(), built + 1) << "a third is built";
  EXPECT_EQ(pooledNotes, notes()) << "the same lifecycle calls as a fresh copy";
  expect_alike(first, fresh);
  auto* p = first.get<PoolProbe>();
  EXPECT_EQ(p->buddy.get(), first.find_child("Kid"));
  EXPECT_EQ(p->others[1].get(), first.find_child("Kid/Grandkid"));
  EXPECT_EQ(p->loads(), 1);
}

TEST_F(CopyPoolTest, ABadPoolIsALoadErrorNamingTheObject) {
  struct Case {
    const char* what;
    nlohmann::json scene;
    const char* path;
  };
  nlohmann::json onObject = nlohmann::json::parse(kScene), onChild = nlohmann::json::parse(kScene);
  onObject["objects"][0]["pool"] = 2;
  onChild["templates"][0]["children"][0]["pool"] = 2;
  const Case cases[] = {
      {"negative", pooled_scene(-1), "template:T"},
      {"a fraction", pooled_scene(1.5), "template:T"},
      {"a string", pooled_scene("3"), "template:T"},
      {"beyond the most", pooled_scene(Scene::kMaxPooledCopies + 1), "template:T"},
      {"on a scene object", onObject, "/World"},
      {"on a template's child", onChild, "template:T/Kid"},
  };
  for (const Case& c : cases) {
    test::SceneFixture bad;
    try {
      bad.scene.load_json(c.scene, "bad.json");
      // ADD_FAILURE does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const SceneLoadError& e) {
      // Exactly one problem is expected per case, and the ASSERT also guards the index 0 below.
      // For a negative pool the text begins with: bad.json: template:T: "pool"
      ASSERT_EQ(e.problems().size(), 1u) << c.what << ": " << e.what();
      EXPECT_TRUE(e.problems()[0].starts_with(std::string("bad.json: ") + c.path + ": \"pool\"")) << c.what << ": " << e.what();
    }
    EXPECT_EQ(bad.scene.dormant_copies(), 0u) << c.what;
  }
}

// A piece as effects build one: an object by name, then its components.
GameObject& build_piece(Scene& scene, const char* name = "Piece") {
  GameObject& o = scene.create_object(name);
  // The label is set after add() has already run create and enable, so those notes read "p:". A
  // reused probe that still held "piece" at that moment would give different notes.
  o.add<PoolProbe>()->label = "piece";
  // This second probe keeps the default label, so a piece holds two components of one class, and
  // only their order tells them apart on reuse.
  o.add<PoolProbe>();
  return o;
}

TEST_F(CopyPoolTest, AnObjectBuiltByCodeIsMadeNewByTheNextOfItsName) {
  GameObject& first = build_piece(f.scene);
  PoolProbe* probe = first.get<PoolProbe>();
  probe->hit();
  first.set_tag("Spent");
  first.set_local_position({3, 3, 3});
  ComponentRef<PoolProbe> oldProbe = probe;
  ObjectRef oldObject = &first;
  remove(first);
  EXPECT_EQ(f.scene.spare_objects().size(), 1u);
  notes();

  EXPECT_NE(&build_piece(f.scene, "Other"), &first) << "only an object of the same name takes the spare";
  const std::vector<std::string> freshNotes = notes();
  GameObject& again = build_piece(f.scene);
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(again.get<PoolProbe>(), probe) << "its components are reused in order";
  EXPECT_EQ(notes(), freshNotes) << "the lifecycle of new components";
  EXPECT_EQ(probe->label, "piece");
  EXPECT_EQ(probe->hits(), 0) << "reset as a new instance";
  // Components added by code get no on_load, so the count stays 0, unlike the 1 of a template
  // copy.
  EXPECT_EQ(probe->loads(), 0);
  EXPECT_EQ(again.tag(), "Untagged");
  EXPECT_EQ(again.local_position(), glm::vec3(0.0f));
  EXPECT_TRUE(again.active_in_hierarchy());
  EXPECT_EQ(again.components().size(), 2u);
  EXPECT_FALSE(oldProbe.valid());
  EXPECT_FALSE(oldObject.valid());
  EXPECT_EQ(f.scene.find("/Piece"), &again);

  // Built with fewer components: the spare's others are freed.
  remove(again);
  // No component is added this time, so the two probes of the spare are left over; the step below
  // lets them go.
  GameObject& bare = f.scene.create_object("Piece");
  f.scene.step(0.02);
  EXPECT_TRUE(bare.components().empty());
  EXPECT_TRUE(f.scene.spare_objects().empty());
}

TEST_F(CopyPoolTest, PreparedSparesComeOnlyWhenBuilt) {
  // The type list must match the components in the order build_piece adds them, here two probes.
  f.scene.prepare_spare_objects<PoolProbe, PoolProbe>("Piece", 2);
  EXPECT_EQ(f.scene.spare_objects().size(), 2u);
  EXPECT_EQ(f.scene.find("/Piece"), nullptr);
  EXPECT_TRUE(notes().empty()) << "a prepared spare runs nothing";
  build_piece(f.scene);
  build_piece(f.scene);
  EXPECT_TRUE(f.scene.spare_objects().empty());
  // Two pieces with two probes each note create and enable: 2 x 2 x 2 = 8, so no load is among
  // them.
  EXPECT_EQ(notes().size(), 8u);
  f.scene.clear();  // spares go with the scene
  EXPECT_TRUE(f.scene.spare_objects().empty());
}

}  // namespace
}  // namespace mb
