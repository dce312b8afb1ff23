/*
 * Two separate helpers for component tests: one creates a registered class and compares the fields
 * it writes with the expected defaults, the other measures the turn between two orientations.
 */
#include "tests/support/checks.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/runtime/registry.h"

namespace mb::test {

void expect_bound_fields(const std::string& className, const nlohmann::json& defaults) {
  const ComponentClass* cls = Registry::instance().find(className);
  ASSERT_NE(cls, nullptr) << className;
  auto instance = cls->create();
  nlohmann::json fields = nlohmann::json::object();
  for (const FieldInfo& f : cls->fields()) fields[f.name] = f.write(*instance);
  // Equal counts, together with the lookup of each expected name below, also rule out a bound
  // field that the defaults don't list.
  ASSERT_EQ(fields.size(), defaults.size()) << className << ": " << fields.dump();
  for (const auto& [name, value] : defaults.items()) {
    ASSERT_TRUE(fields.contains(name)) << className << "." << name;
    if (value.is_number()) EXPECT_NEAR(fields[name].get<double>(), value.get<double>(), 1e-6) << className << "." << name;
    else EXPECT_EQ(fields[name], value) << className << "." << name;
  }
}

float angle_between(glm::quat a, glm::quat b) {
  // From the turn between them; atan2 stays exact for tiny angles, where
  // acos of a dot product near 1 does not.
  const glm::dquat turn = glm::conjugate(glm::dquat(glm::normalize(a))) * glm::dquat(glm::normalize(b));
  const double sine = glm::length(glm::dvec3(turn.x, turn.y, turn.z));
  // Taking abs(w) folds q and -q together and keeps the result within 0 to 180: w = 0 gives
  // atan2(1, 0), 90 degrees, doubled to 180.
  return static_cast<float>(glm::degrees(2.0 * std::atan2(sine, std::abs(turn.w))));
}

}  // namespace mb::test
