/*
 * Drives a scene with a scripted pointer and reads back what happened. Tests queue pointer
 * actions, the scene takes one per poll, and run_pointer steps frames until the queue is empty.
 * Lookups throw when an object or the main camera is missing, so a broken scene stops the test at
 * once. Two free functions compare a component's bound defaults and the angle between
 * orientations.
 */
#include "tests/game/weapons/aim_scene.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/runtime/registry.h"

namespace mb::test {

void PointerScript::poll(Scene&, Input& input) {
  // With nothing queued the input keeps its state, so a pressed pointer stays held.
  if (frames_.empty()) return;
  frames_.front()(input);
  frames_.pop_front();
}

AimScene::AimScene() { scene.set_input_source(&pointer); }

AimScene::~AimScene() {
  scene.trace().set_sink({});
  // The pointer script is a member here while the scene belongs to the base, so the script is
  // destroyed first and the scene must let go of it.
  scene.set_input_source(nullptr);
}

GameObject& AimScene::object(std::string_view path) const {
  GameObject* o = scene.find(path);
  if (!o) throw std::runtime_error("no object at " + std::string(path));
  return *o;
}

glm::vec2 AimScene::screen_point_of(glm::vec3 world) const {
  Camera* camera = Camera::main(const_cast<Scene&>(scene));
  if (!camera) throw std::runtime_error("the scene has no main camera");
  return glm::vec2(camera->world_to_screen(world));
}

void AimScene::run_pointer() {
  while (pointer.queued() > 0) frames(1);
}

int AimScene::log_count(std::string_view text) const {
  int n = 0;
  for (const auto& e : events)
    if (e["event"] == "log" && e["text"].get<std::string>().find(text) != std::string::npos) ++n;
  return n;
}

int AimScene::roots_named(std::string_view name) const {
  return static_cast<int>(std::count_if(scene.roots().begin(), scene.roots().end(), [name](const GameObject* o) {
    // Destroyed objects are filtered out because they can still be listed among the roots.
    return !o->destroyed() && o->name() == name;
  }));
}

void expect_bound_fields(const std::string& className, const nlohmann::json& defaults) {
  const ComponentClass* cls = Registry::instance().find(className);
  ASSERT_NE(cls, nullptr) << className;
  auto instance = cls->create();
  nlohmann::json fields = nlohmann::json::object();
  for (const FieldInfo& f : cls->fields()) fields[f.name] = f.write(*instance);
  // Equal sizes plus every expected name being found means that no extra field is bound either.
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
  // This is the sine of half the angle. For a 90 degree turn, sine and w are both about 0.707,
  // atan2 gives 45 degrees, and doubling restores 90.
  const double sine = glm::length(glm::dvec3(turn.x, turn.y, turn.z));
  return static_cast<float>(glm::degrees(2.0 * std::atan2(sine, std::abs(turn.w))));
}

}  // namespace mb::test
