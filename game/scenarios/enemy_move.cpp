#include "game/scenarios/enemy_move.h"

#include <cmath>

#include <fmt/format.h>

#include "game/common/scene_refs.h"
#include "game/common/tags.h"
#include "game/flow/countdown_timer.h"
#include "platform/physics/collider.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {
}  // namespace

// A speed that is not a number would move the enemy to nowhere in one frame.
void enemy_move::on_create() {
  if (std::isfinite(speed)) return;
  refs::report(*this, speed, fmt::format("{} is not a speed; using 0", speed));
  speed = 0.0f;
}

void enemy_move::on_update() {
  object().translate(glm::vec3(0.0f, 0.0f, -speed * static_cast<float>(scene().delta_time())), Space::Self);
}

// Runs even while the component is disabled: trigger notices are not gated.
void enemy_move::on_trigger_enter(Collider& other) {
  if (other.object().compare_tag(tags::kFail)) invoke("fail", kFailDelaySeconds);
}

void enemy_move::fail() {
  if (CountdownTimer* countdown = CountdownTimer::velmora(scene())) countdown->fail = true;
  else refs::report(*this, "CountdownTimer", "the scene has no countdown whose fail flag to raise");
}

MB_REGISTER_COMPONENT(enemy_move, [](ClassBuilder<enemy_move>& c) {
  c.report_faults_once();
  MB_FIELD(c, speed);
  c.operation("fail", &enemy_move::fail);
});

}  // namespace mb
