// A member's registered scene name is found from its address, also for a
// member of a shared base class and in a free-standing instance.

#include <gtest/gtest.h>

#include "platform/runtime/field_names.h"
#include "platform/runtime/registry.h"

namespace mb {
namespace {

class NamedBase : public Component {
 public:
  float shared = 0.0f;
};

class NamedProbe : public NamedBase {
 public:
  int first = 0;
  ObjectRef second;
  int unregistered = 0;
};

}  // namespace
}  // namespace mb

using mb::NamedProbe;
MB_REGISTER_COMPONENT(NamedProbe, [](mb::ClassBuilder<NamedProbe>& c) {
  MB_FIELD(c, first);
  MB_FIELD(c, second);
  MB_FIELD(c, shared);
});

namespace mb {
namespace {

TEST(FieldNames, AreFoundFromTheMembersAddress) {
  NamedProbe probe;
  EXPECT_EQ(registered_field_name(probe, &probe.first), "first");
  EXPECT_EQ(registered_field_name(probe, &probe.second), "second");
  EXPECT_EQ(registered_field_name(probe, &probe.shared), "shared");
  EXPECT_EQ(registered_field_name(probe, &probe.unregistered), "");
  const ComponentClass* cls = Registry::instance().find("NamedProbe");
  ASSERT_NE(cls, nullptr);
  EXPECT_NE(cls->find_field("first"), nullptr) << "MB_FIELD registers under the member's own name";
}

}  // namespace
}  // namespace mb
