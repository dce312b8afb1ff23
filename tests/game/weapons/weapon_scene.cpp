/*
 * Gives tests a loaded scene and turns its recorded events into times they can check. Construction
 * loads a file or an in-memory document and runs one frame, so a test begins with a scene that has
 * already stepped once. The time queries filter events and reduce them to plain times, which
 * expect_times compares pairwise. A document is edited with set_field before it is loaded, while
 * poses are compared with those of marker objects.
 */
#include "tests/game/weapons/weapon_scene.h"

#include <cmath>

namespace mb::test {

namespace {

std::vector<double> times_of(const std::vector<nlohmann::json>& events) {
  std::vector<double> out;
  for (const auto& e : events) out.push_back(e["time"].get<double>());
  return out;
}

}  // namespace

WeaponScene::WeaponScene(std::string_view file) {
  load_scene(file);
  run_frames(1, kFrame);
}

WeaponScene::WeaponScene(const nlohmann::json& document, std::string_view name) {
  load_document(document, name);
  run_frames(1, kFrame);
}

Component& WeaponScene::by_class(std::string_view path, std::string_view className) const {
  Component* c = object(path).get_by_class(className);
  // Throws with both names, so a wrong path or class in a test is readable instead of a null
  // dereference.
  if (!c) throw std::runtime_error("no " + std::string(className) + " on " + std::string(path));
  return *c;
}

void WeaponScene::enable(std::string_view path, std::string_view className) {
  by_class(path, className).set_enabled(true);
}

std::vector<double> WeaponScene::tween_times(std::string_view path, std::string_view kind,
                                             std::string_view phase) const {
  return times_of(tween_events(path, kind, phase));
}

std::vector<double> WeaponScene::active_times(std::string_view path, bool on) const {
  return times_of(active_events(path, on));
}

std::vector<double> WeaponScene::call_times(std::string_view operation) const {
  return times_of(call_events(operation));
}

std::vector<double> WeaponScene::enabled_times(std::string_view path, std::string_view className, bool on) const {
  std::vector<nlohmann::json> found;
  // The event kind is tested first because reading a missing key of a const json object is
  // undefined, and other kinds need not carry these keys.
  for (const auto& e : events)
    if (e["event"] == "enabled" && e["object"] == path && e["component"] == className && e["value"] == on)
      found.push_back(e);
  return times_of(found);
}

void WeaponScene::expect_times(const std::vector<double>& got, const std::vector<double>& want,
                               std::string_view what) {
  // A count mismatch ends this helper before the loop indexes want; the calling test itself goes
  // on.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " #" << i;
}

void WeaponScene::set_field(nlohmann::json& document, std::string_view object, std::string_view type,
                            std::string_view field, nlohmann::json value) {
  // Searches top-level objects, not their children, and changes the first matching component in
  // place, adding the field if it is absent.
  for (auto& o : document["objects"])
    if (o["name"] == object)
      for (auto& c : o["components"])
        if (c["type"] == type) {
          c[std::string(field)] = std::move(value);
          return;
        }
  throw std::runtime_error("no " + std::string(type) + " on " + std::string(object));
}

bool WeaponScene::at(std::string_view path, std::string_view place) const {
  return glm::length(object(path).position() - object(place).position()) < 1e-4f && faces(path, place);
}

bool WeaponScene::faces(std::string_view path, std::string_view place) const {
  // A quaternion and its negative are the same rotation, hence the absolute value. For unit
  // quaternions the dot is the cosine of half the angle between them, so this limit allows about
  // 0.16 degrees.
  return std::abs(glm::dot(object(path).rotation(), object(place).rotation())) > 1.0f - 1e-6f;
}

}  // namespace mb::test
