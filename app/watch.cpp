/*
 * Splits a watch expression once into object path, component and field, then on each check reads
 * the value as JSON and traces it if it changed. The object is looked up anew every time, so one
 * that appears or goes away shows up as a change from or to null.
 */
#include "app/watch.h"

#include <cmath>

#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb::app {

// "A/B#Gun.speed" gives path "A/B", component "Gun" and field "speed". The dot is searched only
// after the '#', so dots in the path do no harm.
Watch::Watch(std::string expression) : expression_(std::move(expression)) {
  size_t hash = expression_.find('#');
  path_ = expression_.substr(0, hash);
  if (hash == std::string::npos) return;
  std::string rest = expression_.substr(hash + 1);
  size_t dot = rest.find('.');
  component_ = rest.substr(0, dot);
  field_ = dot == std::string::npos ? "" : rest.substr(dot + 1);
}

// Rounded so that float noise far below what anyone looks at does not spam.
static nlohmann::json vec(glm::vec3 v) {
  auto r = [](float x) { return std::round(x * 1e4) / 1e4; };
  return {r(v.x), r(v.y), r(v.z)};
}

nlohmann::json Watch::read(Scene& scene) const {
  GameObject* o = scene.find(path_);
  if (!o) return nullptr;  // not there (yet, or any more)
  if (component_.empty())
    return {{"active", o->active_self()},
            {"position", vec(o->position())},
            {"euler", vec(o->euler_angles())},
            {"scale", vec(o->local_scale())}};
  // The first component of the class decides; later ones of the same class are not looked at.
  for (Component* c : o->components()) {
    if (c->class_name() != component_) continue;
    if (field_.empty()) return {{"enabled", c->enabled()}};
    const FieldInfo* f = c->component_class().find_field(field_);
    return f ? f->write(*c) : nlohmann::json("no such field");
  }
  return nullptr;
}

void Watch::check(Scene& scene) {
  nlohmann::json now = read(scene);
  // A missing object reads as null, and so does a fresh last_; without seen_ its first null would
  // not be traced.
  if (seen_ && now == last_) return;
  seen_ = true;
  last_ = now;
  scene.trace_event("watch", {{"expr", expression_}, {"value", now}});
}

}  // namespace mb::app
