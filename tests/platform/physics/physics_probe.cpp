/*
 * Stores every contact or trigger notice and then carries out the reaction that the scene file
 * names in `reaction`. The notice is stored first, so it is already on record when the reaction
 * destroys or switches off an object.
 */
#include "tests/platform/physics/physics_probe.h"

#include "platform/runtime/registry.h"
#include "platform/runtime/scene.h"

namespace mb::test {

void PhysicsProbe::on_contact_begin(const Contact& contact) {
  contacts.push_back(contact);
  react(contact.other.get());
}

void PhysicsProbe::on_trigger_enter(Collider& other) {
  triggers.emplace_back(&other);
  react(&other.body_object());
}

void PhysicsProbe::react(GameObject* other) {
  if (reaction == "destroy_other" && other) scene().destroy(*other);
  if (reaction == "destroy_self") scene().destroy(object());
  if (reaction == "off_other" && other) other->set_active(false);
  if (reaction == "off_self") object().set_active(false);
}

MB_REGISTER_COMPONENT(PhysicsProbe, [](ClassBuilder<PhysicsProbe>& c) { c.field("reaction", &PhysicsProbe::reaction); });

}  // namespace mb::test
