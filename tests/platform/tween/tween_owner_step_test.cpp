// Steps bound to a component run while it exists and are skipped once it is
// removed or its object destroyed, whichever step kind they are.

#include <gtest/gtest.h>

#include "platform/runtime/game_object.h"
#include "platform/runtime/registry.h"
#include "platform/tween/tween.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

// Counted outside the component: a step wrongly run on a removed one still shows.
int stepCalls = 0;

class StepProbe : public Component {
 public:
  void step() { ++stepCalls; }
};

}  // namespace
}  // namespace mb

using mb::StepProbe;
MB_REGISTER_COMPONENT(StepProbe);

namespace mb {
namespace {

enum class Kind { Start, Update, Complete };
enum class Fate { Kept, ComponentRemoved, ObjectDestroyed };

struct OwnerStepCase {
  Kind kind;
  Fate fate;
};
void PrintTo(const OwnerStepCase& c, std::ostream* os) {
  constexpr const char* kKinds[] = {"Start", "Update", "Complete"};
  constexpr const char* kFates[] = {"Kept", "ComponentRemoved", "ObjectDestroyed"};
  *os << kKinds[static_cast<int>(c.kind)] << kFates[static_cast<int>(c.fate)];
}

class TweenOwnerStep : public testing::TestWithParam<OwnerStepCase> {};

// The owner lives on its own object, so the tweened object outlives it, and
// goes before the tween starts, so no kind of step has run yet.
TEST_P(TweenOwnerStep, RunsOnlyWhileItsComponentExists) {
  const auto [kind, fate] = GetParam();
  test::SceneFixture f;
  GameObject& moved = f.scene.create_object("Moved");
  GameObject& holder = f.scene.create_object("Holder");
  StepProbe* probe = holder.add<StepProbe>();
  stepCalls = 0;
  Tween t = tween::move(moved, {1, 0, 0}, 0.5f).delay(0.25f);
  if (kind == Kind::Start) t.on_start(*probe, &StepProbe::step);
  if (kind == Kind::Update) t.on_update(*probe, &StepProbe::step);
  if (kind == Kind::Complete) t.on_complete(*probe, &StepProbe::step);
  if (fate == Fate::ComponentRemoved) f.scene.destroy(*probe);
  if (fate == Fate::ObjectDestroyed) f.scene.destroy(holder);
  f.run_seconds(1.0, 0.0625);
  if (fate == Fate::Kept) EXPECT_GT(stepCalls, 0);
  else EXPECT_EQ(stepCalls, 0);
  EXPECT_NEAR(moved.position().x, 1.0f, 1e-4f) << "the tween itself still plays";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenOwnerStep,
    testing::Values(OwnerStepCase{Kind::Start, Fate::Kept}, OwnerStepCase{Kind::Update, Fate::Kept},
                    OwnerStepCase{Kind::Complete, Fate::Kept}, OwnerStepCase{Kind::Start, Fate::ComponentRemoved},
                    OwnerStepCase{Kind::Update, Fate::ComponentRemoved},
                    OwnerStepCase{Kind::Complete, Fate::ComponentRemoved},
                    OwnerStepCase{Kind::Start, Fate::ObjectDestroyed},
                    OwnerStepCase{Kind::Update, Fate::ObjectDestroyed},
                    OwnerStepCase{Kind::Complete, Fate::ObjectDestroyed}));

}  // namespace
}  // namespace mb
