#pragma once
// A chasing enemy: every frame its navigation agent is sent to where
// `target` is now. A solid contact with a hitting object ("velmora") stops
// the chase for good: the agent goes off, the object's `ragdoll_on` is
// switched on and this component switches itself off.

#include "platform/nav/nav_mesh_agent.h"
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace mb {

class enemy_AI : public Component {
 public:
  ObjectRef target;  // where the enemy chases to

  void on_start() override;
  void on_update() override;
  void on_contact_begin(const Contact& contact) override;

 private:
  void stop_chasing();

  ComponentRef<NavMeshAgent> agent;  // the object's own agent, fetched before the first frame
};

}  // namespace mb
