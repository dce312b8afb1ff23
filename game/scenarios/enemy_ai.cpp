#include "game/scenarios/enemy_ai.h"

#include "game/common/scene_refs.h"
#include "game/common/tags.h"
#include "game/scenarios/ragdoll_on.h"
#include "platform/physics/contact.h"
#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb {

namespace {
}  // namespace

void enemy_AI::on_start() {
  agent = object().get<NavMeshAgent>();
  if (!agent.valid()) refs::report(*this, "agent", "the object has no NavMeshAgent to chase with");
}

void enemy_AI::on_update() {
  NavMeshAgent* nav = agent.get();
  GameObject* goal = refs::object(*this, target);
  if (nav && goal) nav->set_destination(goal->position());
}

// Runs even while the component is disabled: contact notices are not gated.
void enemy_AI::on_contact_begin(const Contact& contact) {
  const GameObject* other = contact.other_object();
  if (other && other->compare_tag(tags::kHitting)) stop_chasing();
}

// A hit may come before the start step (a component disabled from the start
// never had one): the agent is then looked up here.
void enemy_AI::stop_chasing() {
  NavMeshAgent* nav = agent.valid() ? agent.get() : object().get<NavMeshAgent>();
  if (nav) nav->set_enabled(false);
  if (ragdoll_on* limp = object().get<ragdoll_on>()) limp->set_enabled(true);
  else refs::report(*this, "ragdoll_on", "the object has no ragdoll_on to switch on");
  set_enabled(false);
}

MB_REGISTER_COMPONENT(enemy_AI, [](ClassBuilder<enemy_AI>& c) {
  c.report_faults_once();
  MB_FIELD(c, target);
});

}  // namespace mb
