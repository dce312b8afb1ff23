#include "platform/sdk/sdk.h"

#include <atomic>

#include <nlohmann/json.hpp>

#include "platform/runtime/scene.h"

namespace mb {

namespace {
// Process-wide by nature: the real SDK is a process singleton too.
std::atomic<bool>& set_up_flag() {
  static std::atomic<bool> setUp{false};
  return setUp;
}
}  // namespace

bool Sdk::initialize(Scene& scene) {
  if (set_up_flag().exchange(true)) return false;
  // A local stand-in: no network, nothing stored, nothing leaves the machine.
  scene.log("sdk: set up for advertising, analytics and consent (local stand-in, no data sent)");
  if (scene.tracing()) scene.trace_event("sdk.initialize", nlohmann::json::object());
  return true;
}

bool Sdk::initialized() { return set_up_flag().load(); }

}  // namespace mb
