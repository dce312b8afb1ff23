#pragma once
// Checks shared by the tests of registered components.

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace mb::test {

// Checks that the registered class binds exactly these scene fields, each
// with this default (numbers compared loosely, everything else exactly).
void expect_bound_fields(const std::string& className, const nlohmann::json& defaults);

// Angle in degrees between two orientations (q and -q count as the same).
float angle_between(glm::quat a, glm::quat b);

}  // namespace mb::test
