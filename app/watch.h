#pragma once
// `--watch EXPR`: a value traced once at the start and whenever it changes.
// EXPR is an object path (its on/off state, world position, Euler angles and
// scale) or "PATH#Component.field" (any registered field).

#include <string>

#include <nlohmann/json.hpp>

namespace mb {
class Scene;
}

namespace mb::app {

class Watch {
 public:
  explicit Watch(std::string expression);
  // Emits a "watch" event when the value differs from the last one seen.
  void check(Scene& scene);

 private:
  nlohmann::json read(Scene& scene) const;

  std::string expression_;
  std::string path_, component_, field_;
  nlohmann::json last_;
  bool seen_ = false;
};

}  // namespace mb::app
