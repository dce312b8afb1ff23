// The stages reached by name from below their layer are registered under
// those names, with the operation the caller runs: a renamed class or
// operation fails here instead of leaving the show silently stuck.

#include <gtest/gtest.h>

#include "game/common/stage_names.h"
#include "platform/runtime/component_class.h"

namespace mb::test {
namespace {

TEST(StageNames, EachNameIsARegisteredClass) {
  for (std::string_view name : {stages::kLevel2, stages::kShootingGun, stages::kVessel})
    EXPECT_NE(Registry::instance().find(name), nullptr) << name;
}

TEST(StageNames, TheVesselHasTheLaserStageOperation) {
  const ComponentClass* vessel = Registry::instance().find(stages::kVessel);
  ASSERT_NE(vessel, nullptr);
  EXPECT_NE(vessel->find_operation(stages::kVesselLaserStage), nullptr);
}

}  // namespace
}  // namespace mb::test
