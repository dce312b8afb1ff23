#include <gtest/gtest.h>

#include "platform/sdk/sdk.h"
#include "tests/support/scene_fixture.h"

namespace mb {
namespace {

TEST(Sdk, IsSetUpOncePerProcess) {
  test::SceneFixture first, second;
  Sdk::initialize(first.scene);  // may already have happened in this process
  EXPECT_TRUE(Sdk::initialized());
  EXPECT_FALSE(Sdk::initialize(first.scene));
  EXPECT_FALSE(Sdk::initialize(second.scene));  // a reloaded or second scene does nothing
}

}  // namespace
}  // namespace mb
